#pragma once

#include <cstdint>
#include <random>
#include <utility>

namespace zintor {

/// The one source of random numbers of an engine: the same seed gives the same sequence, on every
/// platform. The engine (64-bit Mersenne Twister) is fixed by the C++ standard, but the standard
/// distributions are not: libstdc++ and libc++ map the same engine output to different numbers, so a
/// seed would give another track in the browser than on the desktop. The mapping to ranges is ours.
class Random {
public:
    explicit Random(uint64_t seed = 1) : generator(seed) {}

    void Seed(uint64_t seed) { generator.seed(seed); }
    /// One engine draw, all 64 bits (a seed for another sequence).
    uint64_t Next() { return generator(); }
    /// Uniform in [min, max], both bounds included; 2^24 evenly spaced steps across the range. Uses one
    /// engine draw.
    float Range(float min, float max) {
        if (max < min) {
            std::swap(min, max);
        }
        // The top 24 bits, a float's whole precision, spread over [0, 1] with both ends reachable. The
        // sum is taken in double, where every step is exact, so both C++ libraries and every compiler
        // agree. Here in the header: particles draw several numbers each, every frame.
        constexpr uint64_t kSteps = (uint64_t(1) << 24) - 1;
        double t = double(generator() >> 40) / double(kSteps);
        double value = double(min) + (double(max) - double(min)) * t;
        float result = float(value);
        return result < min ? min : (result > max ? max : result);
    }
    /// Uniform integer in [min, max], both ends included, without bias. Usually one engine draw (more
    /// only when a draw falls in the sliver that a range size does not divide evenly).
    int RangeInt(int min, int max);

private:
    std::mt19937_64 generator;
};

} // namespace zintor
