#pragma once

#include <nlohmann/json.hpp>

#include <optional>
#include <string>
#include <string_view>

namespace zintor::server {

/// A request's JSON body: parsed only when it is nested at most kMaxDepth deep (checked before
/// parsing, so no body can make the parser or the value's destruction recurse deeply).
class RequestJson {
public:
    static constexpr int kMaxDepth = 16;
    /// The document, or nothing with the reason in error.
    static std::optional<nlohmann::json> Parse(std::string_view text, std::string& error);
};

} // namespace zintor::server
