/*
 * Gives each key its own token bucket under one lock, made full at the key's first request.
 */
#include "server/RateLimiter.h"

namespace zintor::server {

int RateLimiter::Take(const std::string& key, double nowSeconds) {
    std::lock_guard<std::mutex> hold(lock);
    if (buckets.size() > kPruneAbove) {
        // With burst 10 and perSecond 2, a bucket untouched for 5 s is full again, so forgetting
        // it changes no answer.
        double full = burst / perSecond;
        std::erase_if(buckets, [&](const auto& entry) { return nowSeconds - entry.second.at >= full; });
    }
    auto [it, fresh] = buckets.try_emplace(key, TokenBucket{burst, nowSeconds});
    return it->second.Take(nowSeconds, burst, perSecond);
}

} // namespace zintor::server
