#include "content/GameContent.h"

#include "content/GameScene.h"
#include "content/InterfacePictures.h"
#include "content/MainMenuScene.h"
#include "content/PickupMeshBuilder.h"
#include "content/PreMenuScene.h"
#include "content/SphereMeshBuilder.h"
#include "content/TrackGeometry.h"
#include "content/TrackPieces.h"
#include "content/TubeMeshBuilder.h"
#include "platform/core/Engine.h"
#include "platform/physics/CollisionMesh.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"
#include "platform/render/OverlayDrawList.h"
#include "rules/GameNames.h"

namespace zintor {

namespace {
std::shared_ptr<Material> Glowing(const char* name, Colour base, Colour glow, float gloss) {
    auto material = std::make_shared<Material>(name, base);
    material->SetColour(Material::kEmissionColour, glow);
    material->EnableKeyword(Material::kEmissionKeyword);
    material->gloss = gloss;
    return material;
}
} // namespace

std::shared_ptr<GameContent> GameContent::Create(SoundBank sounds, InterfacePictures::Mode pictures) {
    auto content = std::make_shared<GameContent>();
    for (TubeShape shape : {TubeShape::Straight, TubeShape::Bend, TubeShape::Dip, TubeShape::Chute}) {
        MeshData data = TubeMeshBuilder::Build(shape);
        content->tubeCollision[int(shape)] = CollisionMesh::Create(TubeMeshBuilder::BuildCollision(shape));
        content->tubeMeshes[int(shape)] = std::make_shared<Mesh>(std::move(data));
        content->centreMarkerMeshes[int(shape)] =
            std::make_shared<Mesh>(TubeMeshBuilder::BuildCentreMarker(shape));
    }
    content->ballMesh = std::make_shared<Mesh>(SphereMeshBuilder::Build(TrackGeometry::kBallRadius, 20, 40));
    // About as large as the ball: an hourglass for the slow-down, a jack for the removal.
    content->slowdownPickupMesh = std::make_shared<Mesh>(PickupMeshBuilder::Hourglass(0.25f, 0.2f, 0.05f));
    content->removalPickupMesh = std::make_shared<Mesh>(PickupMeshBuilder::Jack(0.27f, 0.075f));

    // Dark glossy tubes; their rims glow in the track colour, which the settings store writes.
    content->tubeMat =
        Glowing("tubeMat", Colour::FromBytes(10, 10, 24), Colour::FromBytes(26, 217, 255), 0.95f);
    content->tubeMat2 =
        Glowing("tubeMat2", Colour::FromBytes(16, 12, 30), Colour::FromBytes(26, 217, 255), 0.95f);
    // The meshes say where the pipes glow (rims, inside): an outline glow would light the whole body where
    // it is seen edge-on (much of the inside from above, the outside from the side) into a pale pipe.
    content->tubeMat->outlineGlow = content->tubeMat2->outlineGlow = 0.0f;
    // Bright in its own colour on every side, with a glow of it around: the settings store writes the
    // base colour, and the ball shines with it.
    content->ballMat = Glowing("ballMat", Colour::White(), Colour::Black(), 0.9f);
    content->ballMat->selfGlow = 0.55f;
    // A line of light where the tube should stop: it shines by itself and glows warm white.
    constexpr Colour kMarker{GameScene::kLessonColour.r, GameScene::kLessonColour.g,
                             GameScene::kLessonColour.b, 0.85f};
    content->centreMarkerMat = Glowing("centreMarkerMat", kMarker, GameScene::kLessonColour, 0);
    content->centreMarkerMat->selfGlow = 0.8f;
    content->centreMarkerMat->outlineGlow = 0;
    content->removalPickupMat =
        Glowing("removalPickupMat", Colour::FromBytes(255, 90, 160), Colour::FromBytes(255, 80, 155), 0.9f);
    content->slowdownPickupMat =
        Glowing("slowdownPickupMat", Colour::FromBytes(110, 200, 255), Colour::FromBytes(80, 170, 255), 0.9f);

    // Saturated, and paired with lightness so neighbours stay apart for common colour-vision deficiencies.
    content->ballColourRange = {Colour::FromBytes(255, 214, 51),  Colour::FromBytes(51, 204, 255),
                                Colour::FromBytes(255, 84, 130),  Colour::FromBytes(140, 255, 110),
                                Colour::FromBytes(190, 140, 255), Colour::FromBytes(250, 250, 250)};
    content->pathColourRange = {Colour::FromBytes(26, 217, 255),  Colour::FromBytes(255, 77, 184),
                                Colour::FromBytes(255, 166, 26),  Colour::FromBytes(102, 255, 102),
                                Colour::FromBytes(153, 102, 255), Colour::FromBytes(255, 242, 102)};
    content->sounds = std::move(sounds);
    content->swatchRing = InterfacePictures::Ring(128, 0.16f, pictures);
    content->timerRing = InterfacePictures::Ring(256, 0.13f, pictures);
    content->hourglassIcon = InterfacePictures::Hourglass(128, pictures);
    content->scissorsIcon = InterfacePictures::Scissors(128, pictures);
    content->handIcon = InterfacePictures::PointingHand(160, pictures);
    return content;
}

void GameContent::Register(Engine& engine, const std::shared_ptr<GameContent>& content) {
    TrackPieces pieces = TrackPieces::Register(engine, *content);
    engine.RegisterScene(GameNames::kPreMenuScene,
                         [content](Engine& e) { PreMenuScene::Build(e, *content); });
    engine.RegisterScene(GameNames::kMainMenuScene,
                         [content](Engine& e) { MainMenuScene::Build(e, *content); });
    engine.RegisterScene(GameNames::kGameScene,
                         [content, pieces](Engine& e) { GameScene::Build(e, *content, pieces); });
}

} // namespace zintor
