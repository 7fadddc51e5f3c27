// Frame cost of the core scheduler: it should grow linearly with the number of behaviours, and
// a behaviour costs only the passes its class fills a hook of.
#include <benchmark/benchmark.h>

#include "engine/core/world.h"

namespace {

struct Ticker : engine::Behaviour {
    int n = 0;
    void on_frame() override { ++n; }
    void on_physics_step() override { ++n; }
};

// Most of the game's behaviours fill on_frame alone.
struct FrameTicker : engine::Behaviour {
    int n = 0;
    void on_frame() override { ++n; }
};

template <class B>
void BM_SchedulerFrame(benchmark::State& state) {
    engine::World world;
    const int count = static_cast<int>(state.range(0));
    for (int i = 0; i < count; ++i) world.create_object("o").add_component<B>();
    world.start_scene();
    for (auto _ : state) world.frame(engine::World::kFixedStep);
    state.SetComplexityN(count);
    state.SetItemsProcessed(state.iterations() * count);
}
BENCHMARK(BM_SchedulerFrame<Ticker>)->Arg(1000)->Arg(10000)->Complexity(benchmark::oN);
BENCHMARK(BM_SchedulerFrame<FrameTicker>)->Arg(1000)->Arg(10000)->Complexity(benchmark::oN);

}  // namespace
