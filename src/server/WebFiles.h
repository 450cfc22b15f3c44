#pragma once

#include <filesystem>
#include <optional>
#include <string>

namespace zintor::server {

/// The web build's files, served on the server's own origin (--web DIR): a request path is mapped into
/// the folder and only to a regular file inside it (no "..", no hidden names, links resolved and kept
/// inside); the type comes from the name; where the client accepts it and a precompressed twin lies
/// beside the file (NAME.br, NAME.gz), the twin is served with its Content-Encoding.
class WebFiles {
public:
    explicit WebFiles(const std::filesystem::path& folder);

    struct File {
        std::filesystem::path path;
        std::string type;
        /// "br", "gzip" or empty.
        std::string encoding;
    };
    /// The file for a request path ("/" is "/index.html"), or nothing.
    std::optional<File> Find(const std::string& requestPath, const std::string& acceptEncoding) const;
    static std::string TypeOf(const std::filesystem::path& path);

private:
    std::filesystem::path folder;
};

} // namespace zintor::server
