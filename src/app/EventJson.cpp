/*
 * Turns a game event into a fixed name and a JSON object by visiting the variant and letting
 * overload resolution pick the function for the kind it holds. Name and Fields are separate visits
 * over two overload sets, so a caller puts the two halves together itself. Nothing is stored
 * between calls.
 */
#include "app/EventJson.h"

#include "rules/GameNames.h"

namespace zintor {

namespace {

using namespace GameEvents;
using nlohmann::json;

// One overload per event kind: its trace name and its fields.
const char* NameOf(const SceneLoaded&) {
    return "sceneLoaded";
}
const char* NameOf(const SegmentEnabled&) {
    return "segmentEnabled";
}
const char* NameOf(const Placed&) {
    return "placed";
}
const char* NameOf(const BallDropped&) {
    return "ballDropped";
}
const char* NameOf(const ScoreVolumeLeft&) {
    return "scoreVolumeLeft";
}
const char* NameOf(const GameOver&) {
    return "gameOver";
}
const char* NameOf(const EndPanelShown&) {
    return "endPanelShown";
}
// The name is not always the type's: this one is "continue", not "continued".
const char* NameOf(const Continued&) {
    return "continue";
}
const char* NameOf(const SlowdownStarted&) {
    return "slowdownStart";
}
const char* NameOf(const SlowdownExtended&) {
    return "slowdownExtended";
}
const char* NameOf(const SlowdownEnded&) {
    return "slowdownEnd";
}
const char* NameOf(const RemovalOffered&) {
    return "removalOffered";
}
const char* NameOf(const RemovalUsed&) {
    return "removalUsed";
}
const char* NameOf(const Shared&) {
    return "shared";
}
const char* NameOf(const ShareFailed&) {
    return "shareFailed";
}
const char* NameOf(const EffectPlayed&) {
    return "effect";
}

json FieldsOf(const SceneLoaded& e) {
    return {{"name", e.name}};
}
json FieldsOf(const SegmentEnabled& e) {
    // A braced list of pairs that each start with a string becomes an object; tubeScale's three
    // bare numbers become an array.
    return {{"tag", e.tag},
            {"name", e.name},
            {"score", e.score},
            {"speed", e.speed},
            {"offset", e.offset},
            {"tubeScale", {e.tubeScale.x, e.tubeScale.y, e.tubeScale.z}},
            {"pitchTarget", e.pitchTarget},
            {"setTimescale", e.setTimescale}};
}
// Keys are kept sorted, not in the order written: this dumps as dx, good, perfect, result, score,
// tag.
json FieldsOf(const Placed& e) {
    return {{"tag", e.tag},     {"dx", e.dx},     {"result", EventJson::JudgementName(e.judgement)},
            {"score", e.score}, {"good", e.good}, {"perfect", e.perfect}};
}
json FieldsOf(const ScoreVolumeLeft& e) {
    return {{"score", e.score}};
}
json FieldsOf(const GameOver& e) {
    return {{"endType", e.endType}, {"score", e.score}, {"highScore", e.highScore}};
}
json FieldsOf(const SlowdownStarted& e) {
    return {{"duration", e.duration}};
}
json FieldsOf(const SlowdownExtended& e) {
    return {{"duration", e.duration}};
}
json FieldsOf(const RemovalUsed& e) {
    return {{"taken", e.taken}};
}
json FieldsOf(const EffectPlayed& e) {
    // The enumerator's number is written, so renumbering the effects changes the output.
    return {{"index", static_cast<int>(e.effect)}};
}
/// The kinds without fields.
template <class Event> json FieldsOf(const Event&) {
    // An exact overload above wins over this template. A new kind with fields but no overload
    // compiles and loses them silently, while one without a NameOf does not compile.
    return json::object();
}

} // namespace

const char* EventJson::Name(const GameEvent& event) {
    return std::visit([](const auto& e) { return NameOf(e); }, event);
}

json EventJson::Fields(const GameEvent& event) {
    return std::visit([](const auto& e) { return FieldsOf(e); }, event);
}

const char* EventJson::JudgementName(Judgement judgement) {
    switch (judgement) {
    case Judgement::Perfect:
        return GameNames::kPerfectText;
    case Judgement::Good:
        return GameNames::kGoodText;
    case Judgement::Miss:
        break;
    }
    // Miss leaves the switch to get here, as would a value outside the enumerators.
    return "miss";
}

} // namespace zintor
