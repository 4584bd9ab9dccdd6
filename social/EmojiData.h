#pragma once
// A flying emoji over the match: its picture, and its own end a few seconds after it is shown.
#include "shell/MonoTemplate.h"

namespace eng {
class Image;
}

namespace qirova {

class EmojiData : public MonoTemplate {
public:
    int emojiId = 0;
    eng::Image* selectimg = nullptr;  // its picture
    float destroyTimeInterval = 4;

protected:
    void OnEnable() override;

private:
    eng::SequenceHandle ending;
};

}  // namespace qirova
