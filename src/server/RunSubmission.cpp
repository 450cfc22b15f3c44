/*
 * Turns the body of a run submission into a RunSubmission, or into an HTTP status, error code and
 * message. Parse checks one member at a time and stops at the first that fails, so the caller
 * hears of one problem. The sizes are limited here, but the recording stays packed: only its
 * base64 is undone, and its contents are left for the verifier.
 */
#include "server/RunSubmission.h"

#include "server/Base64.h"

namespace zintor::server {

std::optional<RunSubmission> RunSubmission::Parse(const nlohmann::json& body, int& status, std::string& code,
                                                  std::string& message) {
    // The nullopt it returns becomes Parse's empty result, so a refusal fills the three out
    // parameters and leaves in one step.
    auto fail = [&](int s, const char* c, const std::string& m) {
        status = s;
        code = c;
        message = m;
        return std::nullopt;
    };
    if (!body.is_object()) {
        return fail(400, "bad_json", "the body must be a JSON object");
    }
    RunSubmission run;
    if (auto t = body.find("ticket"); t != body.end() && !t->is_null()) {
        if (!t->is_string() || t->get_ref<const std::string&>().size() > 64) {
            return fail(400, "bad_field", "ticket must be a ticket id or null");
        }
        run.ticket = t->get<std::string>();
    }
    auto build = body.find("build");
    if (build == body.end() || !build->is_string() || build->get_ref<const std::string&>().empty() ||
        build->get_ref<const std::string&>().size() > kMaxBuildId) {
        return fail(400, "bad_field", "build must be the game build's id");
    }
    run.build = build->get<std::string>();
    auto line = body.find("line");
    if (line == body.end() || !line->is_object() || !line->contains("score") ||
        !(*line)["score"].is_number_integer()) {
        return fail(400, "bad_field", "line must be the run's line, with its score");
    }
    // Measured after dump, so spaces in the client's JSON do not count towards kMaxLine.
    run.line = line->dump();
    if (run.line.size() > kMaxLine) {
        return fail(400, "bad_field", "line is too long for a run line");
    }
    if (auto sent = body.find("sentAfterEnd"); sent != body.end()) {
        if (!sent->is_number() || !(sent->get<double>() >= 0) || sent->get<double>() > 1e9) {
            return fail(400, "bad_field", "sentAfterEnd must be seconds, 0 or more");
        }
        run.sentAfterEnd = sent->get<double>();
    }
    auto record = body.find("record");
    if (record == body.end() || !record->is_string()) {
        return fail(400, "bad_field", "record must be the gzip'd recording in base64");
    }
    const std::string& text = record->get_ref<const std::string&>();
    // Refuses an oversized text before decoding it: 1048576 bytes need 349526 groups of 4, which
    // is 1398104 characters.
    if (text.size() > (kMaxPackedRecord + 2) / 3 * 4) {
        return fail(413, "too_large", "the recording is over 1 MiB packed");
    }
    std::optional<std::string> bytes = Base64::Decode(text);
    if (!bytes) {
        return fail(400, "bad_field", "record is not base64");
    }
    // Still needed: 349526 full groups decode to 1048578 bytes, two over the limit.
    if (bytes->size() > kMaxPackedRecord) {
        return fail(413, "too_large", "the recording is over 1 MiB packed");
    }
    if (bytes->size() < 2 || static_cast<unsigned char>((*bytes)[0]) != 0x1f ||
        static_cast<unsigned char>((*bytes)[1]) != 0x8b) {
        return fail(400, "bad_field", "record is not gzip");
    }
    run.record = std::move(*bytes);
    return run;
}

} // namespace zintor::server
