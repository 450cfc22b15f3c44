#pragma once

#include "server/RateLimit.h"
#include "server/TokenBucket.h"

#include <cstddef>
#include <mutex>
#include <string>
#include <unordered_map>

namespace zintor::server {

/// A token bucket per key, in this process's memory: up to `burst` requests at once, refilled at
/// `perSecond`. Keys idle long enough to be full again are forgotten, so the table stays as small as
/// the active keys.
class RateLimiter : public RateLimit {
public:
    RateLimiter(double burst, double perSecond) : burst(burst), perSecond(perSecond) {}

    int Take(const std::string& key, double nowSeconds) override;

private:
    static constexpr size_t kPruneAbove = 100'000;

    double burst;
    double perSecond;
    std::mutex lock;
    std::unordered_map<std::string, TokenBucket> buckets;
};

} // namespace zintor::server
