#pragma once

#include "server/RateLimit.h"
#include "server/Storage.h"

#include <atomic>
#include <string>

namespace zintor::server {

/// A token bucket per key kept in the database, so that the limit holds across every server process
/// on it: each request is one short transaction on the key's row. `name` keeps the keys of two limits
/// apart. Buckets idle for long enough to be full again are dropped now and then.
class StoredRateLimiter : public RateLimit {
public:
    StoredRateLimiter(Storage& storage, std::string name, double burst, double perSecond);

    int Take(const std::string& key, double nowSeconds) override;

    /// How often the idle buckets are looked for.
    static constexpr double kForgetEverySeconds = 600;

private:
    Storage& storage;
    std::string name;
    double burst;
    double perSecond;
    std::atomic<double> nextForget{0};
};

} // namespace zintor::server
