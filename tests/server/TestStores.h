#pragma once

#include "harness/ScratchFolder.h"
#include "server/SqliteStorage.h"
#include "server/Storage.h"

#include <memory>
#include <string>

namespace zintor::test {

/// The stores the API's tests run against, each fresh and migrated: "sqlite" a new file, "postgres" a
/// new database in the cluster the test binary started (PostgresCluster); null, with a failure, where it
/// cannot be made.
std::unique_ptr<server::Storage> MakeStore(const std::string& kind, const ScratchFolder& folder);

} // namespace zintor::test
