/*
 * Builds a panel from a share request and answers its buttons. Share drops the panel already up,
 * decodes a picture from the attachments, then lays out the texts, the picture, a status line and
 * the buttons. The button handlers run later, on their own copies of the text and path, and report
 * through Say. The decoded pixels stay owned by this object while the panel's image holds only a
 * raw pointer to them, so a panel has to be closed before its picture is replaced.
 */
#include "services/DesktopShareSheet.h"

#include "platform/core/Engine.h"
#include "platform/render/JpegCodec.h"
#include "platform/services/Clipboard.h"
#include "platform/services/UrlOpener.h"
#include "platform/storage/FileSystem.h"
#include "platform/ui/AnimationController.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "rules/GameNames.h"
#include "screens/InterfaceBuilder.h"
#include "services/ClosesOnBack.h"
#include "settings/LocalizationManager.h"

namespace zintor {

namespace {
/// Larger files are not the game's own picture: they are not shown.
constexpr size_t kMaxPictureBytes = size_t(16) << 20;
/// Above every other interface of the game.
constexpr int kSortOrder = 300;
/// The buttons' labels, on one line inside their pills in both languages.
constexpr float kButtonLabel = 32;
// Two to a row: positions 460 apart leave 20 between the pills, and rows 150 apart leave 30.
constexpr Vector2 kButtonSize{440, 120};
} // namespace

DesktopShareSheet::~DesktopShareSheet() = default;

// Harmless when no panel is up: the Ref gives nullptr and only the two resets run.
void DesktopShareSheet::Close() {
    if (SceneObject* root = panel.Get()) {
        // Off at once (nothing draws the picture any more), gone at the frame's end.
        root->SetActive(false);
        engine.Destroy(root);
    }
    // The status line belongs to the panel just dropped, so both references go together.
    panel.Reset();
    status.Reset();
}

// Takes the first attachment of the share image's type that can be read and decoded; one that
// fails is logged and the next is tried. If none succeeds, picture stays null and the panel opens
// without one.
void DesktopShareSheet::LoadPicture(const ShareRequest& request) {
    picture.reset();
    for (const ShareAttachment& attachment : request.attachments) {
        if (attachment.mimeType != GameNames::kShareImageMime) {
            continue;
        }
        FileSystem::ReadResult file = FileSystem::ReadRegularFile(attachment.path, kMaxPictureBytes);
        std::string error;
        std::optional<JpegCodec::Image> image;
        if (file.status == FileSystem::ReadStatus::Read) {
            image = JpegCodec::Decode(std::vector<uint8_t>(file.text.begin(), file.text.end()), &error);
        }
        // When the read itself gave nothing, Decode never ran: error is empty and the log line
        // carries the path alone.
        if (!image) {
            engine.GetLog().Warning("the share panel cannot show " + attachment.path.string() +
                                    (error.empty() ? "" : ": " + error));
            continue;
        }
        picture = std::make_unique<OverlayTexture>();
        picture->width = image->width;
        picture->height = image->height;
        // Widened to size_t before multiplying, so the product is not held to a narrower type. A
        // picture of 1080 by 1080 reserves 4,665,600 bytes.
        picture->pixels.reserve(size_t(image->width) * size_t(image->height) * 4);
        // Three bytes in, four out: JPEG carries no alpha, so each pixel gets 255, fully opaque.
        for (size_t i = 0; i < image->rgb.size(); i += 3) {
            picture->pixels.insert(picture->pixels.end(),
                                   {image->rgb[i], image->rgb[i + 1], image->rgb[i + 2], 255});
        }
        picture->version = 1;
        return;
    }
}

// Takes a key of the language files, not finished text. With no panel open there is no line to
// write on and the message is dropped.
void DesktopShareSheet::Say(const std::string& key) {
    if (Text* line = status.Get()) {
        line->SetText(LocalizationManager::Localize(key));
    }
}

void DesktopShareSheet::Share(const ShareRequest& request) {
    // Has to come before LoadPicture, which frees the pixels the old panel's image still points
    // at.
    Close();
    LoadPicture(request);
    std::filesystem::path file =
        request.attachments.empty() ? std::filesystem::path() : request.attachments[0].path;

    InterfaceBuilder ui(engine);
    Canvas* canvas = ui.MakeCanvas("ShareSheet", kSortOrder);
    panel = &canvas->GetObject();
    panel->AddComponent<ClosesOnBack>()->close = [this] { Close(); };
    InterfaceBuilder::Panel sheet = ui.MakePanel("ShareSheetPanel", panel.Get(), {960, 1700});
    SceneObject* body = sheet.body;
    // The title has room for two lines (the platform's question is long); the buttons sit low in the card,
    // as far from its foot as the title is from its head, with the status line just over them.
    ui.MakeText(ui.Place("ShareTitle", body, {0.5f, 1}, {0, -105}, {880, 130}), request.title, 46,
                Colour::White(), Text::Align::Centre, true);
    RectTransform* frame = ui.Place("SharePicture", body, {0.5f, 1}, {0, -560}, {720, 720});
    // Without a picture the image is a faint white plate, so the card keeps its layout.
    Image* shown = ui.MakeImage(frame, picture ? Colour::White() : Colour{1, 1, 1, 0.1f});
    // A borrowed pointer, null when nothing was decoded; picture has to outlive the panel's
    // drawing.
    shown->texture = picture.get();
    shown->takesTouches = false;
    ui.MakeText(ui.Place("ShareText", body, {0.5f, 1}, {0, -985}, {880, 80}), request.text, 42,
                Colour{1, 1, 1, 0.9f});
    Text* where = ui.MakeText(ui.Place("SharePath", body, {0.5f, 1}, {0, -1075}, {880, 90}), file.string(),
                              30, Colour{1, 1, 1, 0.6f});
    where->wrap = true;
    status = ui.MakeText(ui.Place("ShareStatus", body, {0.5f, 0}, {0, 450}, {880, 60}), "", 36,
                         InterfaceBuilder::Cyan());

    // Copied because request is only a reference and the handlers run after Share has returned.
    std::string text = request.text;
    Button* copy = ui.MakeButton("ShareCopyText", body, {0.5f, 0}, {-230, 330}, kButtonSize, "share.copyText",
                                 InterfaceBuilder::Cyan(), kButtonLabel);
    copy->onClick = [this, text] {
        std::string error;
        bool copied = Clipboard::SetText(text, &error);
        if (!copied) {
            engine.GetLog().Warning("the share text was not copied: " + error);
        }
        Say(copied ? "share.copied" : "share.notCopied");
    };
    Button* open = ui.MakeButton("ShareOpenPicture", body, {0.5f, 0}, {230, 330}, kButtonSize,
                                 "share.openPicture", InterfaceBuilder::Cyan(), kButtonLabel);
    open->onClick = [this, file] {
        UrlOpener* opener = engine.GetService<UrlOpener>();
        // A missing opener service and a failed open give the player the same message; success
        // leaves the status line as it was.
        if (!opener || !opener->OpenLocal(file)) {
            Say("share.notOpened");
        }
    };
    Button* folder = ui.MakeButton("ShareShowFolder", body, {0.5f, 0}, {-230, 180}, kButtonSize,
                                   "share.showFolder", InterfaceBuilder::Cyan(), kButtonLabel);
    folder->onClick = [this, file] {
        UrlOpener* opener = engine.GetService<UrlOpener>();
        // Opens the directory that holds the file: for /a/b/c.jpg the opener gets /a/b.
        if (!opener || !opener->OpenLocal(file.parent_path())) {
            Say("share.notOpened");
        }
    };
    Button* close = ui.MakeButton("ShareClose", body, {0.5f, 0}, {230, 180}, kButtonSize, "share.close",
                                  Colour{1, 1, 1, 0.9f}, kButtonLabel);
    close->onClick = [this] { Close(); };
    sheet.anim->SetTrigger(GameNames::kShowPanel);
}

} // namespace zintor
