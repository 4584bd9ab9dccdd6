#pragma once
// Pictures of the sign-in screens, drawn by code once per process: the app's logo and the
// Google mark of the Google button.
#include "engine/Texture.h"

namespace qirova::account_art {

// A Ludo board tile: four coloured yards with a pawn each around a tilted die.
eng::SpriteRef Logo();
// The four-coloured "G" on transparent.
eng::SpriteRef GoogleMark();

}  // namespace qirova::account_art
