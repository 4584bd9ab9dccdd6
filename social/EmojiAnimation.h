#pragma once
// One cell of the emoji grid in the player details popup: plays its emoji's frames while shown
// and marks itself selected when tapped.
#include <vector>

#include "engine/Texture.h"
#include "shell/MonoTemplate.h"

namespace eng {
class Image;
class Node;
}  // namespace eng

namespace qirova {

class playerDetailsScreen;

class EmojiAnimation : public MonoTemplate {
public:
    static constexpr double kFrameSeconds = 0.025;  // at speed 1

    // ---- layout ----
    eng::Image* imgEmoji = nullptr;
    eng::Node* selectimg = nullptr;  // the selection mark
    playerDetailsScreen* popup = nullptr;
    bool pauseOnLastFrame = false;
    float pauseWaitingTime = 0;

    // ---- state ----
    float speedController = 1;
    int emojiId = 0;
    std::vector<eng::SpriteRef> emojiFramesList;

    void setDatAndOpen(const std::vector<eng::SpriteRef>& listdata, int Id, float sController);
    void OnSendEmojiButtonTap();
    void PlayEmojiAnimation();
    void StopEmojiAnimation();
    void ShowSelected(bool selected);

protected:
    void OnEnable() override;

private:
    eng::Sequence PlayAnim();

    eng::SequenceHandle playing;
};

}  // namespace qirova
