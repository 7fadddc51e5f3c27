// The physics system: steps Box2D at the fixed step, keeps transforms and bodies in step,
// delivers trigger contacts and answers queries against a 32-bit layer mask.
#pragma once

#include <cstdint>
#include <memory>

#include "engine/core/math.h"
#include "engine/core/world.h"

namespace engine {

class PhysicsSystem : public System {
public:
    explicit PhysicsSystem(World& world);
    ~PhysicsSystem() override;

    // Gravity in world units per second squared.
    void set_gravity(Vec2 g);
    Vec2 gravity() const;

    // Is any enabled collider (triggers included) on a layer of `layer_mask` within `radius` of `center`?
    bool overlap_circle(Vec2 center, float radius, uint32_t layer_mask) const;
    // Sweeps a circle from `origin` along `direction` for `distance`; true when it touches a
    // collider on the mask, including one it overlaps at its start.
    bool circle_cast(Vec2 origin, float radius, Vec2 direction, float distance, uint32_t layer_mask) const;

    void physics_step(World& world, float dt) override;

    struct Impl;

private:
    std::unique_ptr<Impl> impl_;
};

// The world's physics system (throws MissingReference when the world has none).
PhysicsSystem& physics(World& world);

}  // namespace engine
