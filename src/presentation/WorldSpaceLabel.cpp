#include "presentation/WorldSpaceLabel.h"

#include "platform/core/Engine.h"
#include "platform/core/Screen.h"
#include "platform/render/Camera.h"
#include "platform/render/RenderWorld.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"

namespace zintor {

void WorldSpaceLabel::OnFrame() {
    Engine& engine = GetEngine();
    RenderWorld* world = engine.GetSystem<RenderWorld>();
    if (world && world->NothingSeen()) {
        return; // a label for the eye: nobody sees the picture (a headless run), so it need not follow
    }
    Camera* camera = world ? world->MainCamera() : nullptr;
    Screen* screen = engine.GetSystem<Screen>();
    RectTransform* rect = GetObject().GetComponent<RectTransform>();
    if (!target || !camera || !screen || !rect || !canvas) {
        return;
    }
    // Over the segment as the picture shows it (the camera may magnify its picture).
    Vector clip =
        camera->PictureViewProjection().MultiplyPoint(target->GetTransform().Position() + worldOffset);
    float scale = canvas->ScaleFactor(screen->Width(), screen->Height());
    Vector2 pixels{(clip.x * 0.5f + 0.5f) * screen->Width(), (clip.y * 0.5f + 0.5f) * screen->Height()};
    rect->anchorMin = rect->anchorMax = {0, 0};
    rect->SetAnchoredPosition({pixels.x / scale, pixels.y / scale});
}

} // namespace zintor
