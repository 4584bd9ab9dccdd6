#pragma once
// The reels of a four-seat search: three opponent columns and frames.
#include "lobby/LuckyDrawSeatsPanel.h"

namespace qirova {

class LuckyDrawFourPanel : public LuckyDrawSeatsPanel {};

}  // namespace qirova
