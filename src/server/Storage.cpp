/*
 * Turns run statuses and board kinds into fixed words, and a status word back into its value.
 */
#include "server/Storage.h"

namespace zintor::server {

const char* StatusName(RunStatus status) {
    switch (status) {
    case RunStatus::Queued:
        return "queued";
    case RunStatus::Verified:
        return "verified";
    case RunStatus::Rejected:
        return "rejected";
    }
    return "queued";
}

std::optional<RunStatus> StatusFromName(const std::string& name) {
    // Compares with StatusName's own words, so the two directions agree; a new status must join
    // this list too, or its name yields nothing.
    for (RunStatus status : {RunStatus::Queued, RunStatus::Verified, RunStatus::Rejected}) {
        if (name == StatusName(status)) {
            return status;
        }
    }
    return std::nullopt;
}

const char* BoardKey(BoardKind kind) {
    switch (kind) {
    case BoardKind::AllTime:
        return "all";
    case BoardKind::Day:
        return "day";
    case BoardKind::DaySeed:
        return "seed";
    }
    return "all";
}

} // namespace zintor::server
