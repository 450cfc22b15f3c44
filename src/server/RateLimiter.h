#pragma once

#include <cstddef>
#include <mutex>
#include <string>
#include <unordered_map>

namespace zintor::server {

/// A token bucket per key (a player, an address): up to `burst` requests at once, refilled at `perSecond`.
/// Keys idle long enough to be full again are forgotten, so the table stays as small as the active keys.
class RateLimiter {
public:
    RateLimiter(double burst, double perSecond) : burst(burst), perSecond(perSecond) {}

    /// Takes one token for key at time nowSeconds: 0 when the request may go, else the whole seconds
    /// to wait (at least 1), as Retry-After says.
    int Take(const std::string& key, double nowSeconds);

private:
    struct Bucket {
        double tokens = 0;
        double at = 0;
    };
    static constexpr size_t kPruneAbove = 100'000;

    double burst;
    double perSecond;
    std::mutex lock;
    std::unordered_map<std::string, Bucket> buckets;
};

} // namespace zintor::server
