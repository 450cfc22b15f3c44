#include "platform/storage/PersistentStore.h"

#ifdef __EMSCRIPTEN__
#include <emscripten.h>

#include <map>
#include <memory>
#endif

namespace zintor::PersistentStore {

#ifndef __EMSCRIPTEN__

// Taken by value because the browser's storage keeps them until it answers; the desktop answers at once.
// NOLINTBEGIN(performance-unnecessary-value-param)
void Mount(const std::vector<std::filesystem::path>&, Done done) {
    if (done) {
        done(true, "");
    }
}

void Flush(Done done) {
    if (done) {
        done(true, "");
    }
}
// NOLINTEND(performance-unnecessary-value-param)

int PendingFlushes() {
    return 0;
}

#else

namespace {

// The browser's storage answers through JavaScript callbacks; these are the requests waiting for one.
// IDBFS copies whole folders, so one copy serves every request made before it started.
struct Requests {
    std::map<int, Done> mounts;
    std::vector<Done> running; // served by the copy under way
    std::vector<Done> waiting; // asked for while a copy ran: served by the next one
    bool copying = false;
    int nextId = 1;
};

Requests& State() {
    static Requests requests;
    return requests;
}

void Finish(std::vector<Done> done, bool ok, const std::string& error) {
    for (Done& d : done) {
        if (d) {
            d(ok, error);
        }
    }
}

void StartCopy();

} // namespace

extern "C" {

EMSCRIPTEN_KEEPALIVE void zintor_store_mounted(int id, const char* error) {
    auto node = State().mounts.extract(id);
    if (!node.empty() && node.mapped()) {
        node.mapped()(error == nullptr, error ? error : "");
    }
}

EMSCRIPTEN_KEEPALIVE void zintor_store_copied(const char* error) {
    Requests& state = State();
    std::vector<Done> served = std::move(state.running);
    state.running.clear();
    state.copying = false;
    if (!state.waiting.empty()) {
        StartCopy();
    }
    Finish(std::move(served), error == nullptr, error ? error : "");
}

} // extern "C"

namespace {

// clang-format off
EM_JS(void, zintor_store_mount_js, (int id, const char* foldersJson), {
    var folders = JSON.parse(UTF8ToString(foldersJson));
    var error = null;
    try {
        folders.forEach(function(folder) {
            FS.mkdirTree(folder);
            FS.mount(IDBFS, {}, folder);
        });
    } catch (e) {
        error = "cannot mount the browser's storage: " + e;
    }
    var answer = function(message) {
        var text = message === null ? 0 : stringToNewUTF8(String(message));
        _zintor_store_mounted(id, text);
        if (text) _free(text);
    };
    if (error !== null) {
        setTimeout(function() { answer(error); }, 0);
        return;
    }
    FS.syncfs(true, function(e) { answer(e ? "cannot read the browser's storage: " + e : null); });
});

EM_JS(void, zintor_store_copy_js, (), {
    FS.syncfs(false, function(e) {
        var text = e ? stringToNewUTF8("cannot write the browser's storage: " + e) : 0;
        _zintor_store_copied(text);
        if (text) _free(text);
    });
});
// clang-format on

void StartCopy() {
    Requests& state = State();
    state.running = std::move(state.waiting);
    state.waiting.clear();
    state.copying = true;
    zintor_store_copy_js();
}

std::string ToJson(const std::vector<std::filesystem::path>& folders) {
    std::string json = "[";
    for (const auto& folder : folders) {
        json += json.size() > 1 ? ",\"" : "\"";
        for (char c : folder.string()) {
            if (c == '"' || c == '\\') {
                json += '\\';
            }
            json += c;
        }
        json += '"';
    }
    return json + "]";
}

} // namespace

void Mount(const std::vector<std::filesystem::path>& folders, Done done) {
    Requests& state = State();
    int id = state.nextId++;
    state.mounts[id] = std::move(done);
    zintor_store_mount_js(id, ToJson(folders).c_str());
}

void Flush(Done done) {
    Requests& state = State();
    state.waiting.push_back(std::move(done));
    if (!state.copying) {
        StartCopy();
    }
}

int PendingFlushes() {
    const Requests& state = State();
    return int(state.running.size() + state.waiting.size());
}

#endif

} // namespace zintor::PersistentStore
