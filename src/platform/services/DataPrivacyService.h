#pragma once

#include "platform/core/EngineSystem.h"
#include "platform/core/Ref.h"

#include <functional>
#include <string>
#include <vector>

namespace zintor {

class Component;

/// The analytics service's part that knows where a player's data-privacy page is. The address is a
/// fixed value of the build (empty: the build has none). An answer comes as a real service's would: at
/// the start of the second frame after the request, on the main thread, and only while the asking
/// component exists.
class DataPrivacyService : public EngineSystem {
public:
    explicit DataPrivacyService(std::string address) : address(std::move(address)) {}
    /// Answers from now on with this address (empty: none).
    void SetAddress(std::string value) { address = std::move(value); }

    /// Asks for the address; onSuccess receives it, or onFailure the reason there is none.
    void FetchPrivacyUrl(Component& owner, std::function<void(const std::string&)> onSuccess,
                         std::function<void(const std::string&)> onFailure);

    /// Answers the requests that have waited a whole frame.
    void BeginFrame(Engine& engine) override;

private:
    struct Request {
        Ref<Component> owner;
        std::function<void(const std::string&)> onSuccess;
        std::function<void(const std::string&)> onFailure;
        int framesToWait = 1;
    };
    std::string address;
    std::vector<Request> pending;
    std::vector<Request> waiting; ///< kept between frames so that answering allocates nothing
};

} // namespace zintor
