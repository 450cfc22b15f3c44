#pragma once

#include <string>

namespace zintor::server {

/// A rate limit per key (a player, an address), kept in this process (RateLimiter) or in the database
/// that several processes share (StoredRateLimiter).
class RateLimit {
public:
    virtual ~RateLimit() = default;
    /// Takes one request for key at time nowSeconds: 0 when it may go, else the whole seconds to wait
    /// (at least 1), as Retry-After says.
    virtual int Take(const std::string& key, double nowSeconds) = 0;
};

} // namespace zintor::server
