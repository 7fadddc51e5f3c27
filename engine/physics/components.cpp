// The physics components' own side: field values, and handing changes to the world's system.
#include <cmath>

#include "engine/core/registry.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics.h"
#include "engine/physics/rigidbody.h"

namespace engine {

// ---- Rigidbody2D ----

Rigidbody2D::Rigidbody2D(const Rigidbody2D& other)
    : Component(other),
      velocity_(other.velocity()),
      drag_(other.drag_),
      gravity_scale_(other.gravity_scale_),
      mass_(other.mass_),
      kinematic_(other.kinematic_),
      simulated_(other.simulated_),
      freeze_rotation_(other.freeze_rotation_) {}

// A set system_ means the body is still registered; it must be taken out before its memory goes.
Rigidbody2D::~Rigidbody2D() {
    if (system_) system_->remove_body(*this);
}

void Rigidbody2D::set_velocity(Vec2 v) {
    // The field is written before the system is told, so the system can read the new value from
    // the component. Outside a system the value simply waits here.
    velocity_ = v;
    if (system_) system_->body_velocity_set(*this);
}

// The setters below store first and then call this. Before the body enters a world system_ is
// null, and the stored field is enough.
void Rigidbody2D::settings_changed() {
    if (system_) system_->body_changed(*this);
}

void Rigidbody2D::set_drag(float d) {
    drag_ = d;
    settings_changed();
}

void Rigidbody2D::set_gravity_scale(float g) {
    gravity_scale_ = g;
    settings_changed();
}

void Rigidbody2D::set_mass(float m) {
    mass_ = m;
    settings_changed();
}

void Rigidbody2D::set_kinematic(bool k) {
    kinematic_ = k;
    settings_changed();
}

void Rigidbody2D::set_simulated(bool s) {
    simulated_ = s;
    settings_changed();
}

void Rigidbody2D::set_freeze_rotation(bool f) {
    freeze_rotation_ = f;
    settings_changed();
}

void Rigidbody2D::on_enter_world() {
    // Already registered, so a second call must not add the body again.
    if (system_) return;
    // In a world without a physics service system_ stays null, and the component merely holds its
    // values.
    if (auto* ps = world().try_service<PhysicsSystem>()) ps->add_body(*this);
}

void Rigidbody2D::on_leave_world() {
    if (system_) system_->remove_body(*this);
}

void Rigidbody2D::on_enabled_changed() { settings_changed(); }

void Rigidbody2D::on_active_changed() {
    if (system_) system_->body_stale(*this);
}

// The field pointers given to the registry in describe go past the setters, so values written
// through them reach the system by this hook instead.
void Rigidbody2D::on_fields_written() { on_active_changed(); }

void Rigidbody2D::describe() {
    Registry::global()
        .add<Rigidbody2D>("Rigidbody2D")
        .field("drag", &Rigidbody2D::drag_)
        .field("gravityScale", &Rigidbody2D::gravity_scale_)
        .field("mass", &Rigidbody2D::mass_)
        .field("isKinematic", &Rigidbody2D::kinematic_)
        .field("simulated", &Rigidbody2D::simulated_)
        .field("freezeRotation", &Rigidbody2D::freeze_rotation_)
        .field("velocity", &Rigidbody2D::velocity_);
}

// ---- colliders ----

Collider2D::Collider2D(const Collider2D& other)
    : Component(other), offset_(other.offset_), trigger_(other.trigger_), friction_(other.friction_) {}

// The derived part is already gone when this runs, so remove_collider must not call kind() or
// extent() on a collider that comes from here.
Collider2D::~Collider2D() {
    if (system_) system_->remove_collider(*this);
}

// Trigger, friction and enabled changes come through here as well as changes of size or offset.
void Collider2D::shape_changed() {
    if (system_) system_->collider_changed(*this);
}

void Collider2D::set_offset(Vec2 o) {
    offset_ = o;
    shape_changed();
}

void Collider2D::set_trigger(bool t) {
    trigger_ = t;
    shape_changed();
}

void Collider2D::set_friction(float f) {
    // Stored as given: friction() hands back a negative value unchanged.
    friction_ = f;
    shape_changed();
}

void Collider2D::on_enter_world() {
    if (system_) return;
    if (auto* ps = world().try_service<PhysicsSystem>()) ps->add_collider(*this);
}

void Collider2D::on_leave_world() {
    if (system_) system_->remove_collider(*this);
}

void Collider2D::on_enabled_changed() { shape_changed(); }

// Activity changes and written fields go to collider_stale, whereas the setters and the enabled
// switch use collider_changed.
void Collider2D::on_active_changed() {
    if (system_) system_->collider_stale(*this);
}

void Collider2D::on_fields_written() { on_active_changed(); }

void BoxCollider2D::set_size(Vec2 s) {
    size_ = s;
    shape_changed();
}

void CircleCollider2D::set_radius(float r) {
    radius_ = r;
    shape_changed();
}

void CapsuleCollider2D::set_size(Vec2 s) {
    size_ = s;
    shape_changed();
}

// The three collider classes differ only in their size field.
void BoxCollider2D::describe() {
    // offset_, trigger_ and friction_ are protected in Collider2D, so their member pointers have
    // to be formed through the derived class. That is why each describe repeats them.
    Registry::global()
        .add<BoxCollider2D>("BoxCollider2D")
        .field("offset", &BoxCollider2D::offset_)
        .field("size", &BoxCollider2D::size_)
        .field("isTrigger", &BoxCollider2D::trigger_)
        .field("friction", &BoxCollider2D::friction_);
}

void CircleCollider2D::describe() {
    Registry::global()
        .add<CircleCollider2D>("CircleCollider2D")
        .field("offset", &CircleCollider2D::offset_)
        .field("radius", &CircleCollider2D::radius_)
        .field("isTrigger", &CircleCollider2D::trigger_)
        .field("friction", &CircleCollider2D::friction_);
}

void CapsuleCollider2D::describe() {
    Registry::global()
        .add<CapsuleCollider2D>("CapsuleCollider2D")
        .field("offset", &CapsuleCollider2D::offset_)
        .field("size", &CapsuleCollider2D::size_)
        .field("isTrigger", &CapsuleCollider2D::trigger_)
        .field("friction", &CapsuleCollider2D::friction_);
}

// Must run before an object with one of these components is instantiated: World::copy_tree throws
// for a class the registry does not know.
void register_physics_classes() {
    Rigidbody2D::describe();
    BoxCollider2D::describe();
    CircleCollider2D::describe();
    CapsuleCollider2D::describe();
}

// ---- free helpers ----

PhysicsSystem& physics(World& world) { return world.service<PhysicsSystem>(); }

Vec2 right_axis(const Transform& t) {
    // The turned x axis is flattened onto the xy plane and brought back to length 1. A quarter
    // turn about z gives (0, 1); a 60 degree turn about y leaves x at 0.5, which becomes (1, 0).
    Vec3 r = t.rotation().rotate({1, 0, 0});
    float len = std::sqrt(r.x * r.x + r.y * r.y);
    // An axis pointing straight along z has no direction in the plane and gives (0, 0). The
    // negated test also catches a NaN length, and callers must be ready for a zero vector.
    if (!(len > 1e-6f)) return {0, 0};
    return {r.x / len, r.y / len};
}

}  // namespace engine
