/*
 * Keeps state derived through the parent tree current in two ways: world poses are recomputed
 * lazily when read, while active flags are pushed down to children as soon as a flag or parent
 * changes. Attaching fills a component's back pointers and live flag before its callbacks, which
 * rely on them.
 */
#include "engine/core/game_object.h"

#include <algorithm>

#include "engine/core/registry.h"
#include "engine/core/world.h"

namespace engine {

World& Component::world() const { return owner_->world(); }

void Component::set_enabled(bool on) {
    if (enabled_ == on) return;
    enabled_ = on;
    // Runs after the flag is stored, so the hook reads the new state.
    on_enabled_changed();
}

std::string Component::class_name() const {
    if (auto* info = Registry::global().of(*this)) return info->name;
    return demangle(typeid(*this).name());
}

// ---- Transform ----

const Transform::Pose& Transform::world_pose() const {
    uint64_t newest = changed_;
    for (const Transform* p = parent_; p; p = p->parent_) newest = std::max(newest, p->changed_);
    // A pose made at tick 5 is rebuilt if an ancestor changed at tick 7. Callers must have a
    // parent.
    if (pose_at_ == 0 || newest > pose_at_) {
        const Transform& pt = *parent_;
        const Vec3 ps = pt.lossy_scale();
        const Quat pr = pt.rotation();
        pose_.position = pt.position() + pr.rotate(scale_mul(ps, local_position_));
        pose_.rotation = pr * local_rotation_;
        pose_.scale = scale_mul(ps, local_scale_);
        pose_at_ = clock_;
    }
    return pose_;
}

void Transform::set_position(Vec3 world) {
    if (!parent_) {
        set_local_position(world);
        return;
    }
    const Transform& pt = *parent_;
    Vec3 d = pt.rotation().inverse().rotate(world - pt.position());
    Vec3 s = pt.lossy_scale();
    // With an unrotated parent at x=10, scale 2, world x=16 gives local (16-10)/2 = 3. A zero
    // scale axis gives 0 instead of dividing.
    auto div = [](float a, float b) { return b == 0.0f ? 0.0f : a / b; };
    set_local_position({div(d.x, s.x), div(d.y, s.y), div(d.z, s.z)});
}

void Transform::set_rotation(Quat world) {
    set_local_rotation(parent_ ? parent_->rotation().inverse() * world : world);
}

// ---- GameObject ----

GameObject::GameObject(World& world, uint64_t id, std::string name, bool is_template)
    : world_(&world), id_(id), name_(std::move(name)), template_(is_template), in_play_(!is_template) {
    auto t = std::make_unique<Transform>();
    transform_ = t.get();
    t->owner_ = this;
    t->transform_ = t.get();
    t->live_ = in_play_;
    components_.push_back(std::move(t));
}

GameObject::~GameObject() {
    in_play_ = false;
    token_->alive = false;
    // Tokens die before the components are freed, so references can already tell during teardown.
    for (auto& c : components_) c->token_->alive = false;
}

void GameObject::set_layer(int layer) { layer_ = std::clamp(layer, 0, 31); }

void GameObject::set_active(bool on) {
    if (on == active_self_) return;
    active_self_ = on;
    refresh_active();
}

void GameObject::refresh_active() {
    bool now = active_self_ && (!parent_ || parent_->active_in_hierarchy_);
    // An unchanged flag ends the walk: below a child switched off itself, nothing can change.
    if (now == active_in_hierarchy_) return;
    active_in_hierarchy_ = now;
    // Every live flag is set before the first callback, so callbacks see siblings up to date.
    for (auto& c : components_) c->live_ = in_play_ && now;
    for (auto& c : components_) c->on_active_changed();
    for (GameObject* child : children_) child->refresh_active();
}

void GameObject::set_parent(GameObject* parent) {
    if (parent == parent_) return;
    for (GameObject* p = parent; p; p = p->parent_)
        if (p == this) return;  // would make a cycle
    if (parent_) {
        auto& sib = parent_->children_;
        sib.erase(std::remove(sib.begin(), sib.end(), this), sib.end());
    }
    parent_ = parent;
    transform_->parent_ = parent_ ? parent_->transform_ : nullptr;
    // Descendants' kept poses go stale too, since they check this tick.
    transform_->changed_ = ++Transform::clock_;  // its world values are new
    if (parent_) parent_->children_.push_back(this);
    refresh_active();
}

Component& GameObject::attach(std::unique_ptr<Component> c) {
    c->owner_ = this;
    c->transform_ = transform_;
    c->token_ = LifeTokenPtr::make();
    c->live_ = in_play_ && active_in_hierarchy_;
    Component& ref = *c;
    components_.push_back(std::move(c));
    // The memo also stores misses, which this component may now satisfy.
    lookups_.clear();
    if (in_play_) {
        ref.on_attach();
        world_->component_added(ref);
    }
    return ref;
}

}  // namespace engine
