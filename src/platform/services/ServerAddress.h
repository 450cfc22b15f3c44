#pragma once

#include <optional>
#include <string>

namespace zintor {

/// Where a web service answers: "http://host:port" or "https://host", with an optional path prefix that
/// every request's path follows. Empty origin: the page's own (in a browser).
struct ServerAddress {
    /// "http://127.0.0.1:8090", without a trailing slash; empty for the page's own origin.
    std::string origin;
    /// "" or "/zintor": put in front of every request's path.
    std::string prefix;

    /// A full address ("http://127.0.0.1:8090", "https://example.org/zintor/"), checked: only http and
    /// https, a host of letters, digits, dots, dashes (or an IPv6 literal in brackets), an optional port
    /// of 1 to 65535, a path of plain characters, no user, query or fragment. Nothing, with why in error,
    /// for anything else.
    static std::optional<ServerAddress> Parse(const std::string& text, std::string& error);
    /// The page's own origin (a browser build served by the server).
    static ServerAddress SameOrigin() { return {}; }
    std::string Url() const { return origin + prefix; }
};

} // namespace zintor
