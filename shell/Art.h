#pragma once
// Pictures drawn by code: panel shapes, buttons, icons, the spinner, the backdrop and the avatars.
// Each picture is drawn once per process and shared.
#include <vector>

#include "engine/Texture.h"

namespace qirova::art {

enum class Icon { Back, Close, Menu, Settings, Share, Sound, SoundOff, Vibration, Rupee, Check, Plus, Trash };

// White glyph on transparent, to be tinted (the rupee is a gold coin and keeps its colours).
eng::SpriteRef IconSprite(Icon icon);

// Nine-sliced white shapes for tinting; radius and stroke in canvas units.
eng::SpriteRef RoundedRect(float radius);
eng::SpriteRef RoundedOutline(float radius, float width);
eng::SpriteRef SoftShadow(float radius);
eng::SpriteRef Circle();
// The primary button: gold gradient pill with a darker bottom edge (sliced, drawn for height 88).
eng::SpriteRef GoldPill();
// The full-screen backdrop: violet-to-navy gradient with a faint pattern and vignette.
eng::SpriteRef Backdrop();
// A ring of gold dots, the head at the top leading clockwise.
eng::SpriteRef SpinnerDots();

// The built-in avatars; an avatar index in the protocol is an index into this list.
const std::vector<eng::SpriteRef>& Avatars();
eng::SpriteRef DefaultProfilePicture();
eng::SpriteRef DefaultBanner();

}  // namespace qirova::art
