#include "presentation/CameraFollow.h"

#include "platform/core/Engine.h"
#include "platform/core/MathUtil.h"
#include "platform/core/Screen.h"
#include "platform/render/Camera.h"
#include "platform/render/ProjectionBlend.h"
#include "platform/render/RenderWorld.h"
#include "run/GameManager.h"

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

Sequence CameraFollow::EndGameCam() {
    if (camBlender) {
        camBlender->BlendTo(perspective, 0.5f);
    }
    Vector startPos = GetTransform().Position();
    Vector startRot = GetTransform().EulerAngles();
    Vector endPos = ball ? ball->GetTransform().Position() : startPos;
    Vector endRot{60, startRot.y, startRot.z};
    float step = 0;
    bool endCanvasTriggered = false;
    for (;;) {
        step += 0.3f * GetTime().RealPhysicsStepLength();
        GetTransform().SetLocalPosition(Lerp(startPos, endPos, step));
        GetTransform().SetEulerAngles(Lerp(startRot, endRot, step));
        if (!endCanvasTriggered && step > 0.85f) {
            endCanvasTriggered = true;
            if (GameManager::instance) {
                GameManager::instance->TriggerEndCanvas();
            }
            co_return;
        }
        co_await WaitFrame();
    }
}

} // namespace zintor
