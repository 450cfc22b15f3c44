#pragma once

#include "platform/core/BackgroundTask.h"

#include <memory>
#include <string>

namespace zintor {

class FontFace;
class Log;
struct GameContent;
struct StoragePaths;
struct UISettings;

/// What the game's start makes that needs neither the engine nor the window: the interface fonts, found
/// among the shipped files, read and checked, and the shared content (meshes, collision meshes, the
/// interface's pictures), whose sounds begin composing on a worker of their own. A windowed start makes
/// them on a worker thread while SDL and the GL context open, so that the two overlap; the wiring then
/// takes them in place of making its own. Without threads (the web build) they are made in the
/// constructor, on the calling thread.
class StartupAssets {
public:
    /// Starts making them: on a worker thread when threaded (and a thread can be had), else here. log
    /// receives how long the sounds took to compose and must outlive the content (the engine's does).
    StartupAssets(const StoragePaths& paths, Log& log, bool threaded = BackgroundTask::kThreadsAvailable);
    /// Waits for the work first, when nobody took it.
    ~StartupAssets();
    StartupAssets(const StartupAssets&) = delete;
    StartupAssets& operator=(const StartupAssets&) = delete;

    /// Waits until they are made and hands the fonts to ui; false, with the reason in error, when a font
    /// is missing or cannot be read (then there is no content either).
    bool TakeFonts(UISettings& ui, std::string& error);
    /// The content; null until TakeFonts has succeeded.
    std::shared_ptr<GameContent> Content() const;

    /// Finds the interface fonts among the shipped files and names them in ui; false, with a message
    /// saying which is missing and where it was looked for.
    static bool FindFonts(const StoragePaths& paths, UISettings& ui, std::string& error);

private:
    bool Make(const StoragePaths& paths, Log& log, std::string& error);

    std::shared_ptr<const FontFace> regularFont;
    std::shared_ptr<const FontFace> boldFont;
    std::shared_ptr<GameContent> content;
    std::unique_ptr<UISettings> found;
    bool taken = false;
    BackgroundTask task; // last: the fields above exist before its work starts
};

} // namespace zintor
