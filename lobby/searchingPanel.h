#pragma once
// The opponent search at a cash table: a 5-second countdown in which the player may still back
// out, the reels that show who is being found, then "JoinRoom" on the game namespace; from there
// the server drives the panel with "startTimer", "gameStart" and "backToLobby".
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "lobby/SearchRecords.h"
#include "platform/net/Socket.h"
#include "shell/MonoTemplate.h"

namespace eng {
class Button;
class Image;
class Text;
}  // namespace eng

namespace qirova {

class LuckyDrawPanel;
class LuckyDrawThreePanel;
class LuckyDrawFourPanel;
class LuckyDrawReels;

class searchingPanel : public MonoTemplate {
public:
    static constexpr double kSpinDelay = 0.2;
    static constexpr const char* kNoTime = "00:00";

    searchingPanel();
    ~searchingPanel() override;
    // Empty once the panel is gone; for calls that may outlive it.
    std::weak_ptr<searchingPanel*> Handle() const { return self; }

    // ---- layout ----
    LuckyDrawPanel* luckyDrawPanel = nullptr;
    LuckyDrawThreePanel* luckyDrawPanelForThree = nullptr;
    LuckyDrawFourPanel* luckyDrawPanelForFour = nullptr;
    eng::Button* BackButton = nullptr;
    eng::Image* timerBlock = nullptr;  // the countdown's fill bar
    eng::Image* UserImage = nullptr;
    eng::Text* Timer = nullptr;
    eng::Text* myUserNameTxt = nullptr;
    eng::Image* colourBadge = nullptr;         // the player's colour beside the picture; optional
    std::vector<eng::SpriteRef> colourBadges;  // by colour index

    // ---- state ----
    bool isJoined = false;
    std::string tableId;
    std::string selectedGoti;
    float timer = 0;
    float maxTimer = 5;
    std::vector<Joinersusers> JoinersPLayers;

    // A search that joins after its countdown when callJoinRoomEvent is true, at once otherwise.
    void SetDataAndOpen(const std::string& tableId, const std::string& selectedGoties,
                        bool callJoinRoomEvent);
    // The return to a search still waiting on the server: no countdown.
    void SetDataAndOpen(const std::string& tableId, const std::string& selectedGoties, int playerCount);
    // After a reconnection: a join never answered is asked again.
    void RejoinReconnect();
    void MoveToHome();
    void checkforJoiners();

    // ---- answers and broadcasts ----
    void ResponseOfJoinRoom(const std::string& packet);
    void ResponseOfstartTimer(const std::string& packet);
    void ResponseOfgameStart(const std::string& packet);
    void ResponseOfbackToLobby(const std::string& packet);

    // The reel panel for the table size being searched; null for a size without one.
    LuckyDrawReels* CurrentReels() const;
    bool IsJoinWaiting() const { return joinWaiting; }
    // "mm:ss" of a number of seconds; whole hours are dropped, negative counts as 0.
    static std::string FormatTimer(long long seconds);

protected:
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

private:
    eng::Sequence StartSpin();
    eng::Sequence JoinAfterCountdown(double wait);
    // Sends "JoinRoom" unless one is still waiting for its answer or the search has ended.
    void SendJoinRoom(const char* why);
    void Listen(bool on);
    void HandOver(const GameStartDataResp& room, const char* what);
    void ShowColourBadge();
    void ApplyBackButton(bool works);

    // Set while a "JoinRoom" has no answer yet, whichever search sent it: money is never
    // committed twice.
    bool joinWaiting = false;
    // The answer did not come in time: the player may leave although the countdown is over.
    bool wayOut = false;
    // The server refused the join or called the search off: nothing is sent any more.
    bool searchOver = false;
    eng::SequenceHandle spinRoutine, joinRoutine;
    std::vector<std::pair<std::string, net::HandlerId>> handlers;
    std::shared_ptr<searchingPanel*> self;
};

}  // namespace qirova
