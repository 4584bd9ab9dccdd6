/*
 * Starts and stops SDL text input for one field, passing on the field's box in window points and
 * remembering the state.
 */
#include "platform/sdl/SdlTextInput.h"

#include <SDL.h>

#include <cmath>

namespace platform::sdl {

SdlTextInput::SdlTextInput(std::function<eng::Rect(const eng::Rect&)> canvasToWindow)
    : toWindow(std::move(canvasToWindow)) {}

void SdlTextInput::StartTextInput(const eng::Rect& canvasArea, eng::KeyboardKind kind_) {
    kind = kind_;
    windowArea = toWindow ? toWindow(canvasArea) : canvasArea;
    SDL_Rect r{int(std::lround(windowArea.x)), int(std::lround(windowArea.y)), int(std::lround(windowArea.w)),
               int(std::lround(windowArea.h))};
    // Set before the start call, so input begins with the new box and not the previous one.
    SDL_SetTextInputRect(&r);
    SDL_StartTextInput();
    active = true;
}

void SdlTextInput::StopTextInput() {
    SDL_StopTextInput();
    active = false;
}

}  // namespace platform::sdl
