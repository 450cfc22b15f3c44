#pragma once

#include "server/Storage.h"

#include <chrono>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace zintor::server {

/// The top rows of each board, kept for a short time: a board is the same for every reader, so most
/// reads need no database call. A board is read again once the store says this process changed one
/// (Storage::BoardChanges), or once it is maxAge old: changes by other processes (verifiers of their
/// own, another server) show within that time. A maxAge of zero keeps nothing. Thread-safe.
class BoardCache {
public:
    /// depth: how many of a board's first rows are kept.
    BoardCache(Storage& storage, std::chrono::milliseconds maxAge, int64_t depth = 100);

    /// A page of the board, best first, as Storage::Board gives it.
    std::vector<BoardRow> Rows(BoardKind kind, const std::string& day, int64_t limit, int64_t offset);
    /// The player's row on the board, as Storage::PlayerRowOn gives it.
    std::optional<BoardRow> PlayerRow(BoardKind kind, const std::string& day, const std::string& player);

private:
    struct Top {
        std::vector<BoardRow> rows;
        /// The board has no rows past these.
        bool whole = false;
    };
    /// The board's top rows, read afresh when they are stale; null when nothing is kept.
    std::shared_ptr<const Top> Current(BoardKind kind, const std::string& day);

    struct Entry {
        std::shared_ptr<const Top> top;
        std::chrono::steady_clock::time_point read;
        uint64_t changes = 0;
    };
    Storage& storage;
    std::chrono::milliseconds maxAge;
    int64_t depth;
    std::mutex lock;
    std::map<std::pair<BoardKind, std::string>, Entry> entries;
};

} // namespace zintor::server
