#pragma once

#include "platform/core/Component.h"
#include "platform/core/Matrix.h"
#include "platform/core/Ref.h"
#include "platform/core/Vector.h"

#include <functional>

namespace zintor {

class ProjectionBlend;
class SceneObject;

/// The game's main camera: follows the ball, centred sideways between the ball and the newest segment,
/// with a slow roll; at the end of a run it blends to perspective and flies towards the ball. Its
/// projections follow the screen's shape whenever the window changes.
class CameraFollow : public Component {
public:
    Ref<SceneObject> ball;
    Ref<SceneObject> xObj;
    float yOffset = 0;
    float zOffset = 0;
    /// Where the end view comes to rest: this far from the ball, behind it, looking down at endViewTilt
    /// degrees.
    float endViewDistance = 3;
    float endViewTilt = 60;
    /// Where the end view of a ball fallen under the track comes to rest: this far out to the side, above
    /// the ball and behind it, below the track and clear of any segment's slide.
    float fallenViewAside = 3.5f;
    float fallenViewHeight = 0.8f;
    float fallenViewBehind = 2.0f;
    Vector ballPos;
    bool lockToBall = false;
    Vector origRot;
    Vector newRot;
    Ref<ProjectionBlend> camBlender;
    Matrix ortho;
    Matrix perspective;
    float aspect = 1;

    /// The follow component on the engine's main camera, or nullptr.
    static CameraFollow* OnMainCamera(Engine& engine);

    /// The end-of-run view, to be run by the run controller; ballFell: the ball lies under the track.
    /// Part-way through its flight it calls showEndPanel, once.
    Sequence EndGameCam(bool ballFell, std::function<void()> showEndPanel);
    /// Blends back to the play projection over half a second.
    void CameraToOrtho();

protected:
    void OnFirstFrame() override;
    void OnFrame() override;

private:
    float ScreenAspect() const;
    void BuildProjections();
    /// A resized window keeps the ball round: the projections follow the screen's shape.
    void FollowScreenShape();

    /// How far the end view's flight has come (rising by 0.3 a second) when the end panel shows.
    static constexpr float kPanelAt = 0.85f;
    float fov = 60;
    float near = 0.3f;
    float far = 100;
    float orthographicSize = 8.5f;
    /// Game time (seconds) at which the sway began.
    double swayFrom = 0;
};

} // namespace zintor
