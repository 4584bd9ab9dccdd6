#pragma once
// Pictures of the lobby drawn by code: the glyphs of the game modes and links, and the glossy
// tile behind a game mode. White art, tinted where it is placed; each is drawn once and shared.
#include "engine/Texture.h"

namespace qirova::lobby_art {

enum class Glyph {
    Pawn,
    TwoPawns,
    Robot,
    Lock,
    Trophy,
    Wallet,
    Withdraw,
    Receipt,
    Clock,
    Podium,
    Bell,
    Person,
    Chat,
    Plane,
    Play,
    Phone,
};

// A white glyph on transparent, 96x96 pixels (48x48 canvas units at the art's density).
eng::SpriteRef GlyphSprite(Glyph glyph);
// A nine-sliced rounded tile, white at the top fading to grey at the bottom, for tinting.
eng::SpriteRef TileGradient();
// A soft white sheen for the top half of a tile (sliced, mostly transparent).
eng::SpriteRef TileSheen();

// Draws every picture above once, so that a thread beside the start-up can do it; safe to call
// from any thread.
void Prewarm();

}  // namespace qirova::lobby_art
