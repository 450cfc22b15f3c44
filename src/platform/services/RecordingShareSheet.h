#pragma once

#include "platform/services/ShareSheet.h"

#include <vector>

namespace zintor {

/// Stands in for the share sheet in tests and headless runs: keeps every request, in order, and shows
/// nothing.
class RecordingShareSheet : public ShareSheet {
public:
    void Share(const ShareRequest& request) override { requests.push_back(request); }
    std::vector<ShareRequest> requests;
};

} // namespace zintor
