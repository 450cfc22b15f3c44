#include "platform/core/Random.h"

#include <utility>

namespace zintor {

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
