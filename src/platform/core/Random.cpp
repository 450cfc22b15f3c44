#include "platform/core/Random.h"

#include <utility>

namespace zintor {

float Random::Range(float min, float max) {
    if (max < min) {
        std::swap(min, max);
    }
    // The top 24 bits, a float's whole precision, spread over [0, 1] with both ends reachable. The sum is
    // taken in double, where every step is exact, so both C++ libraries and every compiler agree.
    constexpr uint64_t kSteps = (uint64_t(1) << 24) - 1;
    double t = double(generator() >> 40) / double(kSteps);
    double value = double(min) + (double(max) - double(min)) * t;
    float result = float(value);
    return result < min ? min : (result > max ? max : result);
}

int Random::RangeInt(int min, int max) {
    if (max < min) {
        std::swap(min, max);
    }
    uint64_t span = uint64_t(int64_t(max) - int64_t(min)) + 1;
    // Draws at or above the largest multiple of span would favour the low values; draw again.
    uint64_t limit = UINT64_MAX - UINT64_MAX % span;
    uint64_t draw = generator();
    while (draw >= limit) {
        draw = generator();
    }
    return int(int64_t(min) + int64_t(draw % span));
}

} // namespace zintor
