/*
 * Destroys its node after destroyTimeInterval; showing it again restarts the countdown.
 */
#include "social/EmojiData.h"

#include <algorithm>

#include "engine/Node.h"

namespace qirova {

void EmojiData::OnEnable() {
    StopSequence(ending);
    ending = Invoke([this] { GetNode().Destroy(); }, std::max(0.0f, destroyTimeInterval));
}

}  // namespace qirova
