#include "server/RateLimiter.h"

#include <algorithm>
#include <cmath>

namespace zintor::server {

int RateLimiter::Take(const std::string& key, double nowSeconds) {
    std::lock_guard<std::mutex> hold(lock);
    if (buckets.size() > kPruneAbove) {
        double full = burst / perSecond;
        std::erase_if(buckets, [&](const auto& entry) { return nowSeconds - entry.second.at >= full; });
    }
    auto [it, fresh] = buckets.try_emplace(key, Bucket{burst, nowSeconds});
    Bucket& bucket = it->second;
    if (!fresh) {
        bucket.tokens = std::min(burst, bucket.tokens + (nowSeconds - bucket.at) * perSecond);
        bucket.at = nowSeconds;
    }
    if (bucket.tokens >= 1) {
        bucket.tokens -= 1;
        return 0;
    }
    return std::max(1, int(std::ceil((1 - bucket.tokens) / perSecond)));
}

} // namespace zintor::server
