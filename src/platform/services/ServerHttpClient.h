#pragma once

#include "platform/services/HttpClient.h"
#include "platform/services/ServerAddress.h"

#include <utility>

namespace zintor {

/// An HttpClient of one server: the address every request's path is put after, and the limits each
/// request keeps. The desktop's and the browser's clients are the two kinds.
class ServerHttpClient : public HttpClient {
public:
    ServerHttpClient(ServerAddress address, HttpLimits limits)
        : address(std::move(address)), limits(limits) {}
    ServerHttpClient(const ServerHttpClient&) = delete;
    ServerHttpClient& operator=(const ServerHttpClient&) = delete;

protected:
    const ServerAddress address;
    const HttpLimits limits;
};

} // namespace zintor
