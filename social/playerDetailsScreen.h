#pragma once
// The player details popup of the online match: a seated player's statistics and a grid of
// animated emoji; the selected one is thrown at that player.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/Texture.h"
#include "shell/MonoTemplate.h"
#include "social/PanelSend.h"
#include "social/SocialRecords.h"

namespace eng {
class Image;
class Node;
class Text;
}  // namespace eng

namespace net {
struct AckReply;
}

namespace qirova {

class EmojiAnimation;

class playerDetailsScreen : public MonoTemplate {
public:
    playerDetailsScreen();
    ~playerDetailsScreen() override;

    // ---- layout ----
    eng::Node* emoParent = nullptr;                                      // the grid
    std::function<EmojiAnimation*(eng::Node& parent)> emojisDisplayObj;  // the cell template
    eng::Image* playerProfilePicture = nullptr;
    eng::Text* username = nullptr;
    eng::Text* txtEarning = nullptr;
    eng::Text* txtwinRate = nullptr;
    eng::Text* txtprivate = nullptr;
    eng::Text* txtwoPlayers = nullptr;
    eng::Text* txthreePlayers = nullptr;
    eng::Text* txtFourPlayers = nullptr;

    // ---- state ----
    std::string id;   // the shown player
    int EmojiId = 0;  // the selected emoji
    std::vector<EmojiAnimation*> emotionList;

    void OpenPanel(const std::string& playerId, const PlayerProfileInfo& playerInformation,
                   eng::SpriteRef playerSprite);
    void SendButtonTap();
    void CloseButtonTap();
    void SetEmoticans();
    void DeselectEmoji();
    void SelectEmoji(EmojiAnimation& cell);
    void Reset();
    void resetData();

    bool IsSending() const { return send.Sending(); }
    // totalEarn as the popup shows it: the shortest decimal that reads back the same.
    static std::string EarningText(double amount);

protected:
    void OnDisable() override;

private:
    PanelSend send;
    std::shared_ptr<playerDetailsScreen*> self;
};

}  // namespace qirova
