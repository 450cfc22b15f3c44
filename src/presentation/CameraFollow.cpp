#include "presentation/CameraFollow.h"

#include "platform/core/Engine.h"
#include "platform/core/MathUtil.h"
#include "platform/core/Screen.h"
#include "platform/render/Camera.h"
#include "platform/render/ProjectionBlend.h"
#include "platform/render/RenderWorld.h"

#include <algorithm>
#include <cmath>

namespace zintor {

CameraFollow* CameraFollow::OnMainCamera(Engine& engine) {
    RenderWorld* world = engine.GetSystem<RenderWorld>();
    Camera* main = world ? world->MainCamera() : nullptr;
    return main ? main->GetObject().GetComponent<CameraFollow>() : nullptr;
}

void CameraFollow::OnFirstFrame() {
    camBlender = GetObject().GetComponent<ProjectionBlend>();
    aspect = ScreenAspect();
    BuildProjections();
    if (Camera* camera = GetObject().GetComponent<Camera>()) {
        camera->SetProjection(ortho);
    }
    Vector euler = GetTransform().EulerAngles();
    origRot = {euler.x, euler.y, euler.z - 2.5f};
    newRot = {euler.x, euler.y, euler.z + 2.5f};
    swayFrom = GetTime().TimeSinceStart();
}

float CameraFollow::ScreenAspect() const {
    const Screen* screen = GetEngine().GetSystem<Screen>();
    // A minimised window reports no size: the shape it had stays.
    if (!screen || screen->Width() < 1 || screen->Height() < 1) {
        return aspect;
    }
    return float(screen->Width()) / float(screen->Height());
}

void CameraFollow::BuildProjections() {
    // orthographicSize is half the visible height: 8.5 at aspect 0.5 shows 17 units high and 8.5
    // wide.
    ortho = Matrix::Orthographic(-(orthographicSize * aspect), orthographicSize * aspect, -orthographicSize,
                                 orthographicSize, near, far);
    perspective = Matrix::Perspective(fov, aspect, near, far);
}

void CameraFollow::FollowScreenShape() {
    float now = ScreenAspect();
    if (now == aspect) {
        return;
    }
    aspect = now;
    BuildProjections();
    // The view in use takes the new shape at once; a blend under way would stretch towards the old one.
    const Matrix& inUse = lockToBall ? perspective : ortho;
    if (Camera* camera = GetObject().GetComponent<Camera>()) {
        camera->SetProjection(inUse);
    }
    if (camBlender) {
        // A blend of zero length, so that the blender ends on the new matrix too.
        camBlender->BlendTo(inUse, 0);
    }
}

void CameraFollow::OnFrame() {
    FollowScreenShape();
    if (lockToBall || !xObj || !ball) {
        return;
    }
    Vector ballWorld = ball->GetTransform().Position();
    ballPos = {(xObj->GetTransform().Position().x + ballWorld.x) * 0.5f, ballWorld.y + yOffset,
               ballWorld.z + zOffset};
    const Time& time = GetTime();
    GetTransform().SetPosition(Lerp(GetTransform().Position(), ballPos, time.RealPhysicsStepLength()));
    // The sway keeps time from the run's start, not the session's: what the camera sees (and so which
    // pieces leave its view) is the same in a replay of the run alone.
    float roll = PingPong(0.05f * float(time.TimeSinceStart() - swayFrom), 1);
    GetTransform().SetEulerAngles(Lerp(origRot, newRot, roll));
}

void CameraFollow::CameraToOrtho() {
    if (camBlender) {
        camBlender->BlendTo(ortho, 0.5f);
    }
}

Sequence CameraFollow::EndGameCam(bool ballFell, std::function<void()> showEndPanel) {
    if (camBlender) {
        camBlender->BlendTo(perspective, 0.5f);
    }
    Vector startPos = GetTransform().Position();
    Vector startRot = GetTransform().EulerAngles();
    // The ball has stopped (a game over holds it still). In a tube the view comes to rest behind and above
    // it on the tilt line, far enough out that no rim stands in front of it and the ball fills no more
    // than a part of the picture.
    Vector ballAt = ball ? ball->GetTransform().Position() : startPos;
    float tilt = endViewTilt * kTwoPi / 360;
    Vector endPos = ball ? ballAt + Vector{0, std::sin(tilt), std::cos(tilt)} * endViewDistance : startPos;
    Vector endRot{endViewTilt, startRot.y, startRot.z};
    // A ball that fell lies under the track: the view first moves out to the side away from the newest
    // segment, still above the track, then comes down beside the track to the ball's level.
    Vector aside = startPos;
    if (ballFell && ball) {
        float side = xObj && xObj->GetTransform().Position().x > ballAt.x ? -1.0f : 1.0f;
        endPos = ballAt + Vector{side * fallenViewAside, fallenViewHeight, fallenViewBehind};
        aside = {endPos.x, startPos.y, endPos.z};
    }
    float step = 0;
    for (;;) {
        step += 0.3f * GetTime().RealPhysicsStepLength();
        // The panel shows when the flight has come kPanelAt of its way, so the view arrives then.
        float along = std::min(step / kPanelAt, 1.0f);
        if (ballFell && ball) {
            GetTransform().SetLocalPosition(along < 0.5f ? Lerp(startPos, aside, along * 2)
                                                         : Lerp(aside, endPos, along * 2 - 1));
            GetTransform().LookAt(ballAt);
        } else {
            GetTransform().SetLocalPosition(Lerp(startPos, endPos, along));
            GetTransform().SetEulerAngles(Lerp(startRot, endRot, along));
        }
        if (step > kPanelAt) {
            if (showEndPanel) {
                showEndPanel();
            }
            co_return;
        }
        co_await WaitFrame();
    }
}

} // namespace zintor
