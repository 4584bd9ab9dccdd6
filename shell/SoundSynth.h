#pragma once
// The game's sound cues, synthesized: short, soft attacks, peaks kept at one level so no cue is
// louder than another. Mono float samples in [-1, 1].
#include <vector>

namespace qirova::synth {

constexpr int kSampleRate = 22050;

std::vector<float> DiceClick();           // one wooden click
std::vector<float> DiceRattle();          // the die tumbling: a rattle of clicks, about 0.4 s
std::vector<float> StepTick();            // a pawn step: a light tick
std::vector<float> CaptureThud();         // a capture: a low thud
std::vector<float> HomeChime();           // a pawn home: a bright chime
std::vector<float> WinFanfare();          // a player finishing
std::vector<float> TurnChime(bool mine);  // a soft two-note chime for a turn
std::vector<float> StarSparkle();         // landing on a starred safe square
std::vector<float> AttentionPing();       // the turn timer running low
std::vector<float> GameStartSting();
std::vector<float> FirstStep();  // a soft pop as a pawn leaves the yard
std::vector<float> SkipStep();   // a falling two-note blip
std::vector<float> BubblePop();
std::vector<float> FoldSwish();
std::vector<float> NoticeBlip();
std::vector<float> RaiseClink();

// Peak level every cue is scaled to.
constexpr float kPeak = 0.5f;

}  // namespace qirova::synth
