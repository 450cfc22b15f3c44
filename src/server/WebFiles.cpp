/*
 * Maps a request path to a file under one folder and chooses its type and encoding. The
 * constructor resolves the folder once; Find screens the path's parts, resolves links and compares
 * the result with that folder, then looks for a compressed twin the client accepts. Each refusal,
 * from a malformed path to a missing file, gives the same empty result.
 */
#include "server/WebFiles.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <utility>

namespace zintor::server {

namespace {

constexpr std::array<std::pair<const char*, const char*>, 14> kTypes = {{
    {".html", "text/html; charset=utf-8"},
    {".js", "text/javascript; charset=utf-8"},
    {".mjs", "text/javascript; charset=utf-8"},
    {".css", "text/css; charset=utf-8"},
    {".json", "application/json"},
    {".webmanifest", "application/manifest+json"},
    {".wasm", "application/wasm"},
    {".data", "application/octet-stream"},
    {".png", "image/png"},
    {".svg", "image/svg+xml"},
    {".ico", "image/vnd.microsoft.icon"},
    {".ttf", "font/ttf"},
    {".txt", "text/plain; charset=utf-8"},
    {".jpg", "image/jpeg"},
}};

bool Accepts(const std::string& acceptEncoding, const std::string& coding) {
    size_t at = 0;
    // Matches whole names only: "gzip" inside "x-gzip" fails on the dash before it, and the search
    // goes on behind it.
    while ((at = acceptEncoding.find(coding, at)) != std::string::npos) {
        bool startOk = at == 0 || acceptEncoding[at - 1] == ' ' || acceptEncoding[at - 1] == ',';
        size_t end = at + coding.size();
        bool endOk = end == acceptEncoding.size() || acceptEncoding[end] == ',' ||
                     acceptEncoding[end] == ';' || acceptEncoding[end] == ' ';
        if (startOk && endOk) {
            // "br;q=0" refuses it; any other weight accepts it.
            if (acceptEncoding.compare(end, 3, ";q=") == 0) {
                return std::strtod(acceptEncoding.c_str() + end + 3, nullptr) > 0;
            }
            return true;
        }
        at = end;
    }
    return false;
}

} // namespace

WebFiles::WebFiles(const std::filesystem::path& folder) {
    std::error_code ec;
    // Resolved here because Find compares resolved paths with it. On failure it becomes empty, and
    // Find then finds nothing.
    this->folder = std::filesystem::canonical(folder, ec);
}

std::string WebFiles::TypeOf(const std::filesystem::path& path) {
    std::string extension = path.extension().string();
    // The table is in lower case, so "LOGO.PNG" still becomes image/png. The unsigned char keeps
    // bytes above 127 from reaching tolower as negative numbers.
    std::transform(extension.begin(), extension.end(), extension.begin(),
                   [](unsigned char c) { return char(std::tolower(c)); });
    for (const auto& [ext, type] : kTypes) {
        if (extension == ext) {
            return type;
        }
    }
    return "application/octet-stream";
}

std::optional<WebFiles::File> WebFiles::Find(const std::string& requestPath,
                                             const std::string& acceptEncoding) const {
    if (folder.empty() || requestPath.empty() || requestPath.front() != '/' || requestPath.size() > 1024) {
        return std::nullopt;
    }
    std::string relative = requestPath == "/" ? "index.html" : requestPath.substr(1);
    for (const auto& part : std::filesystem::path(relative)) {
        std::string name = part.string();
        // An empty part comes from a trailing slash; the leading dot covers "..", "." and hidden
        // names at once.
        if (name.empty() || name.front() == '.' || name.find('\0') != std::string::npos ||
            name.find('\\') != std::string::npos) {
            return std::nullopt;
        }
    }
    std::error_code ec;
    auto inside = [&](const std::filesystem::path& candidate) -> std::optional<std::filesystem::path> {
        std::filesystem::path real = std::filesystem::canonical(candidate, ec);
        if (ec || !std::filesystem::is_regular_file(real, ec)) {
            return std::nullopt;
        }
        auto [end, rest] = std::mismatch(folder.begin(), folder.end(), real.begin(), real.end());
        if (end != folder.end()) {
            return std::nullopt;
        }
        return real;
    };
    // A path that starts with two slashes leaves relative absolute, and the join then discards the
    // folder; the check in inside turns such a result down.
    std::filesystem::path wanted = folder / relative;
    std::optional<std::filesystem::path> plain = inside(wanted);
    if (!plain) {
        return std::nullopt;
    }
    // The type comes from the name asked for, not from the resolved link or the twin, whose .br or
    // .gz has no entry in the table.
    File file{*plain, TypeOf(wanted), ""};
    // br is tried first, so it wins over gzip when both are accepted, whatever their weights.
    for (const auto& [coding, suffix] : {std::pair{"br", ".br"}, std::pair{"gzip", ".gz"}}) {
        if (Accepts(acceptEncoding, coding)) {
            std::filesystem::path twin = wanted;
            // Appends to the name without a separator: app.js becomes app.js.br.
            twin += suffix;
            // A twin passes the same check as the file itself; when it is missing or leads
            // outside, the next coding is tried, and at last the plain file is served.
            if (std::optional<std::filesystem::path> packed = inside(twin)) {
                file.path = *packed;
                file.encoding = coding;
                break;
            }
        }
    }
    return file;
}

} // namespace zintor::server
