#pragma once
// A single-line text input: tap to focus, type, backspace, enter submits.
// Digit and phone fields take only digits (phone also a leading '+').
#include <functional>
#include <string>

#include "engine/Component.h"
#include "engine/InputEvent.h"
#include "engine/Pointer.h"
#include "engine/TextInputHost.h"

namespace eng {

class Text;

class InputField : public Component, public PointerHandler {
public:
    enum class ContentType { Standard, Digits, Phone };

    void SetText(std::string t);
    const std::string& GetText() const { return text; }

    ContentType contentType = ContentType::Standard;
    int characterLimit = 0;  // 0: no limit
    bool interactable = true;
    bool readOnly = false;
    Text* textComponent = nullptr;  // shows the value
    Text* placeholder = nullptr;    // shown while empty
    std::function<void(const std::string&)> onValueChanged;
    std::function<void(const std::string&)> onEndEdit;
    std::function<void(const std::string&)> onSubmit;

    KeyboardKind Keyboard() const;
    bool IsFocused() const { return focused; }

    // Called by the scene.
    void InsertText(const std::string& utf8);
    bool HandleKey(Key key);
    void OnFocusChanged(bool hasFocus);
    void OnClick(Vec2) override {}

protected:
    void OnEnable() override { Refresh(); }
    void OnDisable() override;
    void Update() override;

private:
    void Refresh();
    bool Accepts(const std::string& current, char32_t cp) const;
    std::string text;
    bool focused = false;
    double blinkStart = 0;
};

}  // namespace eng
