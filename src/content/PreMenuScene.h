#pragma once

#include "run/GameNames.h"

namespace zintor {

class Engine;
struct GameContent;

/// The first scene: the objects that live for the whole process (settings store, music player, scene
/// loader with its transition) and the start-up component that hands over to the next scene.
struct PreMenuScene {
    /// The scene the start-up component asks for (the main menu, once there is one).
    static constexpr const char* kSceneToLoad = GameNames::kGameScene;
    static void Build(Engine& engine, const GameContent& content);
};

} // namespace zintor
