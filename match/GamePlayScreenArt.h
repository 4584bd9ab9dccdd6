#pragma once
// Pictures of the online match screen drawn by code, once per process: the missed-turn marks,
// the chat glyph and the white ring the turn clock paints over the gold one.
#include "engine/Texture.h"

namespace qirova::match_art {

// A round mark: green with a tick for a turn not missed, red with a cross for a missed one.
eng::SpriteRef SkipMark(bool missed);
// A white speech bubble on transparent, for tinting.
eng::SpriteRef ChatGlyph();
// A white ring of the turn ring's size (116 units across), for tinting.
eng::SpriteRef ClockRing();
// The face of a die before its first roll: the board's neutral face, the same as in the local
// match.
eng::SpriteRef PlainDie();

}  // namespace qirova::match_art
