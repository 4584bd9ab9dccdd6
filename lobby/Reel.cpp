#include "lobby/Reel.h"

#include <random>

#include "engine/Image.h"
#include "engine/Node.h"
#include "shell/SharedRandom.h"

namespace qirova {

namespace {

std::mt19937& Random() {
    return shared_random::Engine();
}

}  // namespace

void Reel::OnEnable() {
    boxcollision = GetNode().LocalRect();
    if (defaultImg) defaultImg->GetNode().SetActive(true);
    FillRandomly();
    if (!resetter) resetter = FindResetter();
    overlapping = false;  // a strip shown inside the region counts as entering it
}

void Reel::FillRandomly() {
    if (reelSpritesList.empty()) return;
    // the last picture is never drawn, unless it is the only one
    const size_t choices = reelSpritesList.size() > 1 ? reelSpritesList.size() - 1 : 1;
    std::uniform_int_distribution<size_t> pick(0, choices - 1);
    for (eng::Image* cell : reelImagesList)
        if (cell) cell->SetSprite(reelSpritesList[pick(Random())]);
}

eng::Node* Reel::FindResetter() const {
    // the strip sits in its column, the column in the window that holds the resetter
    eng::Node* n = GetNode().Parent();
    for (int up = 0; n && up < 2; ++up, n = n->Parent())
        if (eng::Node* found = n->Find(kResetterName)) return found;
    return nullptr;
}

bool Reel::OverlapsResetter() const {
    if (!resetter || !resetter->ActiveInHierarchy()) return false;
    return GetNode().WorldBounds().Overlaps(resetter->WorldBounds());
}

void Reel::LateUpdate() {
    const bool now = OverlapsResetter();
    const bool entered = now && !overlapping;
    overlapping = now;
    if (entered) FireResetReel(reelNumber);
}

}  // namespace qirova
