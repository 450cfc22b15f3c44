#pragma once

#include "platform/core/Component.h"
#include "platform/services/Dialogs.h"

#include <functional>
#include <optional>

namespace zintor {

class Engine;

/// The in-game form of a dialog, where the system shows none (a web page; a desktop without a message
/// system): a panel over the game with the title, the message and the buttons in the order given. A press
/// answers with its index; the back key, or the panel going with its scene, answers "closed".
class DialogPanel : public Component {
public:
    using Reply = std::function<void(std::optional<size_t>)>;
    static void Show(Engine& engine, const DialogRequest& request, Reply reply);

    void Press(size_t index);
    void Close();

protected:
    void OnFrame() override;
    void OnDestroy() override;

private:
    void Answer(std::optional<size_t> choice);
    Reply reply;
};

} // namespace zintor
