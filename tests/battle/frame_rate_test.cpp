// The sandbox level played at different display rates: a jump push lifts the soldier as high,
// and a run carries the soldier and the scenery layers as far, at 30, 50, 60 and 144 display
// frames a second and across a hitch of a quarter of a second.
#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "battle/scenery.h"
#include "battle/soldier.h"
#include "battle_fixture.h"

namespace {

using engine::World;

// Watches every game frame: the soldier's highest point, the jumps begun (the cool-down set
// afresh) and the positions at chosen game frames.
struct Watch : engine::System {
    engine::GameObject* soldier = nullptr;
    engine::GameObject* near_layer = nullptr;
    engine::GameObject* far_layer = nullptr;
    float peak = -1e9f;
    int jumps = 0;
    float last_cooldown = 0;
    struct At {
        float soldier, near_layer, far_layer;
    };
    std::vector<At> by_frame;  // after each game frame

    void end_frame(World&) override {
        const auto& c = *soldier->get_component<battle::bl_ControllerExampleRUN>();
        if (c.jumpcooldown > last_cooldown) ++jumps;
        last_cooldown = c.jumpcooldown;
        peak = std::max(peak, soldier->transform().position().y);
        by_frame.push_back({soldier->transform().position().x, near_layer->transform().position().x,
                            far_layer->transform().position().x});
    }
};

// How a display runs: its rate, and optionally one display frame of a quarter second (a hitch)
// at a display time.
struct Display {
    const char* name;
    double rate;
    double hitch_at = -1;
};

const Display kDisplays[] = {
    {"30 Hz", 30}, {"50 Hz", 50}, {"60 Hz", 60}, {"144 Hz", 144},
    {"60 Hz, hitch at the push", 60, 0.5}, {"144 Hz, hitch after the push", 144, 0.52},
};

// One run of the sandbox in a world of its own.
class SandboxRun : public battle_test::BattleTest {
public:
    SandboxRun() {
        build_sandbox();
        watch.soldier = world().find_by_name("Soldier").raw();
        watch.near_layer = world().find_by_name("NearScenery").raw();
        watch.far_layer = world().find_by_name("FarScenery").raw();
        if (watch.soldier && watch.near_layer && watch.far_layer) world().add_system(&watch);
    }
    void TestBody() override {}

    // Runs display frames for `seconds` of display time; before each, the move stick takes
    // what `stick` gives for the display time at its start.
    void play(const Display& d, double seconds, const std::function<engine::Vec2(double)>& stick) {
        ASSERT_TRUE(watch.soldier && watch.near_layer && watch.far_layer);
        double t = 0;
        bool hitched = false;
        while (t < seconds - 1e-9) {
            engine::Vec2 s = stick(t);
            input().set_stick("MoveStick", s.x, s.y);
            float dt = static_cast<float>(1.0 / d.rate);
            if (d.hitch_at >= 0 && !hitched && t >= d.hitch_at) {
                dt = World::kMaxFrameTime;
                hitched = true;
            }
            world().advance(dt);
            t += dt;
        }
    }

    Watch watch;
};

// Standing on the ground for half a second, then one push up held for a display frame (or for
// one game step where a display frame is shorter), then time to come down again.
TEST(FrameRate, AJumpPushLiftsTheSoldierAsHighAtEveryDisplayRate) {
    const float standing = -248.7f;  // the soldier's height on the sandbox's ground
    const float reference_peak = standing + 214.0f;
    for (const Display& d : kDisplays) {
        SCOPED_TRACE(d.name);
        SandboxRun run;
        const double hold = std::max(1.0 / d.rate, double{World::kFixedStep});
        run.play(d, 4, [&](double t) { return engine::Vec2{0, t >= 0.5 && t < 0.5 + hold - 1e-9 ? 5.0f : 0.0f}; });
        EXPECT_EQ(run.watch.jumps, 1);
        EXPECT_NEAR(run.watch.peak, reference_peak, 2.0f);
        EXPECT_NEAR(run.watch.soldier->transform().position().y, standing, 2.0f);  // landed again
    }
}

// Running right fully from the start: from game frame 30 to game frame 90 (a second of game
// time) the soldier, the near layer and the far layer travel the same at every display rate.
TEST(FrameRate, ARunCarriesTheSoldierAndTheSceneryAsFarAtEveryDisplayRate) {
    struct Travel {
        float soldier, near_layer, far_layer;
    };
    std::vector<Travel> travels;
    for (const Display& d : kDisplays) {
        SCOPED_TRACE(d.name);
        SandboxRun run;
        run.play(d, 1.6, [](double) { return engine::Vec2{5, 0}; });
        ASSERT_GE(run.watch.by_frame.size(), 91u);
        const Watch::At& a = run.watch.by_frame[30];
        const Watch::At& b = run.watch.by_frame[90];
        travels.push_back({b.soldier - a.soldier, b.near_layer - a.near_layer, b.far_layer - a.far_layer});
    }
    const Travel& first = travels.front();
    // The soldier ran; the near layer went against the run, the far one with it.
    EXPECT_GT(first.soldier, 300.0f);
    EXPECT_LT(first.near_layer, -3.0f);
    EXPECT_GT(first.far_layer, 100.0f);
    for (size_t i = 0; i < travels.size(); ++i) {
        SCOPED_TRACE(kDisplays[i].name);
        EXPECT_NEAR(travels[i].soldier, first.soldier, 1.0f);
        EXPECT_NEAR(travels[i].near_layer, first.near_layer, 1.0f);
        EXPECT_NEAR(travels[i].far_layer, first.far_layer, 1.0f);
    }
}

}  // namespace
