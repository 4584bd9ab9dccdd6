#pragma once
// The platform's image picker: the player points at a picture (on the desktop by dropping a file on
// the window or typing its path) and gets it decoded, or the reason it was refused.
#include <string>

#include "engine/Texture.h"

namespace platform {

class ImagePicker {
public:
    struct Picked {
        eng::TexturePtr picture;  // null when refused
        std::string refusal;      // for the player; empty when a picture was read
    };
    virtual ~ImagePicker() = default;
    virtual Picked Open(const std::string& path) = 0;
};

}  // namespace platform
