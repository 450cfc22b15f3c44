#pragma once

#include <string>

namespace zintor {

class Engine;
class SdlApp;

/// What the browser page's tests read about the running game, as JSON text, so that they can tap in
/// time and check what a player sees however slow the page's frames are. It only looks: nothing in the
/// game changes when it is read. Builds on every platform; only the browser build exports it to the page.
class WebProbe {
public:
    /// window: the driver that draws the frames, or null when there is none (its figures then read 0).
    WebProbe(Engine& engine, const SdlApp* window) : engine(engine), window(window) {}

    /// The scene, the score texts, the menu's play and the end panel's restart button (where they were
    /// drawn), the sliding segment, the drawable height and frames run, the dialog on screen and the saves
    /// the browser's storage has not confirmed yet.
    std::string State() const;
    /// One interface object by name: whether it is active, how opaque (a faded-out panel stays active
    /// but takes no touches), where it was drawn, its text (or its first child's, for a button's label)
    /// and, for a toggle, whether it is on; "null" when the scene has none.
    std::string Object(const std::string& name) const;

private:
    Engine& engine;
    const SdlApp* window;
};

} // namespace zintor
