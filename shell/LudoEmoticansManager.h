#pragma once
// The emoji catalogue of the match: an emoji id that travels in requests and broadcasts is an
// index into this list, so entry k carries emoticanId k. Held by the registry, so that the match
// screen and the social panels read the same pictures without knowing each other.
#include <vector>

#include "engine/Texture.h"

namespace qirova {

struct LudoEmoticans {
    int emoticanId = 0;
    eng::SpriteRef emodefault;               // the still picture
    std::vector<eng::SpriteRef> emoSprites;  // the animation frames, in order
};

struct LudoEmoticansManager {
    std::vector<LudoEmoticans> emoticans;

    // The entry of an emoji id; null for an id outside the catalogue.
    const LudoEmoticans* Find(int emojiId) const {
        if (emojiId < 0 || size_t(emojiId) >= emoticans.size()) return nullptr;
        return &emoticans[size_t(emojiId)];
    }
};

}  // namespace qirova
