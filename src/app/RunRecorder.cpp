/*
 * Records one run of a signed-in player as replay lines and queues them with the run's result for
 * the online services. Begin writes the start line, Present adds the lines of the frames after it,
 * and Submit hands everything over. Finish only stores the result while the current frame is still
 * unwritten, so that Present can add that frame first. SettingsOf collects the settings a
 * recording carries, and Apply puts them back into the stores.
 */
#include "app/RunRecorder.h"

#include "platform/core/Engine.h"
#include "platform/core/Screen.h"
#include "platform/input/Input.h"
#include "platform/services/OnlineGameServices.h"
#include "platform/storage/KeyValueStore.h"
#include "rules/GameNames.h"
#include "settings/OptionsStore.h"
#include "settings/SettingsTable.h"

namespace zintor {

namespace {
/// The store that keeps the row's setting.
KeyValueStore* StoreOf(Engine& engine, const SettingRow& row) {
    // Null when the service is not there, which callers must test for.
    if (row.file == SettingFile::Options) {
        OptionsStore* options = engine.GetService<OptionsStore>();
        return options ? &options->Values() : nullptr;
    }
    return engine.GetService<KeyValueStore>();
}
} // namespace

RunRecorder::RunRecorder(Engine& engine, OnlineGameServices& services, std::string device, int maxSegments)
    : engine(engine), services(services), device(std::move(device)), maxSegments(maxSegments) {}

// Takes only keys the stores hold, so a setting left at its default is absent from the record.
ReplayFile::RunSettings RunRecorder::SettingsOf(Engine& engine) {
    ReplayFile::RunSettings settings;
    for (const SettingRow& row : Settings::kShipped) {
        if (const KeyValueStore* store = StoreOf(engine, row); store && store->HasKey(row.key)) {
            settings.numbers[row.key] = store->GetInt(row.key, row.defaultValue);
        }
    }
    if (const KeyValueStore* store = engine.GetService<KeyValueStore>();
        store && store->HasKey(GameNames::kLanguageSetKey)) {
        settings.texts[GameNames::kLanguageSetKey] = store->GetString(GameNames::kLanguageSetKey);
    }
    return settings;
}

// A setting the record does not name keeps the value its store has.
void RunRecorder::Apply(const ReplayFile::RunSettings& settings, Engine& engine) {
    // Only the game's own settings: a record names no other key of a store.
    for (const SettingRow& row : Settings::kShipped) {
        KeyValueStore* store = StoreOf(engine, row);
        if (auto number = settings.numbers.find(row.key); store && number != settings.numbers.end()) {
            store->SetInt(row.key, number->second);
        }
    }
    auto language = settings.texts.find(GameNames::kLanguageSetKey);
    if (KeyValueStore* store = engine.GetService<KeyValueStore>();
        store && language != settings.texts.end()) {
        store->SetString(GameNames::kLanguageSetKey, language->second);
    }
}

void RunRecorder::Begin(const RunStart::Seed& seed) {
    // A run of nobody's is nobody's to send; one left unfinished is dropped for the new one.
    recording = services.IsSignedIn();
    if (!recording) {
        return;
    }
    ticket = seed.ticket;
    if (!ticket.empty()) {
        services.StartTicket(ticket);
    }
    const Screen* display = engine.GetSystem<Screen>();
    screen = display ? ReplayFile::ScreenSize{display->Width(), display->Height()} : ReplayFile::ScreenSize{};
    record = ReplayFile::StartLine(seed.seed, screen, device, maxSegments, SettingsOf(engine));
    // Present takes a filled line as a finished run, so an old one would send the new run off
    // after its first frame.
    line.clear();
    // The current frame counts as number 0 and is not recorded: begun at frame 500, the run has
    // frame 501 as its frame 1.
    startFrame = writtenUpTo = engine.GetTime().FrameCount();
}

// runLine must not be empty, since Present reads an empty line as a run still going on.
void RunRecorder::Finish(const std::string& runLine) {
    if (!recording) {
        return;
    }
    line = runLine;
    // A run that ends as a scene is loaded ends after its frame was written; one that ends in play
    // waits for its frame.
    if (writtenUpTo == engine.GetTime().FrameCount()) {
        Submit();
    }
}

void RunRecorder::Present(Engine&) {
    const Screen* display = engine.GetSystem<Screen>();
    const Input* input = engine.GetSystem<Input>();
    uint64_t frame = engine.GetTime().FrameCount();
    // The last test keeps a frame from being written twice.
    if (!recording || !display || !input || frame == writtenUpTo) {
        return;
    }
    ReplayFile::ScreenSize now{display->Width(), display->Height()};
    record += ReplayFile::RecordedFrame(frame - startFrame, engine.GetTime().RealFrameTime(), now,
                                        !(now == screen), input->TakenThisFrame());
    // The size last written, against which the next frame is compared.
    screen = now;
    writtenUpTo = frame;
    if (!line.empty()) {
        Submit();
    }
}

void RunRecorder::Submit() {
    // From here on Finish and Present do nothing until the next Begin.
    recording = false;
    services.QueueRun({ticket, line, record});
    record.clear();
    // clear alone may keep the memory of a long record; this asks for it to be given back.
    record.shrink_to_fit();
}

} // namespace zintor
