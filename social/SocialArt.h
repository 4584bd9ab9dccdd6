#pragma once
// Pictures of the in-match social panels, drawn by code: the emoji catalogue (each emoji a still
// picture and its animation frames).
#include <vector>

#include "engine/Texture.h"

namespace qirova::social_art {

inline constexpr int kEmojiCount = 12;
inline constexpr int kEmojiFrames = 10;

// The frames of emoji k (0..kEmojiCount-1): frame 0 is the still picture, frames 1..9 one loop
// of its motion that ends where frame 1 starts. Drawn once per process.
const std::vector<eng::SpriteRef>& EmojiFrames(int k);

}  // namespace qirova::social_art
