// What a client sends the server: the first byte picks the parser, the rest is its input. Whatever it
// holds, parsing never crashes, refuses with a reason, or gives values that keep their own rules.
#include "server/Base64.h"
#include "server/Gzip.h"
#include "server/RequestJson.h"
#include "server/RunRecord.h"
#include "server/RunSubmission.h"

#include <cstdlib>

using namespace zintor::server;

namespace {

// Two stages, text to JSON and JSON to a submission; the second sees only what the first accepted.
void RequestBody(std::string_view text) {
    std::string error;
    std::optional<nlohmann::json> body = RequestJson::Parse(text, error);
    if (!body) {
        if (error.empty()) {
            std::abort();
        }
        return;
    }
    int status = 0;
    std::string code, message;
    std::optional<RunSubmission> run = RunSubmission::Parse(*body, status, code, message);
    // status starts at 0 and code empty, so a refusal that leaves either unset aborts here.
    if (!run && (status < 400 || status > 499 || code.empty())) {
        std::abort();
    }
    if (run && (run->record.size() > RunSubmission::kMaxPackedRecord || run->build.empty())) {
        std::abort();
    }
}

void Recording(std::string_view text) {
    std::string error;
    std::optional<RunRecord> record = RunRecord::Read(text, error);
    if (!record) {
        if (error.empty()) {
            std::abort();
        }
        return;
    }
    // An input at the frame count itself passes: with 10 frames, 10 is accepted and 11 aborts.
    if (record->lastInputFrame > record->frames || record->shortestFrame > record->longestFrame ||
        record->frameSeconds < 0) {
        std::abort();
    }
}

void Packed(std::string_view text) {
    std::optional<std::string> bytes = Base64::Decode(text);
    // Only the exact text that Encode would write may decode. "QR==" differs from "QQ==" in unused
    // bits alone, so a decoder that took it would give "A", which encodes back as "QQ==".
    if (bytes && Base64::Encode(*bytes) != text) {
        std::abort();
    }
    std::string error;
    // Takes the input itself, not the decoded bytes, so inflating does not depend on valid Base64.
    std::optional<std::string> unpacked = Gzip::Inflate(text, 1 << 20, error);
    if (unpacked && unpacked->size() > (1 << 20)) {
        std::abort();
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) {
        return 0;
    }
    std::string_view text(reinterpret_cast<const char*>(data) + 1, size - 1);
    // The remainder gives every first byte a parser: 3 picks RequestBody, 4 Recording and 5
    // Packed.
    switch (data[0] % 3) {
    case 0:
        RequestBody(text);
        break;
    case 1:
        Recording(text);
        break;
    default:
        Packed(text);
        break;
    }
    return 0;
}
