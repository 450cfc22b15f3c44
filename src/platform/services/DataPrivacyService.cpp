/*
 * Queues requests for the privacy address and answers them from BeginFrame. The address is looked
 * at when answering, so a SetAddress made after the request still counts.
 */
#include "platform/services/DataPrivacyService.h"

#include "platform/core/Component.h"
#include "platform/services/UrlOpener.h"

namespace zintor {

void DataPrivacyService::FetchPrivacyUrl(Component& owner, std::function<void(const std::string&)> onSuccess,
                                         std::function<void(const std::string&)> onFailure) {
    pending.push_back({Ref<Component>(&owner), std::move(onSuccess), std::move(onFailure)});
}

void DataPrivacyService::BeginFrame(Engine&) {
    // Handlers may ask again: the answers are taken out of the list before any handler runs.
    std::vector<Request> answering;
    // framesToWait starts at 1: the first pass sees 1, lowers it to 0 and keeps the request; the
    // second sees 0 and answers.
    for (Request& request : pending) {
        (request.framesToWait-- > 0 ? waiting : answering).push_back(std::move(request));
    }
    pending.swap(waiting);
    waiting.clear();
    for (Request& request : answering) {
        // Checked just before each answer, since an earlier handler may have destroyed this owner.
        if (!request.owner) {
            continue;
        }
        if (address.empty()) {
            request.onFailure("this build has no data privacy page");
        } else if (!UrlOpener::IsAllowed(address)) {
            request.onFailure("the build's data privacy address \"" + address + "\" is not a web address");
        } else {
            request.onSuccess(address);
        }
    }
}

} // namespace zintor
