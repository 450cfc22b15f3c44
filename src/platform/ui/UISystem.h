#pragma once

#include "platform/EngineConfig.h"
#include "platform/core/EngineSystem.h"
#include "platform/core/Rectangle.h"
#include "platform/core/Ref.h"
#include "platform/input/Input.h"
#include "platform/ui/FontFace.h"
#include "platform/ui/GlyphAtlas.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Selectable.h"

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace zintor {

class AnimationController;
class Canvas;
class CanvasGroup;
class OverlayDrawList;
class RectTransform;
class ScrollView;
class Text;
struct Touch;
class Engine;
class SceneObject;

struct UISettings {
    /// The interface fonts. By default the shipped font files, looked up where StoragePaths::Shipped
    /// says; a file that is not there is left as its bare name, which the loading error then names.
    std::filesystem::path fontPath = ShippedFont(build::kFontFile);
    std::filesystem::path boldFontPath = ShippedFont(build::kBoldFontFile);
    /// The fonts already read (at start-up, on a worker thread while the window opened); when set, the
    /// UISystem takes them and does not read the file of that path.
    std::shared_ptr<const FontFace> regularFont;
    std::shared_ptr<const FontFace> boldFont;
    /// How far (pixels at pixel scale 1) a finger moves on a scroll view before it drags instead of
    /// pressing.
    float dragThreshold = 12;
    /// The ring drawn round the control that has the keys' focus: its colour, how far outside the
    /// control it stands and how thick it is (pixels at pixel scale 1).
    Colour focusRingColour = Colour::FromBytes(255, 236, 140);
    float focusRingGap = 7;
    float focusRingWidth = 5;
    /// The screen size used when the engine has no Screen system.
    int fallbackWidth = 1080;
    int fallbackHeight = 1920;

    static std::filesystem::path ShippedFont(const std::string& name);
};

/// The interface toolkit's part of the frame (phase 7): advances the animation controllers, lays out
/// every active canvas (a subtree faded to alpha 0 by a CanvasGroup is skipped: it neither draws nor
/// takes touches, and keeps the rectangles of its latest layout until it shows again), turns this frame's
/// touches into button and toggle presses and scroll drags, and fills the OverlayDrawList in hierarchy order.
/// It owns the interface fonts and the glyph atlas, and answers the input's question whether a touch lies
/// over the interface.
///
/// Keys: the arrow keys (a gamepad's pad or stick) move a focus through the controls of the topmost
/// open panel (a CanvasGroup marked navigable), in reading order (rows from the top, each from the
/// left; down and right go forward, up and left back, wrapping round); the tap key (Space, Enter, a
/// gamepad's A) presses the focused control. A panel that opens with focusOnOpen takes the focus on its
/// firstFocus at once; one without takes none until an arrow key brings it in from its own end. When a
/// panel over another closes, the focus goes back where it was on the one below. The focus goes when
/// its control can no longer be pressed (its panel fades out, something covers it). A control of a panel
/// that has not settled (CanvasGroup::settleSeconds) takes no touch and no key.
/// A ring shows the focus. A touch or a click hides it; the next key shows it again and does nothing
/// else, so a key never presses a control the player could not see was in focus.
class UISystem : public EngineSystem {
public:
    /// Throws std::runtime_error naming the font file when a font cannot be read.
    explicit UISystem(UISettings settings = {});
    ~UISystem() override;

    /// Adds a UISystem to engine, with an OverlayDrawList if it has none, and installs the hit test in
    /// its Input if it has one (Input can also be added later: the hit test is installed at the next
    /// interface update).
    static UISystem* AddTo(Engine& engine, UISettings settings = {});

    void UpdateInterface(Engine& engine) override;
    /// Lays out and draws the canvases that this camera draws (Canvas::renderCamera) into its overlay,
    /// so a card activated earlier in the frame is drawn as it is now.
    void PrepareCamera(Engine& engine, Camera& camera) override;

    /// Whether a screen position (pixels, origin lower left) lies inside an active control that takes
    /// touches on a visible canvas, as laid out at the latest update. A control deactivated since
    /// counts as gone at once.
    bool IsOverInterface(Vector2 position) const;
    /// The control a touch at this screen position would press now, as laid out at the latest update:
    /// the topmost that takes touches, if it is interactable; null when there is none.
    const Selectable* ControlAt(Vector2 position) const;
    /// The navigable panel over everything else on the screen, as laid out at the latest update (the
    /// one "back" should close); null when none is open.
    const CanvasGroup* TopmostPanel() const;
    /// The control the keys have moved the focus onto, or null.
    const Selectable* FocusedControl() const { return focused.Get(); }
    /// Whether the focus ring shows (no touch or click since the latest key).
    bool FocusShown() const { return focusShown; }
    /// How much larger than authored every text is set where it fits (see Text): 1 .. 2, clamped.
    float TextScale() const { return textScale; }
    void SetTextScale(float scale);

    const FontFace& Font(bool bold) const { return bold ? *boldFont : *regularFont; }
    GlyphAtlas& Atlas() { return atlas; }
    const GlyphAtlas& Atlas() const { return atlas; }

    /// Whether this frame's layout made a waiting panel ready for the first time (one a frame, after a
    /// scene comes in): one-off work, which allocates.
    bool PreparedAPanelThisFrame() const { return preparedThisFrame; }
    /// At the next layout, puts the text's expected characters into the atlas at the size the canvas it
    /// lies in gives it, whether or not it is active: a pooled label first shown in play then finds its
    /// glyphs there.
    void PrepareExpectedGlyphs(Text& text);

    // Canvases and animation controllers announce themselves while they are active and enabled.
    void Register(Canvas& canvas);
    void Unregister(Canvas& canvas);
    void Register(AnimationController& controller);
    void Unregister(AnimationController& controller);

private:
    struct Walk {
        Rectangle parent;     ///< canvas units
        Vector2 scale{1, 1};  ///< pixels per canvas unit along x and y
        Vector2 origin{0, 0}; ///< pixels: screen = origin + scale * canvas point
        float alpha = 1;
        bool interactable = true;
        bool blocks = true;
        bool settled = true; ///< every CanvasGroup above takes presses now
        bool onScreen = true;
        Selectable* handler = nullptr;
        ScrollView* scroll = nullptr;
        CanvasGroup* panel = nullptr; ///< the nearest navigable group above
        Rectangle clip;
        bool hasClip = false;
        float canvasScale = 1;
        int output = 0;
        /// Inside a faded-out group that is being made ready: graphics prepare instead of drawing.
        bool preparing = false;
    };
    struct Drawable {
        Graphic* graphic;
        Selectable* look; ///< the button or toggle on the graphic's own object
        Graphic::DrawState state;
        float alpha;
        bool interactable;
        int output;
    };
    struct HitTarget {
        Ref<Graphic> graphic;
        Rectangle rect; ///< clipped, pixels
        Selectable* handler;
        ScrollView* scroll;
        bool interactable;
        bool settled;
        CanvasGroup* panel;
    };
    struct Press {
        int fingerId;
        Ref<Selectable> handler;
        Ref<ScrollView> scroll;
        Vector2 start, last;
        bool dragging;
    };

    void Compact();
    void InstallHitTest(Engine& engine);
    void AdvanceAnimations(Engine& engine);
    void LayOut(Engine& engine);
    /// Lays out a canvas drawn by a camera into that camera's overlay; false when it has no target.
    bool LayOutForCamera(Canvas& canvas);
    void LayOutCanvas(Canvas& canvas, int screenWidth, int screenHeight, OverlayDrawList* list,
                      bool onScreen);
    void Visit(SceneObject& object, const Walk& walk, bool isRoot);
    void FitContent(RectTransform& rect, const RectTransform::Parts& parts, const Walk& walk,
                    Rectangle& placed);
    void HandleTouches(Engine& engine);
    void HandleTouch(const Touch& touch, uint64_t frame, float realDeltaTime);
    const HitTarget* TopmostAt(Vector2 position) const;
    static bool Pressable(const HitTarget& hit);
    static void PressControl(Selectable& control);
    /// Arrow keys move the focus; the tap key presses the focused control.
    void HandleKeys(Engine& engine);
    void FollowKeys(Input& input);
    CanvasGroup* TopmostNavigable() const;
    /// The controls of this panel that can be pressed now and are not covered, in reading order.
    void FocusCandidates(const CanvasGroup* top, std::vector<Selectable*>& into);
    /// Where the focus goes as panel becomes the topmost: where it was on it when a panel came over it,
    /// else, if it takes the focus as it opens, its first focus or first control; else nowhere.
    Selectable* FocusOnArrival(const CanvasGroup& panel, const std::vector<Selectable*>& candidates) const;
    bool WasOnScreen(const CanvasGroup* panel) const;
    void NotePanelsOnScreen();
    void MoveFocus(Input::Direction direction, const std::vector<Selectable*>& candidates);
    void Draw();
    void DrawFocusRing();

    UISettings settings;
    std::shared_ptr<const FontFace> regularFont;
    std::shared_ptr<const FontFace> boldFont;
    GlyphAtlas atlas;
    std::vector<Canvas*> canvases;
    /// Texts waiting for their expected glyphs (PrepareExpectedGlyphs).
    std::vector<Ref<Text>> expectingGlyphs;
    void AddExpectedGlyphs(int screenWidth, int screenHeight);
    std::vector<Canvas*> order;
    std::vector<AnimationController*> controllers;
    std::vector<Drawable> drawables;
    std::vector<HitTarget> hits;
    std::vector<Press> presses;
    Ref<Selectable> focused;
    /// The topmost navigable panel the focus last arrived on.
    Ref<CanvasGroup> focusPanel;
    bool focusShown = true;
    float textScale = 1;
    /// The navigable panels laid out on the screen in the previous frame and in this one.
    std::vector<const CanvasGroup*> panelsBefore, panelsNow;
    // Kept for their room: a key press allocates nothing once they have grown.
    std::vector<Selectable*> focusCandidates;
    std::vector<const HitTarget*> focusTargets;
    uint64_t frame = 0;
    std::vector<OverlayDrawList*> outputs; ///< index 0: the engine's list
    OverlayDrawList* engineList = nullptr;
    Input* hitTestInput = nullptr;
    float realDeltaTime = 0;
    bool preparedThisFrame = false; // a faded panel was made ready in this frame's layout
    bool screenUnseen = false;      // nobody sees the screen (RenderWorld::NothingSeen): its list stays empty
    float pixelScale = 1;
};

} // namespace zintor
