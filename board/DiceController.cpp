/*
 * Runs a die's two kinds of roll over one shared frame animation. A local roll fixes its value
 * first, animates, then shows the face and raises OnResult; an online roll starts animating
 * without a value and reads diceValue when the frames end. The roll source is shared by all dice,
 * while rolling state and keys belong to each die.
 */
#include "board/DiceController.h"

#include <cctype>
#include <cstdint>
#include <limits>
#include <random>

#include "board/BoardAccess.h"
#include "board/GameController.h"
#include "engine/Button.h"
#include "engine/Image.h"
#include "engine/InputField.h"
#include "engine/Node.h"
#include "engine/Toggle.h"
#include "platform/log/DebugLog.h"
#include "shell/SoundManager.h"
#include "shell/UIManager.h"

namespace qirova {

namespace {

// A static inside a function is created on first use, so a source can be installed at any point of
// start-up.
DiceController::RollSource& InstalledSource() {
    static DiceController::RollSource source;
    return source;
}

// The engine is seeded once and kept, so successive rolls continue one sequence. Both bounds are
// inclusive.
int UniformRoll() {
    static std::mt19937 engine{std::random_device{}()};
    return std::uniform_int_distribution<int>(1, 6)(engine);
}

}  // namespace

void DiceController::SetRollSource(RollSource source) {
    InstalledSource() = std::move(source);
}

int DiceController::DrawRoll() {
    auto& source = InstalledSource();
    return source ? source() : UniformRoll();
}

void DiceController::Awake() {
    if (!button) button = GetNode().GetComponent<eng::Button>();
}

void DiceController::OnEnable() {
    diceValueImage = GetNode().GetComponent<eng::Image>();
    debugSwitch = GameController::OnDebugModeStart.Subscribe([this](bool show) { OpenDebugTool(show); });
}

// Clearing the flag matters for a die hidden in mid-roll: left set, it would make
// StartRollingSequence ignore the next roll.
void DiceController::OnDisable() {
    debugSwitch.Reset();
    isDiceRolling = false;
}

void DiceController::SetSprite(eng::SpriteRef sprite) {
    // The fallback lookup serves calls that come before OnEnable has stored the image.
    eng::Image* img = diceValueImage ? diceValueImage : GetNode().GetComponent<eng::Image>();
    if (img) img->SetSprite(std::move(sprite));
}

std::optional<int> DiceController::ParseDebugValue(std::string_view text) {
    // leading and trailing blanks and one sign are allowed, like a .NET Int16 parse
    size_t begin = 0, end = text.size();
    while (begin < end && std::isspace((unsigned char)text[begin])) ++begin;
    while (end > begin && std::isspace((unsigned char)text[end - 1])) --end;
    std::string_view digits = text.substr(begin, end - begin);
    bool negative = false;
    if (!digits.empty() && (digits.front() == '+' || digits.front() == '-')) {
        negative = digits.front() == '-';
        digits.remove_prefix(1);
    }
    // Six digits at most keep the sum within 999999, so it cannot overflow even a 32-bit long. The
    // exact range is checked afterwards: "32767" passes, "32768" does not.
    if (digits.empty() || digits.size() > 6) return std::nullopt;
    long value = 0;
    for (char c : digits) {
        if (c < '0' || c > '9') return std::nullopt;
        value = value * 10 + (c - '0');
    }
    if (negative) value = -value;
    if (value < std::numeric_limits<int16_t>::min() || value > std::numeric_limits<int16_t>::max())
        return std::nullopt;
    return int(value);
}

void DiceController::RollDice() {
    int rolled = DrawRoll();
    if (debugMode && debugMode->IsOn()) {
        std::string typed = diceNumber ? diceNumber->GetText() : std::string();
        std::optional<int> forced = ParseDebugValue(typed);
        if (!forced) {
            // a tester's typo must not cost the seat its turn: the die stays pressable
            platform::Log::Warning("DiceController: debug value \"" + typed +
                                   "\" is not a 16-bit integer; roll ignored");
            return;
        }
        rolled = *forced;
    }
    // Locked only after the debug value has been accepted, and before the animation, so a second
    // press cannot start another roll.
    if (button) button->interactable = false;
    steps = rolled;
    RollDiceStart();
}

void DiceController::RollDiceStart() {
    StartSequence(DiceAnimation(kLocalPasses, [this] { SetDiceValue(); }));
}

void DiceController::SetDiceValue() {
    // The face is drawn before listeners hear the value, so whatever they do next follows a
    // finished die.
    SetDiceResult(steps);
    OnResult.Invoke(steps);
}

void DiceController::SetDiceResult(int result) {
    // Any value outside 1 to 6 is shown as a six, so GetDiceValue is only asked for a real face.
    if (result < 1 || result > 6) result = 6;
    if (GameController* screen = LocalMatchScreen()) SetSprite(screen->GetDiceValue(result));
    isDiceRolling = false;
}

void DiceController::SetDiceValueToDefault() {
    SetSprite(DefaultSprite);
}

void DiceController::StartRollingSequence(const std::string& diceKey) {
    // An empty key is never taken for a repeat. A new key arriving during a roll is remembered but
    // does not restart the animation.
    if (!diceKey.empty() && diceKey == previousDiceKey) {
        platform::Log::Debug("Roll dice duplicate event call & handled");
        return;
    }
    platform::Log::Debug("XXXX previousDiceKey: " + previousDiceKey);
    platform::Log::Debug("XXXX diceKey: " + diceKey);
    previousDiceKey = diceKey;
    if (isDiceRolling) return;
    isDiceRolling = true;
    // the server's value for this roll is not known yet: a roll that ends first shows a plain face
    diceValue = 0;
    routine = StartSequence(DiceAnimation(kOnlinePasses, [this] {
        // Read when the animation ends, not when it starts, so a value stored meanwhile is the one
        // shown.
        if (diceValue >= 1 && diceValue <= 6)
            SetDiceResult(diceValue);
        else
            SetDiceValueToDefault();
        // Needed for the plain face, because SetDiceValueToDefault leaves the flag alone.
        isDiceRolling = false;
    }));
}

void DiceController::StopRollingSequence() {
    StopSequence(routine);
    isDiceRolling = false;
}

void DiceController::OpenDebugTool(bool show) {
    UIManager* registry = GetUIManager();
    // without a registry the build's server is unknown: treat it as production
    if (!registry || registry->server == SERVER::Production) return;
    if (debugParent) debugParent->SetActive(show);
}

// Waits once per frame and once more at the end. With 10 frames and 2 passes that is 21 waits of
// 0.005. Without frames only the last wait remains, and the callback still runs.
eng::Sequence DiceController::DiceAnimation(int stopcounter, std::function<void()> callback) {
    if (SoundManager* s = Sounds()) s->DiceMovementSoundOnce();
    for (int pass = 0; pass < stopcounter; ++pass) {
        for (const eng::SpriteRef& frame : animationSprites) {
            SetSprite(frame);
            co_await eng::Wait{kFrameWait};
        }
    }
    co_await eng::Wait{kFrameWait};
    if (SoundManager* s = Sounds()) s->DiceMovementSoundOff();
    if (callback) callback();
}

}  // namespace qirova
