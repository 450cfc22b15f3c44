/*
 * Edits a string by whole codepoints from the typed text and edit keys that Input gathers for the
 * frame, and mirrors it in a Text. Focus and Blur switch Input's text mode, and OnFrame does
 * nothing without the focus.
 */
#include "platform/ui/TextField.h"

#include "platform/core/Engine.h"
#include "platform/core/Utf8.h"
#include "platform/input/Input.h"
#include "platform/ui/Text.h"

namespace zintor {

void TextField::SetValue(const std::string& text) {
    std::vector<char32_t> points = Utf8::Decode(text);
    // Cut as codepoints, so a multi-byte letter is not split.
    if (points.size() > maxCharacters) {
        points.resize(maxCharacters);
    }
    value = Utf8::Encode(points);
    Refresh();
}

void TextField::Focus() {
    focused = true;
    if (Input* input = GetEngine().GetSystem<Input>()) {
        input->SetWantsText(true);
    }
    Refresh();
}

void TextField::Blur() {
    // An unfocused field leaves Input alone, since another field may be using its text mode.
    if (focused) {
        if (Input* input = GetEngine().GetSystem<Input>()) {
            input->SetWantsText(false);
        }
    }
    focused = false;
    Refresh();
}

void TextField::OnFrame() {
    Input* input = GetEngine().GetSystem<Input>();
    if (!focused || !input) {
        return;
    }
    if (!input->TypedText().empty()) {
        std::vector<char32_t> points = Utf8::Decode(value);
        for (char32_t c : Utf8::Decode(input->TypedText())) {
            // Drops control characters, DEL included.
            bool control = c < 0x20 || (c >= 0x7F && c < 0xA0);
            if (!control && points.size() < maxCharacters) {
                points.push_back(c);
            }
        }
        value = Utf8::Encode(points);
    }
    for (Input::EditKey key : input->EditKeys()) {
        if (key == Input::EditKey::Backspace) {
            value = Utf8::DropLast(value);
        } else if (key == Input::EditKey::Enter && onSubmit) {
            // Shows the final value before the handler runs. Keys listed after this Enter are
            // dropped.
            Refresh();
            onSubmit(value);
            return; // the handler may have closed the field
        }
    }
    Refresh();
}

void TextField::Refresh() {
    if (Text* shown = display.Get()) {
        if (focused) {
            // The caret is in the display alone, not in value.
            shown->SetText(value + "|");
        } else {
            shown->SetText(value.empty() ? placeholder : value);
        }
    }
}

} // namespace zintor
