#pragma once

namespace zintor::server {

/// One key's allowance of requests: up to `burst` at once, refilled at `perSecond`. A new key's bucket
/// is full. The same rule serves the limits kept in memory and the ones kept in the database.
struct TokenBucket {
    double tokens = 0;
    /// When it was last refilled, seconds.
    double at = 0;

    /// Takes one token at nowSeconds: 0 when the request may go, else the whole seconds to wait (at
    /// least 1), as Retry-After says. A clock that went back (another process's) refills nothing.
    int Take(double nowSeconds, double burst, double perSecond);
};

} // namespace zintor::server
