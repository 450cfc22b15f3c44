/*
 * Splits a server address into origin and path prefix, checking every character on the way. Parse
 * takes off the scheme, cuts the rest at the first slash, leaves host and port to ValidAuthority
 * and checks the path itself. The first check that fails puts its reason in error and ends the
 * parse with nothing. Queries and fragments need no test of their own, because ? and # are in none
 * of the permitted character sets.
 */
#include "platform/services/ServerAddress.h"

#include <cctype>

namespace zintor {

namespace {
bool HostCharacter(char c) {
    // The cast matters: passing a negative char to isalnum is undefined behaviour.
    return std::isalnum(static_cast<unsigned char>(c)) || c == '.' || c == '-';
}

bool PathCharacter(char c) {
    return std::isalnum(static_cast<unsigned char>(c)) || c == '/' || c == '-' || c == '_' || c == '.' ||
           c == '~';
}

std::optional<ServerAddress> Refuse(std::string& error, const std::string& why) {
    error = why;
    return std::nullopt;
}

/// "host", "host:port" or "[v6]:port": whether it is well formed.
bool ValidAuthority(const std::string& authority, std::string& error) {
    // Index of the colon before the port, or npos when there is no port.
    size_t portAt = std::string::npos;
    // Brackets keep an IPv6 address's own colons apart from the port's: in "[::1]:8090" the
    // bracket closes at 4 and the port's colon is at 5.
    if (!authority.empty() && authority.front() == '[') {
        size_t close = authority.find(']');
        if (close == std::string::npos || close == 1) {
            error = "a bracketed host needs its closing ]";
            return false;
        }
        for (size_t i = 1; i < close; ++i) {
            char c = authority[i];
            if (!std::isxdigit(static_cast<unsigned char>(c)) && c != ':' && c != '.') {
                error = "the bracketed host is not an IPv6 address";
                return false;
            }
        }
        if (close + 1 < authority.size()) {
            if (authority[close + 1] != ':') {
                error = "only a port may follow the host";
                return false;
            }
            portAt = close + 1;
        }
    } else {
        // The first colon ends the host, so an unbracketed "::1" is refused for its empty host.
        portAt = authority.find(':');
        std::string host = authority.substr(0, portAt);
        if (host.empty()) {
            error = "the address has no host";
            return false;
        }
        for (char c : host) {
            if (!HostCharacter(c)) {
                error = "the host may hold only letters, digits, dots and dashes";
                return false;
            }
        }
    }
    if (portAt == std::string::npos) {
        return true;
    }
    std::string port = authority.substr(portAt + 1);
    // Length and digits are tested first, so stol cannot throw; "70000" gets past both and fails
    // on the range.
    if (port.empty() || port.size() > 5 || port.find_first_not_of("0123456789") != std::string::npos ||
        std::stol(port) < 1 || std::stol(port) > 65535) {
        error = "the port must be a number from 1 to 65535";
        return false;
    }
    return true;
}
} // namespace

std::optional<ServerAddress> ServerAddress::Parse(const std::string& text, std::string& error) {
    std::string scheme;
    if (text.rfind("http://", 0) == 0) {
        scheme = "http://";
    } else if (text.rfind("https://", 0) == 0) {
        scheme = "https://";
    } else {
        return Refuse(error, "the server address must begin with http:// or https://");
    }
    std::string rest = text.substr(scheme.size());
    size_t slash = rest.find('/');
    std::string authority = rest.substr(0, slash);
    std::string path = slash == std::string::npos ? "" : rest.substr(slash);
    // The host and port checks would refuse @ as well; testing it here gives a clearer reason.
    if (authority.find('@') != std::string::npos) {
        return Refuse(error, "the server address may not hold a user name");
    }
    if (!ValidAuthority(authority, error)) {
        return std::nullopt;
    }
    for (char c : path) {
        if (!PathCharacter(c)) {
            return Refuse(error, "the server address's path may hold only letters, digits and / - _ . ~");
        }
    }
    // A plain substring search, so "/a..b" is refused too.
    if (path.find("..") != std::string::npos || path.find("//") != std::string::npos) {
        return Refuse(error, "the server address's path may not hold .. or //");
    }
    // "/zintor/" becomes "/zintor" and "/" becomes empty, so a request path that starts with a
    // slash can follow directly.
    while (!path.empty() && path.back() == '/') {
        path.pop_back();
    }
    return ServerAddress{scheme + authority, path};
}

} // namespace zintor
