// Drawing between game frames: at any display rate a body moving steadily is drawn where it
// was one game step before the display's time, so it glides instead of stepping.
#include <gtest/gtest.h>

#include <cmath>
#include <utility>

#include "app/frontend/painter.h"
#include "engine/core/world.h"
#include "engine/render/render.h"

namespace {

using engine::GameObject;
using engine::World;

constexpr float kSpeed = 600;  // units a second

// Moves its object right at a steady speed, one step each game frame; or, once, far away.
struct Glider : engine::Behaviour {
    bool leap = false;
    void on_frame() override {
        engine::Vec3 p = transform().position();
        if (std::exchange(leap, false)) p.x += 100000;
        transform().set_position({p.x + kSpeed * world().delta_time(), p.y, p.z});
    }
};

TEST(MotionHistory, ASteadyBodyIsDrawnOneStepBehindTheDisplaysTimeAtAnyRate) {
    for (double rate : {30.0, 50.0, 60.0, 75.0, 144.0}) {
        SCOPED_TRACE(rate);
        World world;
        frontend::MotionHistory motion;
        world.add_system(&motion);
        GameObject& o = world.create_object("glider");
        o.add_component<engine::SpriteRenderer>();
        o.add_component<Glider>();
        world.start_scene();
        double display = 0;
        for (int i = 0; i < static_cast<int>(rate); ++i) {
            world.advance(static_cast<float>(1.0 / rate));
            display += static_cast<float>(1.0 / rate);
            if (world.frame_count() == 0) continue;
            const float drawn = motion.drawn_position(o, world.step_fraction()).x;
            ASSERT_NEAR(drawn, kSpeed * (display - World::kFixedStep), 0.01) << "display frame " << i;
        }
    }
}

TEST(MotionHistory, NewAndLeapingObjectsAreDrawnWhereTheyAre) {
    World world;
    frontend::MotionHistory motion;
    world.add_system(&motion);
    GameObject& o = world.create_object("runner");
    o.add_component<engine::SpriteRenderer>();
    Glider& glider = o.add_component<Glider>();
    world.start_scene();
    world.frame();
    GameObject& late = world.create_object("late");
    late.transform().set_position({50, 60, 0});
    late.add_component<engine::SpriteRenderer>();
    EXPECT_EQ(motion.drawn_position(late, 0.5f), (engine::Vec3{50, 60, 0}));  // not there a frame ago
    // A camera glides like a sprite.
    GameObject& eye = world.create_object("eye");
    eye.add_component<engine::Camera>();
    eye.add_component<Glider>();
    world.frame();
    EXPECT_LT(motion.drawn_position(eye, 0.5f).x, eye.transform().position().x);

    glider.leap = true;  // placed far away in a frame (a respawn)
    world.frame();
    EXPECT_EQ(motion.drawn_position(o, 0.5f).x, o.transform().position().x);
    world.frame();
    EXPECT_LT(motion.drawn_position(o, 0.5f).x, o.transform().position().x);  // gliding again
}

}  // namespace
