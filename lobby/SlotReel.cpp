/*
 * Drives an endless column of picture strips. Scrolling moves the column node down while the
 * strips keep their places inside it, and a reset event lifts the lowest strip on top of the
 * stack. Enabling rebuilds the stack from the laid-out strip and subscribes to that event;
 * disabling undoes both. StartReelAnimation runs a scroll sequence that in turn starts a speed
 * ramp, and StopReelAnimation ends both after a delay. The speed lives in the panel: the ramp
 * writes it there and the scroll reads it back.
 */
#include "lobby/SlotReel.h"

#include <algorithm>
#include <numeric>
#include <random>

#include "engine/Image.h"
#include "engine/Node.h"
#include "lobby/LuckyDrawReels.h"
#include "lobby/Reel.h"
#include "platform/log/DebugLog.h"
#include "shell/SharedRandom.h"

namespace qirova {

using platform::Log;

namespace {

std::mt19937& Random() {
    return shared_random::Engine();
}

// A frame's share of a frame at the reference rate; a long stall moves no further than a tenth
// of a second would.
float FrameScale(float dt) {
    // At 60 frames a second this is about 1 and at 30 about 2; a stall of half a second is cut to
    // 0.1 and gives 6.
    return std::clamp(dt, 0.0f, 0.1f) * SlotReel::kReferenceFrameRate;
}

}  // namespace

void SlotReel::Awake() {
    // Has to run before the first showing: copying, shuffling and cleaning up all start from this
    // strip, and without it GenerateDuplicateReels gives up with a warning.
    if (!reels.empty()) laidOut = reels.front();
}

LuckyDrawReels* SlotReel::Panel() {
    if (!panel) panel = GetNode().GetComponentInParent<LuckyDrawReels>();
    return panel;
}

float SlotReel::StripHeight() const {
    return laidOut ? laidOut->GetNode().RectSize().y : 0.0f;
}

// ---- layout of the strips ----

eng::Vec2 SlotReel::GetResetPosition(int k) const {
    // Each place is measured from the strip below, so that one must already be placed;
    // SetReelsToInitialPos therefore goes from the bottom up. With strips 800 high the places are
    // 0, 800, 1600. A k past the end is measured from the last strip.
    if (reels.empty()) return {};
    const eng::Vec2 first = reels.front()->GetNode().anchoredPosition;
    if (k <= 0) return {first.x, 0};
    const size_t below = std::min(size_t(k - 1), reels.size() - 1);
    return {first.x, reels[below]->GetNode().anchoredPosition.y + StripHeight()};
}

void SlotReel::SetReelsToInitialPos() {
    GetNode().SetPosition({0, 0});
    for (size_t k = 0; k < reels.size(); ++k) reels[k]->GetNode().SetPosition(GetResetPosition(int(k)));
}

eng::Vec2 SlotReel::GetNewPosition() const {
    if (reels.empty()) return {};
    return {reels.front()->GetNode().anchoredPosition.x,
            reels.back()->GetNode().anchoredPosition.y + StripHeight()};
}

void SlotReel::ResetReel() {
    if (reels.size() < 2) return;
    Reel* lowest = reels.front();
    // Taken while the lowest strip is still in the list, so x is its own. With strips at 0, 800,
    // 1600 and 2400 it goes to 3200, and the list stays ordered bottom to top.
    const eng::Vec2 top = GetNewPosition();
    reels.erase(reels.begin());
    lowest->GetNode().SetPosition(top);
    reels.push_back(lowest);
}

void SlotReel::HandleResetReel(int number) {
    // The event is shared by the columns, so each one picks out its own number.
    if (number == reelNumber) ResetReel();
}

// ---- showing and hiding ----

void SlotReel::OnEnable() {
    GenerateDuplicateReels();
}

void SlotReel::GenerateDuplicateReels() {
    Log::Debug("generate duplicate reels");
    if (!laidOut) {
        Log::Warning("SlotReel: column " + std::to_string(reelNumber) + " has no laid-out strip");
        return;
    }
    DestroyReels();  // a column shown again starts from its laid-out strip
    // Placed before any copy is made, because the copies are stacked upwards from here.
    laidOut->GetNode().SetPosition({laidOut->GetNode().anchoredPosition.x, startHeight});
    if (stripTemplate) {
        for (int i = 0; i < kCopies; ++i) {
            Reel* copy = stripTemplate(GetNode());
            if (!copy) break;
            copy->reelNumber = reelNumber;
            // Placed before it joins the list: GetNewPosition measures from the last entry, which
            // would otherwise be the copy itself.
            copy->GetNode().SetPosition(GetNewPosition());
            copy->GetNode().SetScale(1);
            reels.push_back(copy);
            copy->GetNode().SetActive(true);
        }
    } else {
        Log::Warning("SlotReel: column " + std::to_string(reelNumber) + " has no strip template");
    }
    FillShuffled();
    // The callback holds a bare this, so the subscription must not outlive the column's showing;
    // OnDisable drops it.
    resetSubscription = Reel::resetReel.Subscribe([this](int number) { HandleResetReel(number); });
}

// One shuffled order serves the lowest three strips; a fourth gets its pictures from strip 0 in
// StartReelAnimation. With 5 pictures, cell 6 takes order[1]. The second remainder keeps the index
// inside a strip that has fewer pictures of its own: 4 becomes 1 when it has 3.
void SlotReel::FillShuffled() {
    const size_t pictures = laidOut->reelSpritesList.size();
    if (pictures == 0) return;
    std::vector<size_t> order(pictures);
    std::iota(order.begin(), order.end(), size_t(0));
    std::shuffle(order.begin(), order.end(), Random());
    for (size_t s = 0; s < std::min<size_t>(reels.size(), 3); ++s) {
        Reel* strip = reels[s];
        const size_t own = strip->reelSpritesList.size();
        if (own == 0) continue;
        // more cells than pictures: the order starts again
        for (size_t k = 0; k < strip->reelImagesList.size(); ++k)
            if (eng::Image* cell = strip->reelImagesList[k])
                cell->SetSprite(strip->reelSpritesList[order[k % pictures] % own]);
    }
}

void SlotReel::OnDisable() {
    if (laidOut) laidOut->GetNode().SetPosition({laidOut->GetNode().anchoredPosition.x, startHeight});
    resetSubscription.Reset();
    DestroyReels();
    // Comes after DestroyReels, so only the laid-out strip is left to be placed.
    SetReelsToInitialPos();
}

void SlotReel::DestroyReels() {
    for (Reel* strip : reels)
        if (strip != laidOut) strip->GetNode().Destroy();
    reels.clear();
    if (laidOut) reels.push_back(laidOut);
}

// ---- motion ----

void SlotReel::StartReelAnimation(float waitTime) {
    // A scroll left over from an earlier start would move the column a second time in each frame.
    StopAllSequences();
    // every strip shows the same order as strip 0
    if (!reels.empty()) {
        const std::vector<eng::Image*>& source = reels[0]->reelImagesList;
        for (size_t target : {size_t(3), size_t(1), size_t(2)}) {
            if (target >= reels.size()) continue;
            std::vector<eng::Image*>& cells = reels[target]->reelImagesList;
            for (size_t k = 0; k < std::min(source.size(), cells.size()); ++k)
                if (source[k] && cells[k]) cells[k]->SetSprite(source[k]->GetSprite());
        }
    }
    if (!IsActiveAndEnabled()) return;
    scrollRoutine = StartSequence(Scroll(waitTime));
}

eng::Sequence SlotReel::Scroll(float waitTime) {
    co_await eng::Wait{waitTime};
    rampRoutine = StartSequence(SpeedRamp());
    for (;;) {
        if (LuckyDrawReels* owner = Panel()) {
            eng::Vec2 at = GetNode().anchoredPosition;
            // A positive speed moves the column down and a negative one up. At speed 25 a frame of
            // 1/30 second moves it 50, the same as two frames of 1/60.
            at.y -= owner->MovementSpeed() * FrameScale(DeltaTime());
            GetNode().SetPosition(at);
        }
        co_await eng::NextFrame{};
    }
}

eng::Sequence SlotReel::SpeedRamp() {
    co_await eng::Wait{kRampDelay};
    float r = 0;
    for (;;) {
        r += DeltaTime();
        if (LuckyDrawReels* owner = Panel())
            owner->SetMovementSpeed(kRampFrom + (kRampTo - kRampFrom) * std::min(r, 1.0f));
        if (r >= 1) break;
        co_await eng::NextFrame{};
    }
}

void SlotReel::StopReelAnimation(float waitTime) {
    if (!IsActiveAndEnabled()) return;
    // A newer stop replaces one still waiting, so its own delay counts.
    StopSequence(stopRoutine);
    stopRoutine = StartSequence(Stop(waitTime));
}

eng::Sequence SlotReel::Stop(float waitTime) {
    co_await eng::Wait{waitTime};
    StopSequence(scrollRoutine);
    // The ramp is a sequence of its own and would go on writing the panel's speed after the scroll
    // has ended.
    StopSequence(rampRoutine);
    GetNode().SetPosition({0, 0});
    // the last column of the four-seat panel lingers a second; nothing follows
    if (reelNumber == 3) co_await eng::Wait{1};
}

}  // namespace qirova
