// The run's one seeded random source.
#pragma once

#include <cstdint>
#include <random>

namespace engine {

class Random {
public:
    explicit Random(uint64_t seed = 0) : gen_(seed) {}
    void seed(uint64_t s) { gen_.seed(s); }
    // Uniform integer in [lo, hi); lo when hi <= lo.
    int32_t range(int32_t lo, int32_t hi) {
        if (hi <= lo) return lo;
        uint64_t span = static_cast<uint64_t>(static_cast<int64_t>(hi) - lo);
        // Rejection sampling keeps the draw uniform and identical on every platform.
        uint64_t limit = UINT64_MAX - (UINT64_MAX % span);
        uint64_t r;
        do r = gen_(); while (r >= limit);
        return static_cast<int32_t>(lo + static_cast<int64_t>(r % span));
    }

private:
    std::mt19937_64 gen_;
};

}  // namespace engine
