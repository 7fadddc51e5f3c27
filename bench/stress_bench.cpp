// The cost of a game frame as the scene grows, and the sandbox's frame.
//
// BM_StressFrame builds a battlefield of soldiers (no guns: they run left and right, turn
// round and drive their animator), crates (the game's crate behaviour on a resting box with a
// trigger) and shots (the game's enemy-shot mover on a trigger flying back and forth), each
// with a sprite, on rows of ground under one camera, at 1,000, 5,000 and 10,000 objects. The
// scenes run through the whole engine (input, physics, visibility, store) frame by frame in
// turn with a bare Box2D world holding the same bodies as the 1,000-object scene, so the
// machine's load falls on all of them alike. Counters: the frame at each size, the ratio of
// 10,000 to 1,000 objects, the bare Box2D step of the same 1,000 bodies and the ratio of the
// engine's frame to it (and bare Box2D's own growth from 1,000 to 10,000 bodies, with the share of
// its step spent in its time-of-impact pass at both sizes, and its growth without that pass: the
// engine sweeps only fast bodies itself and leaves Box2D's pass off).
//
// BM_SandboxFrame runs the game's sandbox scene (the same frames after a fresh load in each
// round) and reports its frame against the same bare Box2D step, measured in turn in the same
// run.
#include <benchmark/benchmark.h>
#include <box2d/box2d.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/runner.h"
#include "battle/shots.h"
#include "engine/anim/animator.h"
#include "engine/app/engine.h"
#include "engine/core/world.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics.h"
#include "engine/physics/rigidbody.h"
#include "engine/render/render.h"
#include "engine/scene/scene_manager.h"
#include "loot/crates.h"
#include "bare_box2d.h"

namespace {

using Clock = std::chrono::steady_clock;
constexpr float kDt = engine::World::kFixedStep;
using bench::kM;
constexpr int kPerRow = 100;
constexpr float kSpacing = 100, kRowHeight = 300, kGroundHalf = 20;
constexpr float kSoldier = 60, kCrate = 50, kCrateTrigger = 70, kShotRadius = 8;
constexpr float kRunSpeed = 700, kGravityScale = 100;
constexpr int kTurnFrames = 50;  // soldiers and shots turn round this often

enum class Kind { Soldier, Crate, Shot };

// Six soldiers, two crates and two shots in every ten objects.
Kind kind_of(int i) {
    int k = i % 10;
    return k < 6 ? Kind::Soldier : k < 8 ? Kind::Crate : Kind::Shot;
}
float x_of(int i) { return (i % kPerRow) * kSpacing + kSpacing / 2; }
float row_y(int i) { return (i / kPerRow) * kRowHeight; }
float standing_y(int i, float size) { return row_y(i) + kGroundHalf + size / 2 + 1; }
float shot_y(int i) { return row_y(i) + 100; }
int rows(int n) { return (n + kPerRow - 1) / kPerRow; }
float ground_width() { return kPerRow * kSpacing + 200; }
// Neighbours start facing each other.
float facing(int i, int frame) { return (i + frame / kTurnFrames) % 2 == 0 ? 1.0f : -1.0f; }

// A soldier without a gun, written as the game's brains are: each frame it finds its body and
// animator, runs, and faces the way it runs.
struct Runner : engine::Behaviour {
    int index = 0;
    int frames = 0;
    void on_frame() override {
        float dir = facing(index, frames++);
        auto rb = get_component<engine::Rigidbody2D>();
        rb->set_velocity({dir * kRunSpeed, rb->velocity().y});
        get_component<engine::Animator>()->set_bool("IsRunning", true);
        engine::Vec3 s = transform().local_scale();
        s.x = dir * kSoldier;
        transform().set_local_scale(s);
    }
};

// Aims a shot's mover as an enemy does (the horizontal offset A, level), turning it round
// every so often so that the shot stays over its row.
struct ShotAim : engine::Behaviour {
    int index = 0;
    int frames = 0;
    void on_frame() override {
        auto mover = get_component<battle::MoveScript1>();
        mover->A = facing(index, frames++);
        mover->B = 0;
        if (frames % kTurnFrames == 0) mover->H = -mover->H;
    }
};

struct StressScene {
    engine::Engine eng{engine::Engine::Options{"", "", 7}};
    engine::World& world = eng.world();

    explicit StressScene(int n) {
        eng.physics().set_gravity({0, -9.81f});
        auto& cam = world.create_object("camera");
        cam.transform().set_local_position({640, 360, -10});
        cam.add_component<engine::Camera>();
        for (int r = 0; r < rows(n); ++r) {
            auto& g = world.create_object("ground");
            g.transform().set_local_position({ground_width() / 2, r * kRowHeight, 0});
            g.add_component<engine::BoxCollider2D>().set_size({ground_width(), 2 * kGroundHalf});
            g.add_component<engine::SpriteRenderer>().size = {ground_width(), 2 * kGroundHalf};
        }
        for (int i = 0; i < n; ++i) add(i);
        world.start_scene();
    }

    void add(int i) {
        switch (kind_of(i)) {
            case Kind::Soldier: {
                auto& o = world.create_object("soldier");
                o.transform().set_local_position({x_of(i), standing_y(i, kSoldier), -6});
                o.transform().set_local_scale({kSoldier, kSoldier, 1});
                o.add_component<engine::Rigidbody2D>().set_gravity_scale(kGravityScale);
                o.add_component<engine::BoxCollider2D>();
                o.add_component<engine::SpriteRenderer>();
                o.add_component<engine::Animator>().parameters["IsRunning"] = "bool";
                o.add_component<Runner>().index = i;
                break;
            }
            case Kind::Crate: {
                auto& o = world.create_object("crate");
                o.transform().set_local_position({x_of(i), standing_y(i, kCrate), -5});
                o.add_component<engine::Rigidbody2D>().set_gravity_scale(kGravityScale);
                o.add_component<engine::BoxCollider2D>().set_size({kCrate, kCrate});
                auto& t = o.add_component<engine::BoxCollider2D>();
                t.set_size({kCrateTrigger, kCrateTrigger});
                t.set_trigger(true);
                o.add_component<engine::SpriteRenderer>().size = {kCrate, kCrate};
                o.add_component<loot::CASE>().CID = i;
                break;
            }
            case Kind::Shot: {
                auto& o = world.create_object("shot");
                o.transform().set_local_position({x_of(i), shot_y(i), -6});
                o.add_component<engine::Rigidbody2D>().set_gravity_scale(0);
                auto& c = o.add_component<engine::CircleCollider2D>();
                c.set_radius(kShotRadius);
                c.set_trigger(true);
                o.add_component<engine::SpriteRenderer>().size = {2 * kShotRadius, 2 * kShotRadius};
                auto& mover = o.add_component<battle::MoveScript1>();
                mover.speed = {5, 5};
                o.add_component<ShotAim>().index = i;
                break;
            }
        }
    }

    void frame() { world.frame(kDt); }
};

// The same bodies in a bare Box2D world: soldiers run and shots fly at the same speeds.
struct BareScene {
    b2World world{b2Vec2(0, -9.81f * kM)};
    std::vector<std::pair<int, b2Body*>> movers;
    int frames = 0;
    // Box2D's own timing of its steps (ms), summed: all of the step and its time-of-impact pass.
    double step_ms = 0, toi_ms = 0;

    // `continuous`: Box2D's own time-of-impact pass, on as Box2D comes.
    explicit BareScene(int n, bool continuous = true) {
        world.SetContinuousPhysics(continuous);
        for (int r = 0; r < rows(n); ++r) {
            b2PolygonShape shape;
            shape.SetAsBox(ground_width() / 2 * kM, kGroundHalf * kM);
            bench::bare_body(world, b2_staticBody, ground_width() / 2, r * kRowHeight, 1)->CreateFixture(&shape, 0);
        }
        for (int i = 0; i < n; ++i) {
            switch (kind_of(i)) {
                case Kind::Soldier: {
                    b2Body* b = bench::bare_body(world, b2_dynamicBody, x_of(i), standing_y(i, kSoldier), kGravityScale);
                    bench::bare_box(b, kSoldier, kSoldier);
                    movers.push_back({i, b});
                    break;
                }
                case Kind::Crate: {
                    b2Body* b = bench::bare_body(world, b2_dynamicBody, x_of(i), standing_y(i, kCrate), kGravityScale);
                    bench::bare_box(b, kCrate, kCrate);
                    bench::bare_box(b, kCrateTrigger, kCrateTrigger, /*sensor=*/true);
                    break;
                }
                case Kind::Shot: {
                    b2Body* b = bench::bare_body(world, b2_dynamicBody, x_of(i), shot_y(i), 0);
                    b2CircleShape c;
                    c.m_radius = kShotRadius * kM;
                    b2FixtureDef fd;
                    fd.shape = &c;
                    fd.density = 1;
                    fd.isSensor = true;
                    b->CreateFixture(&fd);
                    movers.push_back({-1 - i, b});
                    break;
                }
            }
        }
    }

    void frame() {
        for (auto& [key, b] : movers) {
            if (key >= 0) {
                b->SetLinearVelocity({facing(key, frames) * kRunSpeed * kM, b->GetLinearVelocity().y});
            } else {
                // The mover's level flight: 90 times its speed of 5, against its aim.
                b->SetLinearVelocity({-facing(-1 - key, frames) * 450.0f * kM, 0});
            }
        }
        ++frames;
        world.Step(kDt, 8, 3);
        step_ms += world.GetProfile().step;
        toi_ms += world.GetProfile().solveTOI;
    }
    double toi_share() const { return step_ms > 0 ? toi_ms / step_ms : 0; }
};

template <class F>
double seconds(F&& f) {
    auto t0 = Clock::now();
    f();
    return std::chrono::duration<double>(Clock::now() - t0).count();
}

// Runs `frames` frames of each group of workloads, the workloads of a group frame by frame
// in turn (so that load on the machine falls on them alike), `rounds` times over, and keeps
// for each workload the mean frame of its least disturbed round: the machine is shared and
// other work only adds time. Groups run one after another so that a big scene does not push
// a small one out of the caches between its frames.
using Work = std::vector<std::function<void()>>;
// `restart`, when given, runs before each round (unmeasured).
std::vector<std::vector<double>> measure(const std::vector<Work>& groups, int rounds, int frames,
                                         const std::function<void()>& restart = {}) {
    std::vector<std::vector<double>> best;
    for (const Work& g : groups) best.emplace_back(g.size(), 1e30);
    for (int r = 0; r < rounds; ++r) {
        if (restart) restart();
        for (size_t gi = 0; gi < groups.size(); ++gi) {
            const Work& g = groups[gi];
            std::vector<double> sum(g.size(), 0);
            for (int f = 0; f < frames; ++f)
                for (size_t w = 0; w < g.size(); ++w) sum[w] += seconds(g[w]);
            for (size_t w = 0; w < g.size(); ++w) best[gi][w] = std::min(best[gi][w], sum[w] / frames);
        }
    }
    return best;
}

void registered_once() {
    static bool done = false;
    if (done) return;
    app::register_game_classes();
    done = true;
}

void BM_StressFrame(benchmark::State& state) {
    registered_once();
    const std::vector<int> sizes = {1000, 5000, 10000};
    std::vector<std::unique_ptr<StressScene>> scenes;
    for (int n : sizes) scenes.push_back(std::make_unique<StressScene>(n));
    auto bare = std::make_unique<BareScene>(sizes[0]);
    auto bare_big = std::make_unique<BareScene>(sizes[2]);
    auto discrete = std::make_unique<BareScene>(sizes[0], false);
    auto discrete_big = std::make_unique<BareScene>(sizes[2], false);
    auto run = [](auto* p) { return [p] { p->frame(); }; };
    // The smallest scene goes in turn with bare Box2D holding its bodies (with and without its
    // continuous pass); bare Box2D with the largest scene's bodies runs on its own, as the big
    // scenes do, for their growth.
    std::vector<Work> groups = {{run(scenes[0].get()), run(bare.get()), run(discrete.get())},
                                {run(scenes[1].get())},
                                {run(scenes[2].get())},
                                {run(bare_big.get())},
                                {run(discrete_big.get())}};
    // Settling: the crates come to rest and Box2D has found every pair.
    for (auto& g : groups)
        for (int f = 0; f < 60; ++f)
            for (auto& w : g) w();
    std::vector<std::vector<double>> t;
    for (auto _ : state) t = measure(groups, 3, kTurnFrames);
    const double one = t[0][0], bare_one = t[0][1];
    state.counters["frame_us_1k"] = one * 1e6;
    state.counters["frame_us_5k"] = t[1][0] * 1e6;
    state.counters["frame_us_10k"] = t[2][0] * 1e6;
    state.counters["ratio_10k_1k"] = t[2][0] / one;
    state.counters["box2d_us_1k"] = bare_one * 1e6;
    state.counters["engine_vs_box2d_1k"] = one / bare_one;
    // Box2D's own growth over the same sizes, for reading the engine's.
    state.counters["box2d_ratio_10k_1k"] = t[3][0] / bare_one;
    // The share of Box2D's step spent in its time-of-impact pass, which walks every contact
    // once more for each impact it resolves: impacts grow with the bodies, so this share grows
    // with the scene and is what makes bare Box2D grow faster than its bodies.
    state.counters["box2d_toi_share_1k"] = bare->toi_share();
    state.counters["box2d_toi_share_10k"] = bare_big->toi_share();
    // Without that pass Box2D's growth is its memory's: the floor for any engine on it.
    state.counters["box2d_discrete_ratio_10k_1k"] = t[4][0] / t[0][2];
}
BENCHMARK(BM_StressFrame)->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_SandboxFrame(benchmark::State& state) {
    registered_once();
    engine::Engine eng{engine::Engine::Options{GAME_CONTENT_DIR, "", 7}};
    std::string error;
    // Every round plays the same first seconds of a freshly loaded sandbox (after a second of
    // settling), so the rounds measure the same frames.
    bool loaded = true;
    auto restart = [&] {
        loaded = loaded && eng.scenes().load_now("sandbox", &error);
        for (int f = 0; loaded && f < 60; ++f) eng.world().frame(kDt);
    };
    restart();
    if (!loaded) {
        state.SkipWithError(("cannot load the sandbox: " + error).c_str());
        return;
    }
    auto bare = std::make_unique<BareScene>(1000);
    for (int f = 0; f < 60; ++f) bare->frame();
    std::vector<Work> groups = {{[&eng] { eng.world().frame(kDt); }, [p = bare.get()] { p->frame(); }}};
    std::vector<std::vector<double>> t;
    for (auto _ : state) t = measure(groups, 5, 200, restart);
    state.counters["sandbox_us"] = t[0][0] * 1e6;
    state.counters["box2d_us_1k"] = t[0][1] * 1e6;
    state.counters["sandbox_vs_box2d_1k"] = t[0][0] / t[0][1];
}
BENCHMARK(BM_SandboxFrame)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
