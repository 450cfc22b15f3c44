/*
 * Runs the interface's part of a frame: it animates, lays out the canvases, handles touches and
 * keys, then draws. Layout walks each canvas's object tree from the root down and leaves two flat
 * lists, drawables for drawing and hits for finding what lies under a finger. Touches and key
 * focus both work from hits, so they see the interface as last laid out, and both end in the same
 * press routine. Canvases and animation controllers register themselves as raw pointers, and a
 * camera's own canvases can be laid out again between updates.
 */
#include "platform/ui/UISystem.h"

#include "platform/core/Engine.h"
#include "platform/core/Screen.h"
#include "platform/input/Input.h"
#include "platform/render/OverlayDrawList.h"
#include "platform/render/RenderWorld.h"
#include "platform/storage/StoragePaths.h"
#include "platform/ui/AnimationController.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/ContentSizeFitter.h"
#include "platform/ui/Image.h"
#include "platform/ui/LayoutMetrics.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/Text.h"
#include "platform/ui/VerticalLayoutGroup.h"

#include <algorithm>
#include <cmath>

namespace zintor {

// When the lookup finds nothing, the bare name goes on as the path, so a failed load can still
// name the font.
std::filesystem::path UISettings::ShippedFont(const std::string& name) {
    return StoragePaths::Shipped().FindShippedFile(name).value_or(name);
}

// The member order matters: settings is declared before the fonts, so it is already filled when
// they are taken from it. A font handed in is moved out of settings and its path is never read;
// otherwise the file is loaded here.
UISystem::UISystem(UISettings s)
    : settings(std::move(s)),
      regularFont(settings.regularFont ? std::move(settings.regularFont) : FontFace::Load(settings.fontPath)),
      boldFont(settings.boldFont ? std::move(settings.boldFont) : FontFace::Load(settings.boldFontPath)) {
    // Room for a game scene's interface with the labels of its pooled pieces: a piece first shown in play
    // does not grow the lists.
    drawables.reserve(512);
    hits.reserve(128);
    focusCandidates.reserve(32);
    focusTargets.reserve(32);
    panelsBefore.reserve(16);
    panelsNow.reserve(16);
    presses.reserve(8);
    canvases.reserve(64);
    controllers.reserve(64);
    order.reserve(64);
    outputs.reserve(16);
    expectingGlyphs.reserve(64);
}

UISystem::~UISystem() = default;

// Values outside the range are clamped (0.5 gives 1, 3 gives 2). NaN and infinity are caught first
// and give 1, because a NaN would pass through the clamp.
void UISystem::SetTextScale(float scale) {
    textScale = std::isfinite(scale) ? std::clamp(scale, 1.0f, 2.0f) : 1.0f;
}

// The overlay list is added first, so that UpdateInterface has one to find for the screen. The
// engine owns the new system; the returned pointer is only borrowed.
UISystem* UISystem::AddTo(Engine& engine, UISettings settings) {
    if (!engine.GetSystem<OverlayDrawList>()) {
        engine.AddSystem(std::make_unique<OverlayDrawList>());
    }
    UISystem* system = engine.AddSystem(std::make_unique<UISystem>(std::move(settings)));
    system->InstallHitTest(engine);
    return system;
}

// Registering twice has no effect; a second entry would lay the canvas out and draw it twice in a
// frame.
void UISystem::Register(Canvas& canvas) {
    if (std::find(canvases.begin(), canvases.end(), &canvas) == canvases.end()) {
        canvases.push_back(&canvas);
    }
}

// The slot is emptied rather than erased, and Compact removes it at the next interface update.
// PrepareCamera skips such slots in the meantime.
void UISystem::Unregister(Canvas& canvas) {
    std::replace(canvases.begin(), canvases.end(), &canvas, static_cast<Canvas*>(nullptr));
}

void UISystem::Register(AnimationController& controller) {
    if (std::find(controllers.begin(), controllers.end(), &controller) == controllers.end()) {
        controllers.push_back(&controller);
    }
}

void UISystem::Unregister(AnimationController& controller) {
    // Cleared, not erased: this may run while the controllers are being advanced.
    std::replace(controllers.begin(), controllers.end(), &controller,
                 static_cast<AnimationController*>(nullptr));
}

// Erasing shifts the later entries, so this must stay outside the index loop of AdvanceAnimations.
// The remaining entries keep their order, which decides between canvases of equal sortOrder.
void UISystem::Compact() {
    canvases.erase(std::remove(canvases.begin(), canvases.end(), nullptr), canvases.end());
    controllers.erase(std::remove(controllers.begin(), controllers.end(), nullptr), controllers.end());
}

// Called by AddTo, and by each update until an Input has been found. The installed callback
// answers from the hits of the latest layout, so between updates it reports that layout, less any
// graphics switched off since.
void UISystem::InstallHitTest(Engine& engine) {
    Input* input = engine.GetSystem<Input>();
    if (input && input != hitTestInput) {
        input->SetInterfaceHitTest([this](Vector2 position) { return IsOverInterface(position); });
        hitTestInput = input;
    }
}

// The order of the steps matters. Animations move things before they are measured, touches and
// keys need the new hits, and drawing comes after both so that a press shows in the same frame.
// The focus ring goes last because Draw clears the list it is added to.
void UISystem::UpdateInterface(Engine& engine) {
    if (!hitTestInput) {
        InstallHitTest(engine);
    }
    if (!engineList) {
        engineList = engine.GetSystem<OverlayDrawList>();
    }
    realDeltaTime = engine.GetTime().RealFrameTime();
    const RenderWorld* world = engine.GetSystem<RenderWorld>();
    // While the screen is unseen its list is cleared here, since LayOut then puts null in its
    // output slot and Draw passes over it. Otherwise the quads of the last seen frame would stay
    // in it.
    screenUnseen = world && world->NothingSeen();
    if (screenUnseen && engineList) {
        engineList->Clear();
    }
    frame = engine.GetTime().FrameCount();
    Compact();
    AdvanceAnimations(engine);
    LayOut(engine);
    HandleTouches(engine);
    HandleKeys(engine);
    Draw();
    DrawFocusRing();
}

void UISystem::AdvanceAnimations(Engine& engine) {
    const Time& time = engine.GetTime();
    // By index: a track that activates an object can add a controller to the list.
    for (size_t i = 0; i < controllers.size(); ++i) {
        // A slot can become null during this loop, when an earlier track switches off another
        // controller's object. The size is read again on each pass, so a controller added on the
        // way is advanced in this same frame.
        if (AnimationController* controller = controllers[i]) {
            controller->Advance(time.RealFrameTime(), time.FrameTime());
        }
    }
}

// Rebuilds drawables, hits and outputs from nothing each frame. Without a Screen system the
// fallback size is used with a pixel scale of 1.
void UISystem::LayOut(Engine& engine) {
    int width = settings.fallbackWidth, height = settings.fallbackHeight;
    pixelScale = 1;
    if (const Screen* screen = engine.GetSystem<Screen>()) {
        width = screen->Width();
        height = screen->Height();
        pixelScale = screen->PixelScale();
    }
    AddExpectedGlyphs(width, height);
    order.assign(canvases.begin(), canvases.end());
    // Insertion sort: stable, and it allocates nothing.
    for (size_t i = 1; i < order.size(); ++i) {
        // Canvases with a higher sortOrder end up later, so they are drawn over the others and are
        // met first by TopmostAt, which searches hits from the back.
        for (size_t j = i; j > 0 && order[j - 1]->sortOrder > order[j]->sortOrder; --j) {
            std::swap(order[j - 1], order[j]);
        }
    }
    drawables.clear();
    hits.clear();
    outputs.clear();
    preparedThisFrame = false;
    // Nobody sees the screen's interface: it is laid out (touches need its rectangles) but not drawn.
    OverlayDrawList* screenList = screenUnseen ? nullptr : engineList;
    // Slot 0 belongs to the screen even when its list is null. Visit then records no drawables for
    // that slot but still records hits.
    outputs.push_back(screenList);
    for (Canvas* canvas : order) {
        if (canvas->renderCamera.WasSet()) {
            LayOutForCamera(*canvas); // nothing once its camera is gone, never the screen
        } else if (canvas->output) {
            // A canvas with its own output is laid out at that output's size and marked as not on
            // the screen, so it adds no hits and takes no touches.
            LayOutCanvas(*canvas, canvas->outputWidth, canvas->outputHeight, canvas->output, false);
        } else {
            LayOutCanvas(*canvas, width, height, screenList, true);
        }
    }
}

// Only a Ref is kept, so a text destroyed before the next layout is simply skipped.
void UISystem::PrepareExpectedGlyphs(Text& text) {
    expectingGlyphs.emplace_back(&text);
}

// Works out, for each waiting text, the size of the image its canvas draws into, because the glyph
// size follows from the canvas's scale at that size. It goes by parents and not by the layout
// walk, so inactive texts are served too.
void UISystem::AddExpectedGlyphs(int screenWidth, int screenHeight) {
    for (const Ref<Text>& waiting : expectingGlyphs) {
        Text* text = waiting.Get();
        if (!text) {
            continue; // gone before it was laid out
        }
        // Laid out by the nearest canvas above it, at that canvas's scale for the image it draws into.
        Canvas* canvas = nullptr;
        for (Transform* t = &text->GetTransform(); t && !canvas; t = t->Parent()) {
            canvas = t->GetObject().GetComponent<Canvas>();
        }
        if (!canvas) {
            continue; // not on a canvas: its glyphs come when it first draws
        }
        int width = screenWidth, height = screenHeight;
        if (canvas->renderCamera.WasSet()) {
            const Camera* camera = canvas->renderCamera.Get();
            const RenderTarget* target = camera ? camera->GetTarget().get() : nullptr;
            if (!target) {
                continue;
            }
            width = target->Width();
            height = target->Height();
        } else if (canvas->output) {
            width = canvas->outputWidth;
            height = canvas->outputHeight;
        }
        text->PrepareExpected(canvas->ScaleFactor(width, height));
    }
    // Every request gets one try: those skipped above, such as a text whose camera has no target,
    // are dropped as well.
    expectingGlyphs.clear();
}

bool UISystem::LayOutForCamera(Canvas& canvas) {
    Camera* camera = canvas.renderCamera.Get();
    const RenderTarget* target = camera ? camera->GetTarget().get() : nullptr;
    if (!target) {
        return false;
    }
    LayOutCanvas(canvas, target->Width(), target->Height(), &camera->Overlay(), false);
    return true;
}

// Borrows the members that LayOutCanvas and Draw work on, then puts the frame's own contents back.
// Slot 0 is set to null so that the camera's overlay takes slot 1 and Draw leaves the screen's
// list alone. Hits are untouched, because camera canvases are laid out as not on the screen. The
// overlay is cleared first, so it ends up empty when no canvas draws to this camera.
void UISystem::PrepareCamera(Engine&, Camera& camera) {
    // The frame's own layout (drawables, outputs) stays as it was; only this camera's list is redrawn.
    std::vector<Drawable> frameDrawables;
    frameDrawables.swap(drawables);
    std::vector<OverlayDrawList*> frameOutputs = outputs;
    outputs.assign(1, nullptr);
    camera.Overlay().Clear();
    for (Canvas* canvas : canvases) {
        if (canvas && canvas->IsActiveAndEnabled() && canvas->renderCamera.Get() == &camera) {
            LayOutForCamera(*canvas);
        }
    }
    Draw();
    drawables.swap(frameDrawables);
    outputs = frameOutputs;
}

// The root rectangle is the image's size in canvas units: 1080 pixels at scale 2 make 540 units.
// Canvases that draw into the same list share one output slot, so Draw clears that list once,
// before any of them adds quads.
void UISystem::LayOutCanvas(Canvas& canvas, int width, int height, OverlayDrawList* list, bool onScreen) {
    canvas.scale = canvas.ScaleFactor(width, height);
    Walk walk;
    walk.parent = {0, 0, width / canvas.scale, height / canvas.scale};
    walk.scale = {canvas.scale, canvas.scale};
    walk.canvasScale = canvas.scale;
    walk.onScreen = onScreen;
    auto found = std::find(outputs.begin(), outputs.end(), list);
    walk.output = int(found - outputs.begin());
    if (found == outputs.end()) {
        outputs.push_back(list);
    }
    Visit(canvas.GetObject(), walk, true);
}

// Resizes a fitted rectangle to its content and updates placed to match. Width goes first because
// the preferred height is measured at the placed width. The rectangle is resolved again after each
// change, since a new size can move its edges.
void UISystem::FitContent(RectTransform& rect, const RectTransform::Parts& parts, const Walk& walk,
                          Rectangle& placed) {
    ContentSizeFitter* fitter = parts.fitter;
    if (!fitter || !fitter->Enabled()) {
        return;
    }
    auto resolve = [&] {
        placed = RectTransform::Resolve(walk.parent, rect.anchorMin, rect.anchorMax, rect.offsetMin,
                                        rect.offsetMax);
    };
    if (fitter->horizontalFit == ContentSizeFitter::Fit::PreferredSize) {
        rect.SetWidth(LayoutMetrics::PreferredWidth(rect, walk.canvasScale));
        resolve();
    }
    if (fitter->verticalFit == ContentSizeFitter::Fit::PreferredSize) {
        rect.SetHeight(LayoutMetrics::PreferredHeight(rect, placed.width, walk.canvasScale));
        resolve();
    }
}

// Lays out one object and then its active children. Each level changes its own copy of the walk,
// so alpha, clip, handler and scroll view reach descendants but not siblings. An object without a
// RectTransform passes the walk on unchanged. The root fills the whole canvas whatever its anchors
// say.
void UISystem::Visit(SceneObject& object, const Walk& parent, bool isRoot) {
    Walk walk = parent;
    RectTransform* rect = object.GetComponent<RectTransform>();
    if (rect) {
        const RectTransform::Parts& parts = rect->GetParts();
        if (!isRoot && parts.canvas && parts.canvas->Enabled()) {
            return; // a canvas of its own: laid out and drawn with the canvases
        }
        rect->parentSize = {parent.parent.width, parent.parent.height};
        Rectangle placed = isRoot ? parent.parent
                                  : RectTransform::Resolve(parent.parent, rect->anchorMin, rect->anchorMax,
                                                           rect->offsetMin, rect->offsetMax);
        if (!isRoot) {
            FitContent(*rect, parts, parent, placed);
        }
        rect->layoutRect = placed;
        // Scale about the pivot: screen = origin + scale * (pivot + k * (q - pivot)).
        Vector k{object.GetTransform().LocalScale()};
        Vector2 pivot{placed.x + placed.width * rect->pivot.x, placed.y + placed.height * rect->pivot.y};
        // The pivot keeps its place on the screen. With parent origin 0 and scale 2, a rectangle
        // at 100 of width 50 and pivot 0.5 has its pivot at 125. For k = 0.5 the origin becomes 2
        // * 125 * 0.5 = 125 and the scale 1, so it covers 225 to 275, centred on 250 = 2 * 125 as
        // before.
        walk.origin = {parent.origin.x + parent.scale.x * pivot.x * (1 - k.x),
                       parent.origin.y + parent.scale.y * pivot.y * (1 - k.y)};
        walk.scale = {parent.scale.x * k.x, parent.scale.y * k.y};
        Rectangle screen{walk.origin.x + walk.scale.x * placed.x, walk.origin.y + walk.scale.y * placed.y,
                         walk.scale.x * placed.width, walk.scale.y * placed.height};
        rect->screenRect = screen;
        rect->pixelsPerUnit = walk.scale.y;
        walk.parent = placed;

        if (parts.group && parts.group->Enabled()) {
            // This comes before the early return below, so a group on the screen is observed at
            // alpha 0 too. Groups inside a panel that is only being prepared are left out.
            if (walk.onScreen && !walk.preparing) {
                parts.group->Observe(frame, realDeltaTime);
            }
            // Nested groups multiply their alpha (0.5 inside 0.5 gives 0.25), and a flag that one
            // group turns off stays off for all below it. The panel, by contrast, is replaced by
            // the nearest navigable group.
            walk.alpha *= std::clamp(parts.group->alpha, 0.0f, 1.0f);
            walk.interactable = walk.interactable && parts.group->interactable;
            walk.blocks = walk.blocks && parts.group->blocksTouches;
            walk.settled = walk.settled && parts.group->TakesPresses();
            if (parts.group->navigable) {
                walk.panel = parts.group;
            }
            if (walk.alpha <= 0 && !walk.preparing) {
                // Faded out: it draws nothing and takes no touches, so what it holds is not laid out
                // until it shows again (most of a frame's interface is panels waiting at alpha 0). Once,
                // one panel a frame, it is laid out and its graphics prepared, so that its first showing
                // rasterises no glyphs and allocates nothing.
                if (parts.group->preparedFaded || preparedThisFrame) {
                    return;
                }
                parts.group->preparedFaded = true;
                preparedThisFrame = true;
                walk.preparing = true;
            }
        }
        Selectable* look =
            parts.selectable && parts.selectable->IsActiveAndEnabled() ? parts.selectable : nullptr;
        // Descendants inherit this handler, so a touch on a button's label presses the button. The
        // tint is narrower: look is stored only with the graphic on the control's own object.
        if (look) {
            walk.handler = look;
        }
        // Arranged before the children are visited, so they are resolved from the positions it has
        // just given them.
        if (parts.layoutGroup && parts.layoutGroup->Enabled()) {
            parts.layoutGroup->Arrange(*rect, placed.width, walk.canvasScale);
        }
        if (parts.graphic && parts.graphic->IsActiveAndEnabled()) {
            Graphic::DrawState state{screen,          walk.scale.y, walk.canvasScale,
                                     Colour::White(), walk.clip,    walk.hasClip};
            if (walk.preparing) {
                parts.graphic->Prepare(state);
            } else if (outputs[size_t(walk.output)]) {
                drawables.push_back({parts.graphic, look, state, walk.alpha, walk.interactable, walk.output});
            }
            // A panel being prepared has alpha 0 and therefore adds no hits. The area is cut to
            // the clip, so the part of a row scrolled out of view cannot be touched.
            if (walk.onScreen && parts.graphic->takesTouches && walk.blocks && walk.alpha > 0) {
                Rectangle area = walk.hasClip ? IntersectRects(screen, walk.clip) : screen;
                hits.push_back({Ref<Graphic>(parts.graphic), area, walk.handler, walk.scroll,
                                walk.interactable, walk.settled, walk.panel});
            }
        }
        if (parts.scrollView && parts.scrollView->Enabled()) {
            if (!walk.preparing) {
                parts.scrollView->Update(placed.height, realDeltaTime); // a faded view's glide waits
            }
            // Set after the view's own graphic was recorded, so the clip and the scrolling apply
            // to its children only. Nested views clip to the overlap of their rectangles.
            walk.scroll = parts.scrollView;
            walk.clip = walk.hasClip ? IntersectRects(walk.clip, screen) : screen;
            walk.hasClip = true;
        }
    }
    for (Transform* child : object.GetTransform().Children()) {
        SceneObject& next = child->GetObject();
        if (next.ActiveSelf()) {
            Visit(next, walk, false);
        }
    }
}

// Hits are in drawing order, so the search from the back finds the topmost first. Each graphic is
// checked again because it may have been destroyed or switched off since the layout.
const UISystem::HitTarget* UISystem::TopmostAt(Vector2 position) const {
    for (auto it = hits.rbegin(); it != hits.rend(); ++it) {
        const Graphic* graphic = it->graphic.Get();
        if (graphic && graphic->IsActiveAndEnabled() && it->rect.Contains(position)) {
            return &*it;
        }
    }
    return nullptr;
}

bool UISystem::IsOverInterface(Vector2 position) const {
    return TopmostAt(position) != nullptr;
}

// Only the topmost hit counts: a graphic without a handler, or with one that cannot be pressed,
// gives null and not the control beneath it.
const Selectable* UISystem::ControlAt(Vector2 position) const {
    const HitTarget* hit = TopmostAt(position);
    return hit && Pressable(*hit) ? hit->handler : nullptr;
}

// The hit's flags carry what the groups above allowed at layout time, while the handler's own
// state is read now.
bool UISystem::Pressable(const HitTarget& hit) {
    return hit.interactable && hit.settled && hit.handler && hit.handler->interactable &&
           hit.handler->IsActiveAndEnabled();
}

void UISystem::HandleTouches(Engine& engine) {
    Input* input = engine.GetSystem<Input>();
    if (!input) {
        return;
    }
    uint64_t frame = engine.GetTime().FrameCount();
    for (const Touch& touch : input->Touches()) {
        HandleTouch(touch, frame, realDeltaTime);
    }
}

// Follows one finger from Began to its end through its entry in presses. The entry keeps the
// control and scroll view found at the start, and the finger either presses that control or drags
// that view, not both. A new Began for a known finger replaces its old entry.
void UISystem::HandleTouch(const Touch& touch, uint64_t frame, float dt) {
    auto press = std::find_if(presses.begin(), presses.end(),
                              [&](const Press& p) { return p.fingerId == touch.fingerId; });
    if (touch.phase == TouchPhase::Began) {
        const HitTarget* hit = TopmostAt(touch.position);
        // A touch that lands on a panel still settling is swallowed: it presses nothing, even once the
        // panel has settled under the finger.
        bool settled = hit && hit->settled;
        Press fresh{touch.fingerId,
                    settled ? hit->handler : nullptr,
                    settled ? hit->scroll : nullptr,
                    touch.position,
                    touch.position,
                    false};
        if (press != presses.end()) {
            *press = fresh;
        } else {
            presses.push_back(fresh);
            press = presses.end() - 1;
        }
    }
    if (press == presses.end()) {
        return; // a finger that went down before the interface was watching
    }
    ScrollView* scroll = press->scroll.Get();
    if (scroll && !press->dragging &&
        (touch.position - press->start).Length() > settings.dragThreshold * pixelScale) {
        // Dragging starts beyond the threshold, which is more than 24 pixels for a setting of 12
        // at pixel scale 2. Dropping the handler here is what keeps the release from pressing the
        // control the finger started on.
        press->dragging = true;
        press->handler.Reset();
        scroll->BeginDrag();
    }
    if (press->dragging && scroll) {
        const RectTransform* view = scroll->GetObject().GetComponent<RectTransform>();
        float perUnit = view && view->PixelsPerUnit() > 0 ? view->PixelsPerUnit() : 1;
        // Pixels are turned into canvas units, so the content keeps up with the finger: 30 pixels
        // at 1.5 pixels per unit move it by 20.
        scroll->Drag((touch.position.y - press->last.y) / perUnit, dt);
    }
    press->last = touch.position;

    Selectable* handler = press->handler.Get();
    const HitTarget* over = handler ? TopmostAt(touch.position) : nullptr;
    // Tested anew for each touch, so a finger may slide off the control and back and still press
    // it, while lifting it elsewhere presses nothing.
    bool onIt = over && over->handler == handler;
    bool ends = touch.phase == TouchPhase::Ended || touch.phase == TouchPhase::Canceled;
    if (onIt && !ends) {
        handler->heldFrame = frame;
    }
    if (!ends) {
        return;
    }
    if (press->dragging && scroll) {
        scroll->EndDrag();
    }
    // The entry is removed before the press, as the handler runs code from outside this class. A
    // cancelled touch ends the same way but presses nothing.
    presses.erase(press);
    if (touch.phase == TouchPhase::Ended && onIt && Pressable(*over)) {
        PressControl(*handler);
    }
}

void UISystem::PressControl(Selectable& control) {
    if (control.onAnyPress) {
        control.onAnyPress();
    }
    control.OnPressed();
}

const CanvasGroup* UISystem::TopmostPanel() const {
    return TopmostNavigable();
}

// Since hits hold only graphics that take touches, a navigable group without such a graphic on
// show is never the topmost.
CanvasGroup* UISystem::TopmostNavigable() const {
    // The topmost panel is the one the latest hit target with a panel belongs to: its backdrop hides
    // the panels under it.
    for (auto it = hits.rbegin(); it != hits.rend(); ++it) {
        const Graphic* graphic = it->graphic.Get();
        if (graphic && graphic->IsActiveAndEnabled() && it->panel) {
            return it->panel;
        }
    }
    return nullptr;
}

// Fills into with the reachable controls of the top panel. The targets point into hits, so they
// are good only until the next layout.
void UISystem::FocusCandidates(const CanvasGroup* top, std::vector<Selectable*>& into) {
    into.clear();
    // While the topmost panel settles it offers nothing, not the controls it covers.
    if (!top) {
        return;
    }
    std::vector<const HitTarget*>& targets = focusTargets;
    targets.clear();
    for (const HitTarget& hit : hits) {
        // A control and its children's graphics can give several hits with one handler; it is
        // listed once.
        bool listed = std::any_of(targets.begin(), targets.end(),
                                  [&](const HitTarget* t) { return t->handler == hit.handler; });
        if (hit.panel != top || !Pressable(hit) || listed) {
            continue;
        }
        // A control under something else (a scene transition's cover) cannot be reached.
        const HitTarget* over = TopmostAt(hit.rect.Centre());
        // Cover is tested at the centre of the visible part only, so a control overlapped just at
        // its edge stays reachable.
        if (over && over->handler == hit.handler) {
            targets.push_back(&hit); // a control's own graphic comes before those of its children
        }
    }
    // Reading order: rows from the top of the screen (y grows upwards), each row from the left. An
    // insertion sort: stable, and it allocates nothing.
    auto before = [](const HitTarget* a, const HitTarget* b) {
        // Two controls share a row when their centres are no further apart than half the smaller
        // height: for heights 100 and 60, 25 apart is one row and 40 apart is two. Such closeness
        // does not carry over from neighbour to neighbour, so this is not an ordering that
        // std::sort may be given.
        float ay = a->rect.y + a->rect.height * 0.5f, by = b->rect.y + b->rect.height * 0.5f;
        if (std::fabs(ay - by) > std::min(a->rect.height, b->rect.height) * 0.5f) {
            return ay > by;
        }
        return a->rect.x < b->rect.x;
    };
    for (size_t i = 1; i < targets.size(); ++i) {
        for (size_t j = i; j > 0 && before(targets[j], targets[j - 1]); --j) {
            std::swap(targets[j - 1], targets[j]);
        }
    }
    for (const HitTarget* target : targets) {
        into.push_back(target->handler);
    }
}

bool UISystem::WasOnScreen(const CanvasGroup* panel) const {
    return std::find(panelsBefore.begin(), panelsBefore.end(), panel) != panelsBefore.end();
}

// Gathers each navigable panel in hits once. The lists are used only to compare addresses.
void UISystem::NotePanelsOnScreen() {
    panelsNow.clear();
    for (const HitTarget& hit : hits) {
        if (hit.panel && std::find(panelsNow.begin(), panelsNow.end(), hit.panel) == panelsNow.end()) {
            panelsNow.push_back(hit.panel);
        }
    }
}

// Candidates must be those of this same panel. A remembered or first control that cannot be
// pressed now is passed over, and null means that the panel opens without a focus.
Selectable* UISystem::FocusOnArrival(const CanvasGroup& panel,
                                     const std::vector<Selectable*>& candidates) const {
    auto offered = [&](Selectable* control) {
        return control && std::find(candidates.begin(), candidates.end(), control) != candidates.end();
    };
    // Shown in the frame before, it was under the panel that has just gone: the focus goes back.
    if (WasOnScreen(&panel) && offered(panel.lastFocused.Get())) {
        return panel.lastFocused.Get();
    }
    if (!panel.focusOnOpen || candidates.empty()) {
        return nullptr;
    }
    return offered(panel.firstFocus.Get()) ? panel.firstFocus.Get() : candidates.front();
}

void UISystem::MoveFocus(Input::Direction direction, const std::vector<Selectable*>& candidates) {
    if (candidates.empty()) {
        return;
    }
    bool forward = direction == Input::Direction::Down || direction == Input::Direction::Right;
    auto at = std::find(candidates.begin(), candidates.end(), focused.Get());
    size_t count = candidates.size();
    size_t next = 0;
    if (at == candidates.end()) {
        next = forward ? 0 : count - 1; // the first key brings the focus in from its own end
    } else {
        size_t index = size_t(at - candidates.begin());
        // Wraps at both ends: with three controls, forward from 2 gives 0 and back from 0 gives (0
        // + 3 - 1) % 3 = 2. Adding count first keeps the unsigned index from going below zero.
        next = forward ? (index + 1) % count : (index + count - 1) % count;
    }
    focused = candidates[next];
}

// The swap must follow FollowKeys, which still needs the previous frame's panels to tell a panel
// that was uncovered from one that has just opened. It happens without an Input too, so the record
// stays current.
void UISystem::HandleKeys(Engine& engine) {
    NotePanelsOnScreen();
    if (Input* input = engine.GetSystem<Input>()) {
        FollowKeys(*input);
    }
    std::swap(panelsBefore, panelsNow); // what the next frame compares with
}

void UISystem::FollowKeys(Input& input) {
    bool touched = std::any_of(input.Touches().begin(), input.Touches().end(),
                               [](const Touch& t) { return t.phase == TouchPhase::Began; });
    bool keyed =
        !input.Directions().empty() || input.TapKeyPressedThisFrame() || input.BackPressedThisFrame();
    // A key that brings the hidden ring back does nothing else.
    bool revealing = keyed && !focusShown && focused;
    if (touched) {
        focusShown = false;
    } else if (keyed) {
        focusShown = true;
    }
    CanvasGroup* top = TopmostNavigable();
    bool arrived = top != focusPanel.Get();
    if (!focused && !arrived && input.Directions().empty()) {
        return; // the common frame: nothing to look at
    }
    FocusCandidates(top, focusCandidates);
    // While a panel with focusOnOpen has nothing to offer, focusPanel is left as it was. The panel
    // therefore still counts as arrived in the next frame and is tried again.
    if (arrived && (!top || !focusCandidates.empty() || !top->focusOnOpen)) {
        // A panel that offers nothing yet (it settles, or a cover lies over it) is arrived on once it does.
        focusPanel = top;
        Selectable* start = top ? FocusOnArrival(*top, focusCandidates) : nullptr;
        focused = start;
        revealing = false;
    } else if (std::find(focusCandidates.begin(), focusCandidates.end(), focused.Get()) ==
               focusCandidates.end()) {
        focused.Reset(); // gone, covered, or on a panel on its way out
    }
    if (!revealing) {
        for (Input::Direction direction : input.Directions()) {
            MoveFocus(direction, focusCandidates);
        }
    }
    Selectable* control = focused.Get();
    if (!control) {
        return;
    }
    // top cannot be null here: a focus that survives the steps above is among the candidates, and
    // there are none without a top panel. FocusOnArrival reads this record when a panel that
    // covered this one closes.
    top->lastFocused = control;
    if (focusShown) {
        control->focusedFrame = frame;
    }
    if (!revealing && focusShown && input.TapKeyPressedThisFrame()) {
        PressControl(*control);
    }
}

// Every list is cleared before any quad is added, since several canvases may share one. The tint
// is worked out here and not during layout, so it reflects the presses handled in between.
void UISystem::Draw() {
    for (OverlayDrawList* list : outputs) {
        if (list) {
            list->Clear();
        }
    }
    for (Drawable& d : drawables) {
        OverlayDrawList* list = outputs[d.output];
        // A press handled this frame may have switched the control off.
        if (!list || !d.graphic->IsActiveAndEnabled()) {
            continue;
        }
        Colour tint = d.look ? d.look->LookTint(d.interactable) : Colour::White();
        tint.a *= d.alpha;
        d.state.tint = tint;
        d.graphic->Draw(d.state, list->quads);
    }
}

void UISystem::DrawFocusRing() {
    Selectable* control = focused.Get();
    if (!control || !focusShown || !engineList || screenUnseen) {
        return;
    }
    const RectTransform* rect = control->GetObject().GetComponent<RectTransform>();
    if (!rect) {
        return;
    }
    Rectangle r = rect->ScreenRect();
    float gap = settings.focusRingGap * pixelScale;
    OverlayQuad ring;
    // The gap is added on every side: a control 100 pixels wide with a gap of 7 at pixel scale 2
    // gets a ring 128 wide.
    ring.rect = {r.x - gap, r.y - gap, r.width + 2 * gap, r.height + 2 * gap};
    ring.colour = settings.focusRingColour;
    ring.outline = settings.focusRingWidth * pixelScale;
    // Round where the control is round, a gap away from its edge.
    const Image* look = control->GetObject().GetComponent<Image>();
    float radius = look ? look->cornerRadius * rect->PixelsPerUnit() : 0;
    // A radius of 10 units at 2 pixels per unit is 20, and with a gap of 14 the ring gets 34,
    // which keeps both curves concentric. A control with square corners gets a square ring.
    ring.cornerRadius = radius > 0 ? radius + gap : 0;
    engineList->quads.push_back(ring);
}

} // namespace zintor
