/*
 * Keeps the value of a text field and edits it at its end, one UTF-8 code point at a time. When
 * InsertText, HandleKey or SetText changes the value, Refresh updates the display and
 * onValueChanged reports it afterwards. OnFocusChanged restarts the caret's blink, and Update
 * keeps refreshing while the field has focus.
 */
#include "engine/InputField.h"

#include <cmath>

#include "engine/Node.h"
#include "engine/Scene.h"
#include "engine/Text.h"

namespace eng {

namespace {

size_t CodePointCount(const std::string& s) {
    size_t n = 0;
    // Continuation bytes look like 10xxxxxx; counting the other bytes gives code points, so a
    // two-byte letter counts once.
    for (unsigned char c : s)
        if ((c & 0xC0) != 0x80) ++n;
    return n;
}

void PopCodePoint(std::string& s) {
    while (!s.empty()) {
        unsigned char c = (unsigned char)s.back();
        s.pop_back();
        if ((c & 0xC0) != 0x80) break;
    }
}

}  // namespace

KeyboardKind InputField::Keyboard() const {
    switch (contentType) {
        case ContentType::Digits:
            return KeyboardKind::Digits;
        case ContentType::Phone:
            return KeyboardKind::Phone;
        default:
            return KeyboardKind::Text;
    }
}

bool InputField::Accepts(const std::string& current, char32_t cp) const {
    if (cp < 0x20 || cp == 0x7F) return false;
    switch (contentType) {
        case ContentType::Digits:
            return cp >= '0' && cp <= '9';
        case ContentType::Phone:
            return (cp >= '0' && cp <= '9') || (cp == '+' && current.empty());
        default:
            return true;
    }
}

void InputField::SetText(std::string t) {
    // An unchanged value raises no callback, so a listener that sets the same text again does not
    // loop.
    if (t == text) {
        Refresh();
        return;
    }
    text = std::move(t);
    Refresh();
    if (onValueChanged) onValueChanged(text);
}

void InputField::InsertText(const std::string& utf8) {
    if (!interactable || readOnly) return;
    std::string next = text;
    for (size_t i = 0; i < utf8.size();) {
        unsigned char c = (unsigned char)utf8[i];
        size_t len = c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : c >= 0xC0 ? 2 : 1;
        // A sequence cut off at the end of the input is dropped, not stored in part.
        if (i + len > utf8.size()) break;
        char32_t cp = len == 1 ? c : 0x80;  // only ASCII needs the content check
        // Checked against next, not text, so an empty phone field given +1+2 ends up with +12.
        if (len == 1 ? Accepts(next, cp) : contentType == ContentType::Standard) {
            if (characterLimit > 0 && int(CodePointCount(next)) >= characterLimit) break;
            next.append(utf8, i, len);
        }
        i += len;
    }
    if (next != text) {
        text = std::move(next);
        Refresh();
        if (onValueChanged) onValueChanged(text);
    }
}

bool InputField::HandleKey(Key key) {
    switch (key) {
        case Key::Backspace:
            if (!text.empty() && interactable && !readOnly) {
                PopCodePoint(text);
                Refresh();
                if (onValueChanged) onValueChanged(text);
            }
            return true;
        case Key::Enter:
            // Submit is reported before the field gives up the focus.
            if (onSubmit) onSubmit(text);
            GetScene().Focus(nullptr);
            return true;
        case Key::Escape:
            GetScene().Focus(nullptr);
            return true;
        default:
            return false;
    }
}

void InputField::OnFocusChanged(bool hasFocus) {
    // A repeated notice is ignored, so onEndEdit runs at most once per loss of focus.
    if (focused == hasFocus) return;
    focused = hasFocus;
    blinkStart = IsActiveAndEnabled() ? GetScene().Time() : 0;
    Refresh();
    if (!hasFocus && onEndEdit) onEndEdit(text);
}

void InputField::OnDisable() {
    if (focused) GetScene().Focus(nullptr);
    focused = false;
}

void InputField::Update() {
    if (focused) Refresh();
}

void InputField::Refresh() {
    if (placeholder) placeholder->GetNode().SetActive(text.empty() && !focused);
    if (!textComponent) return;
    textComponent->richText = false;
    std::string shown = text;
    if (focused && IsActiveAndEnabled()) {
        // The caret shows in the first half of each second since blinkStart: 1.3 s gives phase
        // 0.3, shown; 1.7 s gives 0.7, hidden. It goes into the copy, not into text.
        double phase = std::fmod(GetScene().Time() - blinkStart, 1.0);
        if (phase < 0.5) shown += "|";
    }
    textComponent->SetText(shown);
}

}  // namespace eng
