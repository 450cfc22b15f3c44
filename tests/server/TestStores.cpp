#include "server/TestStores.h"

namespace zintor::test {

std::unique_ptr<server::Storage> MakeStore(const std::string& kind, const ScratchFolder& folder) {
    std::unique_ptr<server::Storage> store;
    if (kind == "sqlite") {
        store = std::make_unique<server::SqliteStorage>(folder.path / "test.sqlite3");
    }
    if (store) {
        store->Migrate();
    }
    return store;
}

} // namespace zintor::test
