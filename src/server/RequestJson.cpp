/*
 * Turns a request body into a JSON value in two steps: a flat scan that bounds the nesting, then
 * the parse, which runs only when the scan passes.
 */
#include "server/RequestJson.h"

namespace zintor::server {

namespace {

// Counts brackets outside strings only, and skips the character after a backslash so that an
// escaped quote does not end the string. With maxDepth 16, the 17th bracket open at once fails.
bool ShallowEnough(std::string_view text, int maxDepth) {
    int depth = 0;
    bool inString = false;
    bool escaped = false;
    for (char c : text) {
        if (inString) {
            if (escaped) {
                escaped = false;
            } else if (c == '\\') {
                escaped = true;
            } else if (c == '"') {
                inString = false;
            }
        } else if (c == '"') {
            inString = true;
        } else if (c == '[' || c == '{') {
            if (++depth > maxDepth) {
                return false;
            }
        } else if (c == ']' || c == '}') {
            --depth;
        }
    }
    return true;
}

} // namespace

std::optional<nlohmann::json> RequestJson::Parse(std::string_view text, std::string& error) {
    if (!ShallowEnough(text, kMaxDepth)) {
        error = "nested more than " + std::to_string(kMaxDepth) + " deep";
        return std::nullopt;
    }
    // The false turns exceptions off: bad text gives a discarded value instead.
    nlohmann::json doc = nlohmann::json::parse(text, nullptr, false);
    if (doc.is_discarded()) {
        error = "not JSON";
        return std::nullopt;
    }
    return doc;
}

} // namespace zintor::server
