/*
 * Runs Make through a background task that finds and loads the fonts, then creates the content.
 * TakeFonts waits for that task before it reads any result and, on success, sets the flag that
 * lets Content hand out the content.
 */
#include "app/StartupAssets.h"

#include "GameConfig.h"
#include "content/GameAudio.h"
#include "content/GameContent.h"
#include "platform/storage/StoragePaths.h"
#include "platform/ui/FontFace.h"
#include "platform/ui/UISystem.h"

namespace zintor {

// The task gets its own copy of paths but only a reference to log, so log must still exist while
// the work runs.
StartupAssets::StartupAssets(const StoragePaths& paths, Log& log, bool threaded)
    : task([this, paths, &log](std::string& error) { return Make(paths, log, error); }, threaded) {}

// Members are destroyed in reverse order, so the task goes first, while the fields its work fills
// still exist.
StartupAssets::~StartupAssets() = default;

bool StartupAssets::Make(const StoragePaths& paths, Log& log, std::string& error) {
    // Make fills this private copy, so the caller's settings stay untouched until TakeFonts
    // succeeds.
    found = std::make_unique<UISettings>();
    if (!FindFonts(paths, *found, error)) {
        return false;
    }
    // A missing or broken font throws, and the task keeps its message.
    regularFont = FontFace::Load(found->fontPath);
    boldFont = FontFace::Load(found->boldFontPath);
    content = GameContent::Create(GameAudio::Compose(log));
    return true;
}

bool StartupAssets::TakeFonts(UISettings& ui, std::string& error) {
    // Nothing Make writes may be read before this wait, as it may still be running on another
    // thread.
    task.Wait();
    if (!task.Succeeded()) {
        error = task.Error();
        return false;
    }
    ui.fontPath = found->fontPath;
    ui.boldFontPath = found->boldFontPath;
    ui.regularFont = regularFont;
    ui.boldFont = boldFont;
    taken = true;
    return true;
}

std::shared_ptr<GameContent> StartupAssets::Content() const {
    return taken ? content : nullptr;
}

bool StartupAssets::FindFonts(const StoragePaths& paths, UISettings& ui, std::string& error) {
    // Pairs each file name with the field its path goes into, so another font is one more pair.
    for (auto [name, path] :
         {std::pair{build::kFontFile, &ui.fontPath}, std::pair{build::kBoldFontFile, &ui.boldFontPath}}) {
        std::optional<std::filesystem::path> file = paths.FindShippedFile(name);
        if (!file) {
            error = std::string("cannot find the font ") + name + " in " + paths.DescribeShippedFolders() +
                    "; the game's shipped files are missing";
            return false;
        }
        *path = *file;
    }
    return true;
}

} // namespace zintor
