#pragma once

#include "content/InterfacePictures.h"
#include "content/SoundBank.h"
#include "content/TubeMeshBuilder.h"
#include "platform/core/Colour.h"
#include "settings/Languages.h"
#include "settings/SettingsTable.h"

#include <array>
#include <memory>
#include <vector>

namespace zintor {

class CollisionMesh;
class Engine;
class Material;
class Mesh;
struct OverlayTexture;

/// The game's shared assets, made once at start-up: meshes, collision meshes, the shared materials, the
/// colour ranges and the sounds. Scenes and templates built from it share these objects.
struct GameContent {
    /// Indexed by TubeShape: straight, bend, dip.
    std::array<std::shared_ptr<const Mesh>, kTubeShapeCount> tubeMeshes;
    std::array<std::shared_ptr<const CollisionMesh>, kTubeShapeCount> tubeCollision;
    /// The slide's centre marker, by TubeShape, and what it is drawn with.
    std::array<std::shared_ptr<const Mesh>, kTubeShapeCount> centreMarkerMeshes;
    std::shared_ptr<Material> centreMarkerMat;
    std::shared_ptr<const Mesh> ballMesh;
    /// The pickups' gems, one shape each (PickupMeshBuilder): they differ by more than colour.
    std::shared_ptr<const Mesh> slowdownPickupMesh;
    std::shared_ptr<const Mesh> removalPickupMesh;
    /// tubeMat: the plain segments; tubeMat2: the pickup segments. Both glow in the track colour.
    std::shared_ptr<Material> tubeMat;
    std::shared_ptr<Material> tubeMat2;
    std::shared_ptr<Material> ballMat;
    std::shared_ptr<Material> removalPickupMat;
    std::shared_ptr<Material> slowdownPickupMat;
    /// The languages the settings offer, the default first.
    LanguageTable languages = Languages::kShipped;
    /// The settings the settings panels offer, in their order.
    SettingTable settingRows = Settings::kShipped;
    /// Swatch "1" first.
    std::vector<Colour> ballColourRange;
    std::vector<Colour> pathColourRange;
    SoundBank sounds;
    /// The marker ring drawn around the chosen colour swatch.
    std::shared_ptr<const OverlayTexture> swatchRing;
    /// The slow-down timer's draining ring and its hourglass, the track removal's scissors, and the tap
    /// hint's pointing hand.
    std::shared_ptr<const OverlayTexture> timerRing;
    std::shared_ptr<const OverlayTexture> hourglassIcon;
    std::shared_ptr<const OverlayTexture> scissorsIcon;
    std::shared_ptr<const OverlayTexture> handIcon;

    /// pictures: InterfacePictures::Mode::Blank for a game that nobody sees.
    static std::shared_ptr<GameContent>
    Create(SoundBank sounds, InterfacePictures::Mode pictures = InterfacePictures::Mode::Draw);
    /// Registers the track pieces and the scenes "PreMenu", "MainMenu" and "Game" on the engine.
    static void Register(Engine& engine, const std::shared_ptr<GameContent>& content);
};

} // namespace zintor
