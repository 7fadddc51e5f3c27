// Rotating dynamic boxes dropped onto ground, each with a behaviour that writes its own
// unchanged pose back every frame (as followers do). Reports the frame while they fall, the
// frame once they have settled, their ratio, and how many bodies are awake at rest (the sum
// over the measured rest frames: 0 means no write that changed nothing woke a body).
#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>

#include "engine/core/component.h"
#include "engine/core/world.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics.h"
#include "engine/physics/rigidbody.h"

namespace {

constexpr float kDt = engine::World::kFixedStep;
constexpr int kPerRow = 100;
constexpr float kSpacing = 100, kRowHeight = 300, kSize = 50;

struct PoseEcho : engine::Behaviour {
    void on_frame() override {
        auto& t = game_object().transform();
        t.set_position(t.position());
        t.set_rotation(t.rotation());
    }
};

struct BoxScene {
    engine::World world;
    engine::PhysicsSystem physics{world};

    explicit BoxScene(int n) {
        world.provide<engine::PhysicsSystem>(&physics);
        world.add_system(&physics);
        const int rows = (n + kPerRow - 1) / kPerRow;
        const float width = kPerRow * kSpacing + 200;
        for (int r = 0; r < rows; ++r) {
            auto& g = world.create_object("ground");
            g.transform().set_local_position({width / 2, r * kRowHeight, 0});
            g.add_component<engine::BoxCollider2D>().set_size({width, 40});
        }
        for (int i = 0; i < n; ++i) {
            auto& o = world.create_object("crate");
            o.transform().set_local_position({(i % kPerRow) * kSpacing + kSpacing / 2, (i / kPerRow) * kRowHeight + 150, 0});
            o.transform().set_local_scale({kSize, kSize, 1});
            o.transform().set_euler_deg({0, 0, static_cast<float>((i * 37) % 90)});
            o.add_component<engine::BoxCollider2D>();
            auto& rb = o.add_component<engine::Rigidbody2D>();
            rb.set_gravity_scale(100);
            rb.set_freeze_rotation(false);
            o.add_component<PoseEcho>();
        }
        world.start_scene();
    }
};

void BM_BoxesFallingThenAtRest(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    using Clock = std::chrono::steady_clock;
    double falling_s = 0, rest_s = 0;
    long long awake_at_rest = 0, falling_frames = 0, rest_frames = 0;
    int settled_after = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto scene = std::make_unique<BoxScene>(n);
        state.ResumeTiming();
        // The fall: the first frames, every body awake and moving.
        for (int f = 0; f < 20; ++f, ++falling_frames) {
            auto t0 = Clock::now();
            scene->world.frame(kDt);
            falling_s += std::chrono::duration<double>(Clock::now() - t0).count();
        }
        // Settling (unmeasured): until every body sleeps, or a generous limit.
        int f = 20;
        while (scene->physics.awake_bodies() > 0 && f < 1200) {
            scene->world.frame(kDt);
            ++f;
        }
        settled_after = f;
        for (int r = 0; r < 60; ++r, ++rest_frames) {
            auto t0 = Clock::now();
            scene->world.frame(kDt);
            rest_s += std::chrono::duration<double>(Clock::now() - t0).count();
            awake_at_rest += scene->physics.awake_bodies();
        }
        state.PauseTiming();
        scene.reset();
        state.ResumeTiming();
    }
    double fall_us = falling_s / static_cast<double>(falling_frames) * 1e6;
    double rest_us = rest_s / static_cast<double>(rest_frames) * 1e6;
    state.counters["bodies"] = n;
    state.counters["falling_us"] = fall_us;
    state.counters["rest_us"] = rest_us;
    state.counters["rest_vs_falling"] = fall_us > 0 ? rest_us / fall_us : 0;
    state.counters["settled_frame"] = settled_after;
    state.counters["awake_at_rest"] = static_cast<double>(awake_at_rest);
}
BENCHMARK(BM_BoxesFallingThenAtRest)->Arg(1000)->Arg(5000)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
