#include "server/StoredRateLimiter.h"

#include <utility>

namespace zintor::server {

StoredRateLimiter::StoredRateLimiter(Storage& storage, std::string name, double burst, double perSecond)
    : storage(storage), name(std::move(name)), burst(burst), perSecond(perSecond) {}

int StoredRateLimiter::Take(const std::string& key, double nowSeconds) {
    double due = nextForget.load();
    if (nowSeconds >= due && nextForget.compare_exchange_strong(due, nowSeconds + kForgetEverySeconds)) {
        // A bucket idle this long is full: dropping it changes nothing. Other limits' buckets are full
        // sooner or later too; each limit drops only its own.
        storage.ForgetTokens(name, nowSeconds - burst / perSecond);
    }
    return storage.TakeToken(name, key, burst, perSecond, nowSeconds);
}

} // namespace zintor::server
