#pragma once

#include "platform/core/Ref.h"
#include "platform/ui/Selectable.h"

#include <cstddef>
#include <functional>
#include <string>

namespace zintor {

class Text;

/// A one-line field the player types into: pressing it gives it the focus (and turns the keyboard's
/// text input on), typed UTF-8 text is added up to maxCharacters characters, Backspace takes the last
/// character away and Enter submits. The display text shows the value with a caret while focused, the
/// placeholder while empty and unfocused. Losing its object or being disabled drops the focus.
class TextField : public Selectable {
public:
    Ref<Text> display;
    std::string placeholder;
    size_t maxCharacters = 24;
    /// Enter was pressed; receives the value.
    std::function<void(const std::string&)> onSubmit;

    const std::string& Value() const { return value; }
    /// Sets the value (cut to maxCharacters, bad UTF-8 replaced).
    void SetValue(const std::string& text);
    bool Focused() const { return focused; }
    void Focus();
    void Blur();

protected:
    void OnPressed() override { Focus(); }
    void OnFrame() override;
    void OnDisable() override { Blur(); }

private:
    void Refresh();

    std::string value;
    bool focused = false;
};

} // namespace zintor
