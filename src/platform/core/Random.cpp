#include "platform/core/Random.h"

#include <cmath>

namespace zintor {

float Random::Range(float min, float max) {
    if (max < min) {
        std::swap(min, max);
    }
    // uniform_real_distribution leaves max out; stepping its bound up by one float puts it back in.
    std::uniform_real_distribution<float> dist(min, std::nextafter(max, INFINITY));
    float value = dist(generator);
    return value > max ? max : value;
}

int Random::RangeInt(int min, int max) {
    if (max < min) {
        std::swap(min, max);
    }
    std::uniform_int_distribution<int> dist(min, max);
    return dist(generator);
}

} // namespace zintor
