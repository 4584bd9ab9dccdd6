/*
 * Plays a list of sprites in a loop on one emoji cell. Both showing the cell and giving it new
 * data go through PlayEmojiAnimation, which stops the running sequence first, so that two loops
 * never compete for the image. A tap is passed to the popup, which gets the cell itself.
 */
#include "social/EmojiAnimation.h"

#include <algorithm>

#include "engine/Image.h"
#include "engine/Node.h"
#include "social/playerDetailsScreen.h"

namespace qirova {

void EmojiAnimation::OnEnable() {
    ShowSelected(false);
    PlayEmojiAnimation();
}

void EmojiAnimation::setDatAndOpen(const std::vector<eng::SpriteRef>& listdata, int Id, float sController) {
    emojiFramesList = listdata;
    emojiId = Id;
    speedController = sController;
    if (imgEmoji && !emojiFramesList.empty()) imgEmoji->SetSprite(emojiFramesList.front());
    GetNode().SetActive(true);
    // Needed for a cell that was already active: the running loop works on a copy of the old
    // frames and must be restarted.
    PlayEmojiAnimation();
}

void EmojiAnimation::OnSendEmojiButtonTap() {
    if (popup) popup->SelectEmoji(*this);
}

void EmojiAnimation::ShowSelected(bool selected) {
    if (selectimg) selectimg->SetActive(selected);
}

void EmojiAnimation::PlayEmojiAnimation() {
    StopEmojiAnimation();
    if (!IsActiveAndEnabled() || emojiFramesList.size() < 2) return;  // a still picture stays still
    playing = StartSequence(PlayAnim());
}

void EmojiAnimation::StopEmojiAnimation() {
    StopSequence(playing);
}

// Needs at least two frames, which PlayEmojiAnimation checks: with fewer, the inner loop never
// waits and the outer one could spin forever. Speed 2 gives 0.0125 s a frame, and 0 is raised to
// 0.05, giving 0.5 s.
eng::Sequence EmojiAnimation::PlayAnim() {
    // a zero or negative speed would stall the loop: it plays at the slowest sane pace instead
    const double wait = kFrameSeconds / std::max(0.05f, speedController);
    const std::vector<eng::SpriteRef> frames = emojiFramesList;
    for (;;) {
        // Starts at 1 because setDatAndOpen has already shown frame 0; four frames play as 1, 2,
        // 3, 1, 2, 3.
        for (size_t i = 1; i < frames.size(); ++i) {
            if (imgEmoji) imgEmoji->SetSprite(frames[i]);
            co_await eng::Wait{wait};
        }
        if (pauseOnLastFrame) co_await eng::Wait{std::max(0.0f, pauseWaitingTime)};
    }
}

}  // namespace qirova
