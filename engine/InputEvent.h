#pragma once
// Input as the front end reports it, already mapped to canvas coordinates (y up, like the scene).
#include <string>

#include "engine/Math.h"

namespace eng {

// Resume: the app came back to the player (the window regained focus, the app left the background).
// DropFile: a file was dropped on the window; its path is in `text`.
enum class InputType { PointerDown, PointerMove, PointerUp, Text, Key, Wheel, MultiTap, Resume, DropFile };

enum class Key { None, Backspace, Delete, Enter, Escape, Left, Right, Home, End, Tab, F1, F12, Back };

struct InputEvent {
    InputType type = InputType::PointerDown;
    int pointerId = 0;
    Vec2 position;        // canvas units, origin bottom-left, y up
    std::string text;     // Text: UTF-8 typed; DropFile: the file's path
    Key key = Key::None;  // Key
    float wheel = 0;      // Wheel: positive scrolls content up
    int fingers = 0;      // MultiTap: number of fingers
};

}  // namespace eng
