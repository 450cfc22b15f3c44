#pragma once

#include "rules/GameNames.h"

namespace zintor {

class Engine;
struct GameContent;

/// The first scene: the objects that live for the whole process (settings store, music player, the
/// table of texts, scene loader with its transition) and the start-up component that loads the chosen
/// language and hands over to the main menu.
struct PreMenuScene {
    static constexpr const char* kSceneToLoad = GameNames::kMainMenuScene;
    static void Build(Engine& engine, const GameContent& content);
};

} // namespace zintor
