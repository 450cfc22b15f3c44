#include "app/Options.h"
#include "platform/app/HeadlessApp.h"
#include "platform/core/Engine.h"
#include "platform/core/Screen.h"
#include "platform/storage/StoragePaths.h"
#include "platform/ui/SimulatedDevice.h"

#include <cstdio>
#include <string>
#include <vector>

using namespace zintor;

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    std::string error;
    std::optional<Options> options = Options::Parse(args, error);
    if (!options) {
        std::fprintf(stderr, "zintor: %s\n\n%s", error.c_str(), Options::Usage().c_str());
        return 2;
    }
    if (options->help) {
        std::fputs(Options::Usage().c_str(), stdout);
        return 0;
    }
    if (options->version) {
        std::printf("zintor %s\n", ZINTOR_VERSION);
        return 0;
    }

    StoragePaths paths = StoragePaths::ForUser("zintor", options->dataDir);
    if (!paths.CreateFolders(&error)) {
        std::fprintf(stderr, "zintor: %s\n", error.c_str());
        return 1;
    }

    Engine engine(EngineSettings{options->seed});
    engine.GetLog().SetFile(paths.dataFolder / "zintor.log");
    Screen* screen = engine.GetSystem<Screen>();
    if (!screen) {
        screen = engine.AddSystem(std::make_unique<Screen>(540, 960));
    }
    if (!SimulatedDevice::Apply(options->device, *screen, error)) {
        std::fprintf(stderr, "zintor: %s\n", error.c_str());
        return 2;
    }
    // The game's scenes take this place as they are built; until then the driver runs an empty one.
    engine.RegisterScene("PreMenu", [](Engine&) {});
    engine.LoadScene("PreMenu");

    if (!options->headless) {
        std::fprintf(stderr, "zintor: the windowed game is not built yet; run with --headless\n");
        return 1;
    }
    HeadlessApp app(engine, HeadlessSettings{1.0f / 60.0f, options->frames, false});
    return app.Run();
}
