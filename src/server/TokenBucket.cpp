/*
 * Refills one bucket for the time passed, then takes a whole token or works out the wait.
 */
#include "server/TokenBucket.h"

#include <algorithm>
#include <cmath>

namespace zintor::server {

int TokenBucket::Take(double nowSeconds, double burst, double perSecond) {
    if (nowSeconds > at) {
        tokens = std::min(burst, tokens + (nowSeconds - at) * perSecond);
        at = nowSeconds;
    }
    if (tokens >= 1) {
        tokens -= 1;
        return 0;
    }
    // With 0.25 tokens at 0.5 per second, 0.75 / 0.5 = 1.5 rounds up to 2 seconds.
    return std::max(1, int(std::ceil((1 - tokens) / perSecond)));
}

} // namespace zintor::server
