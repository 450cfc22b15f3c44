#pragma once

#include "platform/core/Ref.h"
#include "platform/render/OverlayDrawList.h"
#include "platform/services/ShareSheet.h"

#include <memory>

namespace zintor {

class Engine;
class SceneObject;
class Text;

/// The share sheet of a desktop, where the system has none: a panel over the game that shows the
/// picture, the text and where the picture was saved, with "copy text" (the clipboard), "open picture"
/// and "show in folder" (the system's handler, through the UrlOpener) and "close". A new share replaces
/// an open panel; a change of scene takes it away.
class DesktopShareSheet : public ShareSheet {
public:
    explicit DesktopShareSheet(Engine& engine) : engine(engine) {}
    ~DesktopShareSheet() override;

    void Share(const ShareRequest& request) override;
    /// The open panel's root, or nullptr.
    SceneObject* Panel() const { return panel.Get(); }
    void Close();

private:
    void LoadPicture(const ShareRequest& request);
    void Say(const std::string& key);

    Engine& engine;
    Ref<SceneObject> panel;
    Ref<Text> status;
    /// The picture the panel shows; replaced only once the panel that drew it is off.
    std::unique_ptr<OverlayTexture> picture;
};

} // namespace zintor
