#include "server/BoardCache.h"

#include <algorithm>

namespace zintor::server {

namespace {
/// The days the cache holds boards of at most: older ones are dropped as new ones come.
constexpr size_t kMaxEntries = 256;
} // namespace

BoardCache::BoardCache(Storage& storage, std::chrono::milliseconds maxAge, int64_t depth)
    : storage(storage), maxAge(maxAge), depth(std::max<int64_t>(1, depth)) {}

std::shared_ptr<const BoardCache::Top> BoardCache::Current(BoardKind kind, const std::string& day) {
    if (maxAge.count() <= 0) {
        return nullptr;
    }
    const std::pair<BoardKind, std::string> key(kind, kind == BoardKind::AllTime ? std::string() : day);
    auto now = std::chrono::steady_clock::now();
    // Read before the rows: a change that lands while they are read leaves the entry stale.
    uint64_t changes = storage.BoardChanges();
    {
        std::lock_guard<std::mutex> hold(lock);
        auto found = entries.find(key);
        if (found != entries.end() && found->second.changes == changes && now - found->second.read < maxAge) {
            return found->second.top;
        }
    }
    // Read outside the lock: readers of other boards do not wait for this one.
    auto top = std::make_shared<Top>();
    top->rows = storage.Board(kind, day, depth, 0);
    top->whole = int64_t(top->rows.size()) < depth;
    std::lock_guard<std::mutex> hold(lock);
    if (entries.size() >= kMaxEntries && !entries.contains(key)) {
        entries.clear();
    }
    entries[key] = Entry{top, now, changes};
    return top;
}

std::vector<BoardRow> BoardCache::Rows(BoardKind kind, const std::string& day, int64_t limit,
                                       int64_t offset) {
    std::shared_ptr<const Top> top = Current(kind, day);
    if (!top || (!top->whole && offset + limit > int64_t(top->rows.size()))) {
        return storage.Board(kind, day, limit, offset);
    }
    auto from = top->rows.begin() + std::min<int64_t>(offset, int64_t(top->rows.size()));
    auto to = top->rows.begin() + std::min<int64_t>(offset + limit, int64_t(top->rows.size()));
    return std::vector<BoardRow>(from, to);
}

std::optional<BoardRow> BoardCache::PlayerRow(BoardKind kind, const std::string& day,
                                              const std::string& player) {
    std::shared_ptr<const Top> top = Current(kind, day);
    if (!top) {
        return storage.PlayerRowOn(kind, day, player);
    }
    auto mine = std::find_if(top->rows.begin(), top->rows.end(),
                             [&](const BoardRow& row) { return row.player == player; });
    if (mine != top->rows.end()) {
        return *mine;
    }
    if (top->whole) {
        return std::nullopt;
    }
    return storage.PlayerRowOn(kind, day, player);
}

} // namespace zintor::server
