#pragma once
// The reels of a three-seat search: two opponent columns and frames.
#include "lobby/LuckyDrawSeatsPanel.h"

namespace qirova {

class LuckyDrawThreePanel : public LuckyDrawSeatsPanel {};

}  // namespace qirova
