// Game time and display time: game frames in lockstep with physics at a fixed step, as many as
// the display's time calls for, so that what a frame hook writes is applied once at any rate.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "engine/core/world.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics.h"
#include "engine/physics/rigidbody.h"

namespace {

using engine::GameObject;
using engine::Rigidbody2D;
using engine::Vec2;
using engine::World;

constexpr float kStep = World::kFixedStep;

// Counts game frames and what each saw as its time.
struct FrameLog : engine::Behaviour {
    int frames = 0;
    int physics = 0;
    std::vector<float> dts;
    void on_physics_step() override { ++physics; }
    void on_frame() override {
        ++frames;
        dts.push_back(world().delta_time());
    }
};

// A display run: its name, its display frames' times.
struct DisplayCase {
    std::string name;
    std::vector<float> frame_times;
};

std::vector<float> steady(double rate, double seconds) {
    return std::vector<float>(static_cast<size_t>(std::lround(rate * seconds)), static_cast<float>(1.0 / rate));
}

std::vector<DisplayCase> displays() {
    std::vector<DisplayCase> out = {
        {"30 Hz", steady(30, 1)},
        {"30 Hz written to a few decimals", std::vector<float>(30, 0.0333333f)},
        {"50 Hz", steady(50, 1)},
        {"60 Hz", steady(60, 1)},
        {"144 Hz", steady(144, 1)},
    };
    // Half a second at 60 Hz, one hitch of a quarter second, a quarter second more.
    std::vector<float> hitch = steady(60, 0.5);
    hitch.push_back(World::kMaxFrameTime);
    for (float t : steady(60, 0.25)) hitch.push_back(t);
    out.push_back({"60 Hz with a hitch", hitch});
    return out;
}

TEST(Timing, GameFramesFollowDisplayTimeInWholeFixedSteps) {
    for (const DisplayCase& c : displays()) {
        SCOPED_TRACE(c.name);
        World world;
        FrameLog& log = world.create_object("o").add_component<FrameLog>();
        world.start_scene();
        double display = 0;
        int most = 0, fewest = 1 << 30;
        for (float dt : c.frame_times) {
            int ran = world.advance(dt);
            display += dt;
            most = std::max(most, ran);
            fewest = std::min(fewest, ran);
        }
        // One second of display time is sixty game frames of a sixtieth each, every one with
        // exactly one physics step.
        EXPECT_EQ(log.frames, 60);
        EXPECT_EQ(log.physics, 60);
        EXPECT_EQ(world.frame_count(), 60u);
        EXPECT_EQ(world.display_frame_count(), c.frame_times.size());
        EXPECT_NEAR(world.game_time(), 60 * double{kStep}, 1e-6);
        for (float dt : log.dts) {
            ASSERT_EQ(dt, kStep);
        }
        // A steady display runs the same number of game frames in every display frame, or
        // one more or fewer: no bunching.
        if (c.name.find("hitch") == std::string::npos) {
            EXPECT_LE(most - fewest, 1);
        }
        EXPECT_NEAR(world.step_fraction() * kStep, display - world.game_time(), 1e-5);
    }
}

TEST(Timing, DisplayFramesBeyondAQuarterSecondAndBadTimesAreHeld) {
    struct Case {
        float dt;
        int frames;
    };
    const Case cases[] = {
        {World::kMaxFrameTime, 15}, {1.0f, 15}, {1e30f, 15}, {std::numeric_limits<float>::infinity(), 15},
        {0.0f, 0}, {-1.0f, 0}, {std::numeric_limits<float>::quiet_NaN(), 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.dt);
        World world;
        world.start_scene();
        EXPECT_EQ(world.advance(c.dt), c.frames);
        EXPECT_EQ(world.frame_count(), static_cast<uint64_t>(c.frames));
        EXPECT_GE(world.step_fraction(), 0.0f);
        EXPECT_LT(world.step_fraction(), 1.0f);
    }
    // A display frame shorter than a step runs no game frame and carries its time over.
    World world;
    world.start_scene();
    EXPECT_EQ(world.advance(0.4f * kStep), 0);
    EXPECT_NEAR(world.step_fraction(), 0.4f, 1e-5);
    EXPECT_EQ(world.advance(0.4f * kStep), 0);
    EXPECT_EQ(world.advance(0.4f * kStep), 1);
    EXPECT_NEAR(world.step_fraction(), 0.2f, 1e-5);
}

TEST(Timing, AQuitStopsTheDisplayFramesGameFrames) {
    struct Quitter : engine::Behaviour {
        void on_frame() override {
            if (world().frame_count() == 3) world().request_quit();
        }
    };
    World world;
    world.create_object("o").add_component<Quitter>();
    world.start_scene();
    EXPECT_EQ(world.advance(World::kMaxFrameTime), 3);
}

// Writes the body's velocity in every frame, as the soldier does: a kick upwards in one game
// frame only, and the run's sideways velocity with no vertical part in all the others.
struct Kicker : engine::Behaviour {
    uint64_t kick_frame = 10;
    void on_frame() override {
        auto body = get_component<Rigidbody2D>();
        if (world().frame_count() == kick_frame) body->set_velocity({300, 6000});
        else body->set_velocity({300, 0});
    }
};

TEST(Timing, AVelocityAFrameHookWritesIsAppliedByExactlyOnePhysicsStepAtAnyDisplayRate) {
    for (const DisplayCase& c : displays()) {
        SCOPED_TRACE(c.name);
        engine::register_physics_classes();
        World world;
        engine::PhysicsSystem physics{world};
        world.provide<engine::PhysicsSystem>(&physics);
        world.add_system(&physics);
        GameObject& o = world.create_object("body");
        o.add_component<engine::BoxCollider2D>().set_size({10, 10});
        o.add_component<Rigidbody2D>().set_gravity_scale(0);
        o.add_component<Kicker>();
        world.start_scene();
        for (float dt : c.frame_times) world.advance(dt);
        ASSERT_EQ(world.frame_count(), 60u);
        // The kick moved the body up by one step of it, the run sideways by 59 steps (the
        // first frame's step comes before any write).
        EXPECT_NEAR(o.transform().position().y, 6000 * kStep, 0.01);
        EXPECT_NEAR(o.transform().position().x, 300 * 59 * kStep, 0.01);
    }
}

}  // namespace
