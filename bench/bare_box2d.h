// Bodies in a bare Box2D world, for the benchmarks that measure the engine against Box2D alone
// stepping the same bodies.
#pragma once

#include <box2d/box2d.h>

#include "engine/physics/physics.h"

namespace bench {

inline constexpr float kM = 1.0f / engine::kWorldUnitsPerMetre;

// A body centred at (x, y) in world units that does not turn, as the engine's bodies by default.
inline b2Body* bare_body(b2World& world, b2BodyType type, float x, float y, float gravity_scale) {
    b2BodyDef def;
    def.type = type;
    def.position.Set(x * kM, y * kM);
    def.fixedRotation = true;
    def.gravityScale = gravity_scale;
    return world.CreateBody(&def);
}

// A box of `w` x `h` world units on the body: solid (density 1 and the engine's default
// friction) or a sensor that adds no mass.
inline void bare_box(b2Body* b, float w, float h, bool sensor = false) {
    b2PolygonShape shape;
    shape.SetAsBox(w / 2 * kM, h / 2 * kM);
    b2FixtureDef fd;
    fd.shape = &shape;
    if (sensor) {
        fd.isSensor = true;
    } else {
        fd.density = 1;
        fd.friction = 0.4f;
    }
    b->CreateFixture(&fd);
}

}  // namespace bench
