#pragma once
// A seat's die. In the local match a press draws the roll, plays the rolling animation and
// announces the value on OnResult; in the online match it animates the roll the server decides.
// On non-production builds it carries a debug panel that forces the local roll.
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Event.h"
#include "engine/Texture.h"
#include "shell/MonoTemplate.h"

namespace eng {
class Button;
class Image;
class InputField;
class Node;
class Toggle;
}  // namespace eng

namespace qirova {

class PlayerData;

class DiceController : public MonoTemplate {
public:
    // Raised with the value of each local roll.
    static inline eng::Event<int> OnResult;

    // Where local rolls come from; returns 1..6. Tests install their own; null restores the
    // uniform random source.
    using RollSource = std::function<int()>;
    static void SetRollSource(RollSource source);
    static int DrawRoll();

    static constexpr int kLocalPasses = 2;
    static constexpr int kOnlinePasses = 6;
    static constexpr double kFrameWait = 0.005;

    int diceValue = 0;  // the server's value of the online roll; 0 while it is not known
    std::vector<eng::SpriteRef> animationSprites;
    eng::SpriteRef DefaultSprite;
    eng::Toggle* debugMode = nullptr;
    eng::InputField* diceNumber = nullptr;
    eng::Node* debugParent = nullptr;
    PlayerData* player = nullptr;
    eng::Image* diceValueImage = nullptr;
    eng::Button* button = nullptr;
    int steps = 0;
    bool isDiceRolling = false;
    eng::SequenceHandle routine;
    std::string previousDiceKey;
    int StopDiceTimecounter = 6;
    bool b = false;
    int custom = 0;

    void SetPlayer(PlayerData* value) { player = value; }

    void RollDice();
    void RollDiceStart();
    void SetDiceValue();
    void SetDiceResult(int result);
    void SetDiceValueToDefault();
    void StartRollingSequence(const std::string& diceKey);
    void StopRollingSequence();
    void OpenDebugTool(bool show);
    eng::Sequence DiceAnimation(int stopcounter, std::function<void()> callback);

    // Shows a picture on the die.
    void SetSprite(eng::SpriteRef sprite);
    // The debug field read as a signed 16-bit integer; empty when it is not one.
    static std::optional<int> ParseDebugValue(std::string_view text);

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    eng::Subscription debugSwitch;
};

}  // namespace qirova
