// The physics system: steps Box2D at the fixed step, keeps transforms and bodies in step,
// delivers trigger contacts and answers queries against a 32-bit layer mask.
#pragma once

#include <cstdint>
#include <memory>

#include "engine/core/math.h"
#include "engine/core/world.h"

namespace engine {

class Collider2D;
class Rigidbody2D;
class Transform;

// World units in one Box2D metre. Box2D moves a body at most 2 m in one step. At the game's
// step (a sixtieth of a second) the fastest things the game sets on purpose (a jump of 12,500
// units/s, shots up to about 12,000 units/s) cover 210 units a step: under 1 m here, well
// inside the limit, so gravity and
// contact pushes on top of them stay inside it too. A soldier 60 units wide is 0.23 m and a
// run at 700 units/s is 0.05 m a step, well inside the sizes Box2D's tolerances are made for.
// A power of two keeps every conversion between units and metres exact.
inline constexpr float kWorldUnitsPerMetre = 256.0f;

// A kinematic body, or a dynamic one with no solid collider (a shot: triggers only), that
// would cover more than this many metres in one step is moved by the engine itself: Box2D
// would clamp it to 2 m and keep the clamped velocity, and enemy shots reach about 60,000
// units/s (3.9 m a step). Dynamic bodies with solid colliders stay with Box2D, whose
// continuous collision keeps them from passing through the ground.
inline constexpr float kEngineMovedStepMetres = 1.5f;

class PhysicsSystem : public System {
public:
    // Usage: construct, then `world.provide<PhysicsSystem>(&ps)` and `world.add_system(&ps)`.
    // The world must outlive the system; a system destroyed first lets go of every body.
    explicit PhysicsSystem(World& world);
    ~PhysicsSystem() override;
    PhysicsSystem(const PhysicsSystem&) = delete;
    PhysicsSystem& operator=(const PhysicsSystem&) = delete;

    // Gravity in world units per second squared, before each body's gravity scale.
    void set_gravity(Vec2 g);
    Vec2 gravity() const;

    // Is any enabled collider (triggers included) on a layer of `layer_mask` within `radius` of `center`?
    bool overlap_circle(Vec2 center, float radius, uint32_t layer_mask) const;
    // Sweeps a circle from `origin` along `direction` for `distance`; true when it touches a
    // collider on the mask, including one it overlaps at its start. The direction is taken as
    // given (only its sense counts); a zero direction tests the start alone.
    bool circle_cast(Vec2 origin, float radius, Vec2 direction, float distance, uint32_t layer_mask) const;

    // How many moving bodies are awake (not asleep at rest); for diagnostics and benchmarks.
    int awake_bodies() const;

    void physics_step(World& world, float dt) override;

    struct Impl;

private:
    friend class Rigidbody2D;
    friend class Collider2D;
    void add_body(Rigidbody2D& rb);
    void remove_body(Rigidbody2D& rb);
    void body_changed(Rigidbody2D& rb);
    void body_velocity_set(Rigidbody2D& rb);
    // Brought in line with Box2D at the next step (the object's active flag, registry writes).
    void body_stale(Rigidbody2D& rb);
    void collider_stale(Collider2D& c);
    void add_collider(Collider2D& c);
    void remove_collider(Collider2D& c);
    void collider_changed(Collider2D& c);

    World& world_;
    std::unique_ptr<Impl> impl_;
};

// The world's physics system (throws MissingReference when the world has none).
PhysicsSystem& physics(World& world);

// The object's own right axis in the plane, from its rotation alone: world +x unless the
// object itself is turned. A facing flip by a negative scale does not change it, so casts
// made along it look the same way whichever way the sprite faces.
Vec2 right_axis(const Transform& t);

// Registers Rigidbody2D, BoxCollider2D, CircleCollider2D and CapsuleCollider2D with the class
// registry (safe to call again).
void register_physics_classes();

}  // namespace engine
