#pragma once
// Pictures of the sign-in screens, drawn by code once per process: the Google mark of the Google
// button (the logo is the app's, shell/AppLogo.h).
#include "engine/Texture.h"

namespace qirova::account_art {

// The four-coloured "G" on transparent.
eng::SpriteRef GoogleMark();

}  // namespace qirova::account_art
