#pragma once

#include <cstdint>
#include <random>

namespace zintor {

/// The one source of random numbers of an engine: the same seed gives the same sequence.
class Random {
public:
    explicit Random(uint64_t seed = 1) : generator(seed) {}

    void Seed(uint64_t seed) { generator.seed(seed); }
    /// Uniform in [min, max], both bounds included.
    float Range(float min, float max);
    /// Uniform integer in [min, max], both ends included.
    int RangeInt(int min, int max);

private:
    std::mt19937_64 generator;
};

} // namespace zintor
