// Cost of a physics frame through the engine against a bare Box2D world stepping the same
// bodies: soldiers 60 units wide running at 700 units/s on rows of ground, one in ten
// carrying a trigger as well. The reported time is the engine's frame; the counters give
// the bare Box2D step and the overhead ratio between them.
#include <benchmark/benchmark.h>
#include <box2d/box2d.h>

#include <chrono>
#include <memory>
#include <vector>

#include "engine/core/world.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics.h"
#include "engine/physics/rigidbody.h"
#include "bare_box2d.h"

namespace {

constexpr float kDt = engine::World::kFixedStep;
using bench::kM;
constexpr int kPerRow = 100;
constexpr float kSpacing = 100, kRowHeight = 300, kSize = 60, kTriggerSize = 80, kGravityScale = 100;

// Where one body starts, as its centre in world units. Both scenes build from the same list, so
// index i means the same body in each and receives the same run speed.
struct Layout {
    float x, y;
    bool trigger;
};

// Fills rows from left to right. The height adds the ground's half height, the body's half height
// and a gap of 1, so bodies start just above the ground instead of overlapping it. For i = 250: x
// = 50 * 100 + 50 = 5050, y = 2 * 300 + 20 + 30 + 1 = 651, with a trigger.
std::vector<Layout> layout(int n) {
    std::vector<Layout> out;
    for (int i = 0; i < n; ++i)
        out.push_back({(i % kPerRow) * kSpacing + kSpacing / 2, (i / kPerRow) * kRowHeight + 20 + kSize / 2 + 1, i % 10 == 0});
    return out;
}
// Rounds up so that a part-filled last row still gets ground: 100 bodies need 1 row, 101 need 2.
int rows(int n) { return (n + kPerRow - 1) / kPerRow; }
float ground_width() { return kPerRow * kSpacing + 200; }
// Neighbours run at each other and turn round every second.
float run_speed(int i, int frame) { return ((i + frame / 50) % 2 == 0 ? 700.0f : -700.0f); }

// The physics system is built from the world, so `world` must stay declared before it. `bodies`
// holds plain pointers to components created through the world, in layout order.
struct EngineScene {
    engine::World world;
    engine::PhysicsSystem physics{world};
    std::vector<engine::Rigidbody2D*> bodies;

    explicit EngineScene(int n) {
        world.provide<engine::PhysicsSystem>(&physics);
        world.add_system(&physics);
        physics.set_gravity({0, -9.81f});
        for (int r = 0; r < rows(n); ++r) {
            auto& g = world.create_object("ground");
            g.transform().set_local_position({ground_width() / 2, r * kRowHeight, 0});
            g.add_component<engine::BoxCollider2D>().set_size({ground_width(), 40});
        }
        for (const Layout& l : layout(n)) {
            auto& o = world.create_object("soldier");
            o.transform().set_local_position({l.x, l.y, -6});
            o.transform().set_local_scale({kSize, kSize, 1});
            o.add_component<engine::BoxCollider2D>();
            if (l.trigger) {
                auto& t = o.add_component<engine::BoxCollider2D>();
                // The object's scale multiplies collider sizes, so the wanted 80 units are divided
                // by 60 here.
                t.set_size({kTriggerSize / kSize, kTriggerSize / kSize});
                t.set_trigger(true);
            }
            auto& rb = o.add_component<engine::Rigidbody2D>();
            rb.set_gravity_scale(kGravityScale);
            bodies.push_back(&rb);
        }
        world.start_scene();
    }

    void frame(int f) {
        // Only the horizontal speed is forced, every frame, since contacts would otherwise slow
        // the runners. The vertical speed is passed through so that gravity and the ground keep
        // acting.
        for (size_t i = 0; i < bodies.size(); ++i)
            bodies[i]->set_velocity({run_speed(static_cast<int>(i), f), bodies[i]->velocity().y});
        world.frame(kDt);
    }
};

struct BareScene {
    b2World world{b2Vec2(0, -9.81f * kM)};
    std::vector<b2Body*> bodies;

    explicit BareScene(int n) {
        for (int r = 0; r < rows(n); ++r) {
            b2BodyDef def;
            def.position.Set(ground_width() / 2 * kM, r * kRowHeight * kM);
            b2PolygonShape shape;
            // Box2D takes half extents in metres: 20 here matches the engine scene's ground height
            // of 40.
            shape.SetAsBox(ground_width() / 2 * kM, 20 * kM);
            world.CreateBody(&def)->CreateFixture(&shape, 0);
        }
        for (const Layout& l : layout(n)) {
            b2Body* b = bench::bare_body(world, b2_dynamicBody, l.x, l.y, kGravityScale);
            bench::bare_box(b, kSize, kSize);
            if (l.trigger) bench::bare_box(b, kTriggerSize, kTriggerSize, /*sensor=*/true);
            bodies.push_back(b);
        }
    }

    void frame(int f) {
        for (size_t i = 0; i < bodies.size(); ++i)
            bodies[i]->SetLinearVelocity({run_speed(static_cast<int>(i), f) * kM, bodies[i]->GetLinearVelocity().y});
        // 8 velocity and 3 position iterations.
        world.Step(kDt, 8, 3);
    }
};

void BM_PhysicsFrame(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    auto eng = std::make_unique<EngineScene>(n);
    auto bare = std::make_unique<BareScene>(n);
    using Clock = std::chrono::steady_clock;
    double engine_s = 0, bare_s = 0;
    // Box2D's first step finds every pair at once and costs many ordinary ones: leave it out.
    int f = 0;
    // `f` carries on into the measured loop, so the turning rhythm continues unbroken from frame
    // 5.
    for (; f < 5; ++f) {
        eng->frame(f);
        bare->frame(f);
    }
    // The two worlds step in turn within each iteration, so a change in the machine's load tends
    // to touch both sums and disturb their ratio less.
    for (auto _ : state) {
        auto t0 = Clock::now();
        eng->frame(f);
        auto t1 = Clock::now();
        bare->frame(f);
        auto t2 = Clock::now();
        ++f;
        double e = std::chrono::duration<double>(t1 - t0).count();
        engine_s += e;
        bare_s += std::chrono::duration<double>(t2 - t1).count();
        // Only the engine's share is reported as the iteration's time, which takes effect through
        // UseManualTime below; the bare step reaches the counters alone.
        state.SetIterationTime(e);
    }
    const double frames = static_cast<double>(state.iterations());
    state.counters["bodies"] = n;
    state.counters["engine_us"] = engine_s / frames * 1e6;
    state.counters["box2d_us"] = bare_s / frames * 1e6;
    state.counters["overhead_ratio"] = bare_s > 0 ? engine_s / bare_s : 0;
}
BENCHMARK(BM_PhysicsFrame)->Arg(100)->Arg(1000)->Arg(5000)->UseManualTime()->Unit(benchmark::kMicrosecond);

}  // namespace
