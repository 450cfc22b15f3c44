/*
 * Turns the bytes of a language file into a key-to-text table or a reason for refusing it. Parse
 * checks size, then nesting and syntax through ParseShallow, then the shape of each item, and
 * stops at the first fault. Failure starts from a fresh Parsed, so entries read before the fault
 * are not returned.
 */
#include "settings/LocalizationData.h"

#include <nlohmann/json.hpp>

namespace zintor {

namespace {

// The format's own depth: the file's object, its "items" array, an item object.
constexpr int kMaxDepth = 3;

LocalizationData::Parsed Failure(std::string reason) {
    LocalizationData::Parsed parsed;
    parsed.error = std::move(reason);
    return parsed;
}

/// Parses JSON, refusing anything nested deeper than maxDepth before it is built.
bool ParseShallow(std::string_view bytes, int maxDepth, nlohmann::json& document, std::string& error) {
    bool tooDeep = false;
    auto limit = [&](int depth, nlohmann::json::parse_event_t, nlohmann::json&) {
        // The root is reported at depth 0, an item at 2 and its "key" and "value" at 3; the
        // contents of an object inside an item come at 4 and set the flag, which then stays set.
        tooDeep = tooDeep || depth > maxDepth;
        return !tooDeep;
    };
    // The last argument turns exceptions off, so bad syntax gives a discarded document.
    document = nlohmann::json::parse(bytes.begin(), bytes.end(), limit, false);
    // Tested first, because refusing values in the callback can leave the document discarded too,
    // and the reason would then read "not JSON text".
    if (tooDeep) {
        error = "nested deeper than a language file is";
        return false;
    }
    if (document.is_discarded()) {
        error = "not JSON text";
        return false;
    }
    return true;
}

} // namespace

LocalizationData::Parsed LocalizationData::Parse(std::string_view bytes) {
    if (bytes.size() > kMaxFileBytes) {
        return Failure("larger than " + std::to_string(kMaxFileBytes) + " bytes");
    }
    nlohmann::json document;
    std::string error;
    if (!ParseShallow(bytes, kMaxDepth, document, error)) {
        return Failure(error);
    }
    if (!document.is_object() || !document.contains("items") || !document["items"].is_array()) {
        return Failure("no \"items\" array");
    }
    Parsed parsed;
    size_t index = 0;
    for (const nlohmann::json& item : document["items"]) {
        auto key = item.is_object() ? item.find("key") : item.end();
        auto value = item.is_object() ? item.find("value") : item.end();
        if (!item.is_object() || key == item.end() || value == item.end() || !key->is_string() ||
            !value->is_string()) {
            return Failure("item " + std::to_string(index) + " is not a \"key\"/\"value\" pair of strings");
        }
        // emplace keeps the first entry and reports false for a repeated key.
        if (!parsed.table.emplace(key->get<std::string>(), value->get<std::string>()).second) {
            return Failure("the key \"" + key->get<std::string>() + "\" appears twice");
        }
        ++index;
    }
    return parsed;
}

} // namespace zintor
