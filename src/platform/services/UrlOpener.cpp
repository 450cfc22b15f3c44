/*
 * Checks an address, hands it to the derived class's OpenAllowed, and turns a refusal or failure
 * into a warning and false. Open runs IsAllowed first; OpenLocal takes a path, builds its address
 * with FileAddress and goes straight to OpenAllowed, since IsAllowed would refuse the file scheme.
 */
#include "platform/services/UrlOpener.h"

#include "platform/core/Log.h"

#include <algorithm>
#include <cctype>

namespace zintor {

namespace {
bool StartsWithNoCase(std::string_view text, std::string_view prefix) {
    // The length test must come first: std::equal reads as many characters of text as prefix has.
    return text.size() >= prefix.size() &&
           std::equal(prefix.begin(), prefix.end(), text.begin(), [](char a, char b) {
               return std::tolower(static_cast<unsigned char>(a)) ==
                      std::tolower(static_cast<unsigned char>(b));
           });
}
} // namespace

bool UrlOpener::IsAllowed(std::string_view url) {
    bool plain = std::none_of(url.begin(), url.end(), [](char c) {
        auto byte = static_cast<unsigned char>(c);
        return byte <= 0x20 || byte == 0x7f;
    });
    if (!plain) {
        return false;
    }
    for (std::string_view web : {"http://", "https://"}) {
        if (StartsWithNoCase(url, web)) {
            std::string_view rest = url.substr(web.size());
            return !rest.empty() && rest.front() != '/';
        }
    }
    // The bare "mailto:" opens a new mail to no one in particular: harmless, and what an empty contact
    // address gives.
    return StartsWithNoCase(url, "mailto:");
}

bool UrlOpener::Open(const std::string& url) {
    if (!IsAllowed(url)) {
        log.Warning("refused to open \"" + url + "\": only http, https and mailto addresses are opened");
        return false;
    }
    if (!OpenAllowed(url)) {
        log.Warning("the system could not open " + url);
        return false;
    }
    return true;
}

std::string UrlOpener::FileAddress(const std::filesystem::path& path) {
    static const char* kHex = "0123456789ABCDEF";
    std::string address = "file://";
    for (char c : std::filesystem::absolute(path).lexically_normal().string()) {
        auto byte = static_cast<unsigned char>(c);
        if (std::isalnum(byte) || c == '/' || c == '-' || c == '_' || c == '.' || c == '~') {
            address += c;
        } else {
            // The high half of the byte comes first: a space, 0x20, becomes %20, and a two-byte
            // UTF-8 character becomes two such groups.
            address += '%';
            address += kHex[byte >> 4];
            address += kHex[byte & 15];
        }
    }
    return address;
}

bool UrlOpener::OpenLocal(const std::filesystem::path& path) {
    std::string address = FileAddress(path);
    if (!OpenAllowed(address)) {
        log.Warning("the system could not open " + address);
        return false;
    }
    return true;
}

} // namespace zintor
