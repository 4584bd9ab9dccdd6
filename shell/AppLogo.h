#pragma once
// The app's logo, drawn by code once per process: the splash and the sign-in screen show this one
// picture so the brand looks the same wherever it appears.
#include "engine/Texture.h"

namespace qirova::art {

// A Ludo board tile: four coloured yards with a pawn each around a tilted die.
eng::SpriteRef AppLogo();

}  // namespace qirova::art
