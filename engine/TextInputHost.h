#pragma once
// Lets a focused input field ask the front end for text entry (the soft keyboard on devices).
#include "engine/Math.h"

namespace eng {

enum class KeyboardKind { Text, Digits, Phone };

class TextInputHost {
public:
    virtual ~TextInputHost() = default;
    virtual void StartTextInput(const Rect& canvasArea, KeyboardKind kind) = 0;
    virtual void StopTextInput() = 0;
};

}  // namespace eng
