#pragma once
// Text entry for a focused input field: SDL's text input (the soft keyboard on devices) with
// the field's box handed to the IME so candidates appear next to it.
#include <functional>

#include "engine/TextInputHost.h"

namespace platform::sdl {

class SdlTextInput final : public eng::TextInputHost {
public:
    // Maps a canvas rectangle (y up) to window points (y down); identity when empty.
    explicit SdlTextInput(std::function<eng::Rect(const eng::Rect&)> canvasToWindow = {});

    void StartTextInput(const eng::Rect& canvasArea, eng::KeyboardKind kind) override;
    void StopTextInput() override;

    bool Active() const { return active; }
    // SDL 2 has no keyboard-kind switch; the kind is kept for callers and for a later SDL.
    eng::KeyboardKind Kind() const { return kind; }
    eng::Rect WindowArea() const { return windowArea; }

private:
    std::function<eng::Rect(const eng::Rect&)> toWindow;
    bool active = false;
    eng::KeyboardKind kind = eng::KeyboardKind::Text;
    eng::Rect windowArea;
};

}  // namespace platform::sdl
