#include "app/Options.h"
#include "content/GameAudio.h"
#include "platform/app/HeadlessApp.h"
#include "platform/app/SdlApp.h"
#include "platform/core/Engine.h"
#include "platform/core/Screen.h"
#include "platform/input/Input.h"
#include "platform/render/Camera.h"
#include "platform/render/RenderWorld.h"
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
    Screen* screen = engine.AddSystem(std::make_unique<Screen>(options->windowWidth, options->windowHeight));
    if (!SimulatedDevice::Apply(options->device, *screen, error)) {
        std::fprintf(stderr, "zintor: %s\n", error.c_str());
        return 2;
    }
    engine.AddSystem(std::make_unique<Input>());
    engine.AddSystem(std::make_unique<RenderWorld>());
    // The game's scenes take this place as they are built; until then an empty one with the background.
    engine.RegisterScene("PreMenu", [](Engine& e) {
        SceneObject* cameraObject = e.CreateObject("Main Camera");
        cameraObject->SetTag("MainCamera");
        Camera* camera = cameraObject->AddComponent<Camera>();
        camera->useGradient = true;
        camera->clearColour = Colour::FromBytes(18, 26, 82);
        camera->gradientBottom = Colour::FromBytes(74, 28, 102);
    });

    if (!GameAudio::Start(engine, options->headless, options->audioOut, error)) {
        std::fprintf(stderr, "zintor: %s\n", error.c_str());
        return 1;
    }

    if (options->headless) {
        engine.LoadScene("PreMenu");
        HeadlessApp app(engine, HeadlessSettings{1.0f / 60.0f, options->frames, false});
        return app.Run();
    }
    std::optional<SdlApp> app;
    try {
        app.emplace(engine, SdlSettings{options->windowWidth, options->windowHeight, options->fullscreen,
                                        true, "Zintor", options->frames, options->screenshot});
    } catch (const std::exception& e) {
        std::fprintf(stderr, "zintor: %s\n", e.what());
        return 1;
    }
    engine.LoadScene("PreMenu");
    return app->Run();
}
