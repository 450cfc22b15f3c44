#pragma once

#ifdef __EMSCRIPTEN__

#include "platform/services/ServerHttpClient.h"

#include <cstdint>
#include <memory>
#include <vector>

struct emscripten_fetch_t;

namespace zintor {

/// The browser's HTTP client: the page's own fetch through Emscripten, which never blocks the page.
/// The browser follows a redirect by itself; one to another origin fails the page's cross-origin
/// rules and counts as no answer.
class FetchHttpClient : public ServerHttpClient {
public:
    FetchHttpClient(ServerAddress address, HttpLimits limits);
    ~FetchHttpClient() override;

    void Send(HttpRequest request, Done onDone) override;
    void Poll() override;
    size_t Pending() const override { return flights.size(); }

    struct Flight;

private:
    std::vector<std::unique_ptr<Flight>> flights;
};

} // namespace zintor

#endif
