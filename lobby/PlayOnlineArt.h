#pragma once
// Pictures of the table listing and the colour selector drawn by code: the round colour buttons
// in the pawn colours with their shape marks, and the mark over a taken colour. Each is drawn
// once per process and shared.
#include "engine/Texture.h"

namespace qirova::play_online_art {

// A glossy disc in the pawn colour of the index (0..3) with its white shape mark: star, diamond,
// circle, square. 128x128 canvas units.
eng::SpriteRef ColorButton(int colorIndex);
// A dark veil the size of a colour button with a white check, over a colour that is taken.
eng::SpriteRef TakenMark();

}  // namespace qirova::play_online_art
