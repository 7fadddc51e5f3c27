// A frame's commit of the preference store on a real file: 20 writes, then the frame's
// transaction. Reports the median and the 99th percentile of the commit alone, and their
// ratios to the frame budget the store must keep (100 us median, 1 ms at the 99th).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/store/store.h"

namespace {

void BM_StoreFrameCommit(benchmark::State& state) {
    namespace fs = std::filesystem;
    fs::path dir = fs::temp_directory_path() / ("store_bench_" + std::to_string(::getpid()));
    fs::create_directories(dir);
    {
        auto store = engine::PreferenceStore::open((dir / "prefs.db").string());
        std::vector<std::string> keys;
        for (int i = 0; i < 200; ++i) keys.push_back("KEY_" + std::to_string(i));
        std::vector<double> commits;
        int32_t frame = 0;
        using Clock = std::chrono::steady_clock;
        for (auto _ : state) {
            for (int i = 0; i < 20; ++i) {
                const std::string& k = keys[static_cast<size_t>((frame * 7 + i * 13) % 200)];
                if (i % 4 == 0)
                    store->set_string(k, "value " + std::to_string(frame));
                else
                    store->set_int(k, frame + i);
            }
            auto t0 = Clock::now();
            store->commit();
            auto t1 = Clock::now();
            ++frame;
            double s = std::chrono::duration<double>(t1 - t0).count();
            commits.push_back(s);
            state.SetIterationTime(s);
        }
        std::sort(commits.begin(), commits.end());
        auto at = [&](double q) { return commits[std::min(commits.size() - 1, static_cast<size_t>(q * static_cast<double>(commits.size())))]; };
        double median = at(0.5), p99 = at(0.99);
        state.counters["median_us"] = median * 1e6;
        state.counters["p99_us"] = p99 * 1e6;
        state.counters["median_vs_100us"] = median / 100e-6;
        state.counters["p99_vs_1ms"] = p99 / 1e-3;
        if (!store->last_error().empty()) state.SkipWithError(store->last_error().c_str());
    }
    std::error_code ec;
    fs::remove_all(dir, ec);
}
BENCHMARK(BM_StoreFrameCommit)->Iterations(3000)->UseManualTime()->Unit(benchmark::kMicrosecond);

}  // namespace
