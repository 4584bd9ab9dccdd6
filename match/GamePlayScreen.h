#pragma once
// The online match screen: joins the match the server runs, seats the players with the signed-in
// player always in slot 0, mirrors the turn timer, hands every in-match broadcast to the seat it
// concerns, and leaves the match.
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/Math.h"
#include "engine/Texture.h"
#include "match/MatchEndRecords.h"
#include "match/MatchRecords.h"
#include "platform/net/Socket.h"
#include "protocol/GameStartDataResp.h"
#include "shell/MonoTemplate.h"

namespace eng {
class Animation;
class Button;
class InputField;
class Node;
class Text;
}  // namespace eng

namespace qirova {

class LudoPlayer;
class PartOfBoard;
class PathManager;

class GamePlayScreen : public MonoTemplate {
public:
    static constexpr const char* kLeaveNormalText = "You loose your coins once you leave the game";
    static constexpr const char* kLeaveOtherText = "Are you sure you want to leave the game";
    static constexpr double kStopAnimationExtra = 1.5;  // after the countdown's last second
    static constexpr double kStartSoundSeconds = 1;
    static constexpr double kKeepTurnVibrationDelay = 0.8;
    static constexpr int kSeats = 4;

    GamePlayScreen();
    ~GamePlayScreen() override;
    // Empty once the screen is gone; for calls that may outlive it.
    std::weak_ptr<GamePlayScreen*> Handle() const { return self; }

    // ---- layout ----
    std::vector<LudoPlayer*> GamePlayers;    // by seat slot; slot 0 is the signed-in player's corner
    std::vector<PartOfBoard*> BoardsColors;  // by colour index
    eng::Node* pawnsContainer = nullptr;
    PathManager* pathManager = nullptr;
    eng::Text* txtWaitingText = nullptr;
    eng::Text* txtGameType = nullptr;
    eng::Text* txtGameTypeGoti = nullptr;
    eng::Text* txtwinner = nullptr;
    eng::Text* txtRunnerUp = nullptr;
    // The panels the labels above are shown through; each label's parent node when not set.
    eng::Node* waitingPanel = nullptr;
    eng::Node* gameTypePanel = nullptr;
    eng::Node* gameTypeGotiPanel = nullptr;
    eng::Node* winnerPanel = nullptr;
    eng::Node* runnerUpPanel = nullptr;
    eng::InputField* txtCheating = nullptr;
    eng::Button* CheatingButtonEnable = nullptr;
    eng::Animation* gameStartAnim = nullptr;
    std::vector<eng::SpriteRef> winnerPosition;  // entry r - 1 is the badge of rank r
    eng::Button* ChatButton = nullptr;
    eng::Node* emojiParent = nullptr;  // the layer the flying emoji cross, above the seats
    // Makes a hidden flying emoji under the given parent (the emoji template).
    std::function<eng::Node*(eng::Node& parent)> emojiTemplate;

    // ---- hooks of the end screens, filled by their builder; empty ones are skipped ----
    std::function<void(const Winners&)> showWinnerScreen;
    std::function<void(const PlayerGameWinBots&)> showResultList;
    std::function<void()> closeEndScreens;
    // ---- hooks of the chat relay and the social panels; empty ones are skipped ----
    std::function<void(const std::string& boardId)> connectPhoton;
    std::function<void()> disconnectPhoton;
    // the roll's key and the channel ("" for the match's own)
    std::function<void(const std::string& diceKey, const std::string& channel)> sendPhotonMessageRollDice;
    std::function<void()> openQuickMessages;  // the chat button
    // a seat's profile button: the player, the "PlayerProfileInfo" result as JSON text, the picture
    std::function<void(const std::string& playerId, const std::string& profileJson, eng::SpriteRef picture)>
        openPlayerDetails;
    std::function<void()> closeSocialPanels;  // the quick messages and the player details popup

    // ---- emoji flights ----
    static constexpr double kEmojiFlightSeconds = 1;
    static constexpr double kEmojiFrameSeconds = 0.025;
    static constexpr double kEmojiAfterFlightWait = 0.1;
    static constexpr double kEmojiDestroySeconds = 3;
    static constexpr int kEmojiPasses = 3;
    // A flying emoji: its node, and whether it is still there (it ends itself).
    struct FlyingEmoji {
        eng::Node* node = nullptr;
        std::shared_ptr<bool> alive;
    };
    std::vector<FlyingEmoji> emojiList;

    // ---- match state ----
    GameStartDataResp currentRoomData;
    PlayerInfoList AllLudoPlayerInfo;
    bool HasJoin = false;
    std::string currentPlayerId;
    int playerCount = 0;
    int ownPlayerSeatIndex = 0;
    bool HasJoinedRoom() const { return HasJoin; }
    const TurnPlayerData& TurnTimerPlayerData() const { return turnTimerPlayerData; }

    // ---- operations ----
    void SetRoomDataAndPlay(const GameStartDataResp& data);
    void LeaveRoom();
    // Sends "LeaveRoom"; on success (or whatever the answer when `force`) goes home.
    void LeaveRoomDone(bool force = false);
    void LeaveRoomDoneforTournament();
    void JoinRoomresponse(const net::AckReply& reply);
    void ReconnectJoinRoomresponse(const std::string& packet);
    // A roll relayed by the chat channel; only while the match socket is open.
    void PhotonRollDiceEvent(const std::string& playerId, const std::string& diceKey);
    LudoPlayer* GetPlayerFromID(const std::string& id) const;
    int GetPlayerIndexByPlayerId(const std::string& id) const;
    void ChatButtonTap();
    void cheatingTextEnable();
    void txtCheatingEndEdit();
    void StopGameStartAnim();
    void RemovePlayer(const std::string& playerId);
    void ResetData(bool isPlayerOnly);
    void ResetAllPawns();
    // The dice value typed for the next roll: one digit 1..6 while the field may be used, else "".
    std::string ChosenDiceValue() const;
    bool CheatAllowed() const;
    // The signed-in player's id ("" before sign-in).
    static std::string OwnPlayerId();
    // Whether the match has a prize (the first prize above 0).
    bool HasPrize() const;
    bool IsComputerMatch() const { return currentRoomData.nameSpace == "computer"; }
    // Turns a quarter's departure picture for the position the quarter stands at.
    void TurnDeparturePicture(PartOfBoard& quarter);
    // The quarter of a colour index; null outside 0..3.
    PartOfBoard* QuarterOfColour(int colorIndex) const;

    // ---- broadcasts: the packet as JSON array text, ["event", payload] ----
    void OnPlayerInfoListReceived(const std::string& packet);
    void OnGameStartTimerReceived(const std::string& packet);
    void OnGameStarted(const std::string& packet);
    void OnTurnTimer(const std::string& packet);
    void OnrollingDice(const std::string& packet);
    void OnDiceRollDetails(const std::string& packet);
    void OnPlayerActionDetails(const std::string& packet);
    void OnPlayerKill(const std::string& packet);
    void OnskipMove(const std::string& packet);
    void OnKeepCurrentPlayer(const std::string& packet);
    void OnPlayerLeft(const std::string& packet);
    void OnPlayerGameWin(const std::string& packet);
    void OnEndOfJourney(const std::string& packet);
    void OnResetGame(const std::string& packet);
    void OnGameFinished(const std::string& packet);
    void OnGameFinishedBots(const std::string& packet);
    void OndisplayMessage(const std::string& packet);
    void OnSendEmoji(const std::string& packet);

    // The emoji flight from one seat's picture to another's; the picture of the catalogue entry.
    eng::Sequence DistributeEmoji(eng::Vec2 from, eng::Vec2 to, int emojiId);
    void DestroyAllEmoji();
    // Takes a flying emoji off emojiList.
    void RemoveEmoji(const eng::Node* node);

    // The events registered when the screen opens, with their handlers.
    static const std::vector<std::pair<const char*, void (GamePlayScreen::*)(const std::string&)>>&
    Broadcasts();
    // The socket the handlers are registered on; null while closed.
    net::Socket* ListeningSocket() const { return listening; }

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    bool Accepts(const std::string& boardId) const;
    // A plain object's "boardId", when it has one, passes the board filter.
    bool AcceptsObject(const nlohmann::json& object) const;
    void GeneratePlayers(PlayerInfoList list);
    void SeatEntry(int k, const PlayerInfoItem& entry);
    void RefreshSeat(LudoPlayer& seat, const PlayerInfoItem& entry);
    void SetSeatPicture(LudoPlayer& seat, const PlayerInfoItem& entry);
    void ShowLabels(const PlayerInfoList& list);
    void ShowPanel(eng::Text* label, eng::Node* panel, bool shown);
    void HideLabelPanels();
    void RegisterBroadcasts();
    void UnregisterBroadcasts();
    void AfterLeaving(bool openHome);
    void SendLeaveRoom(bool force, bool openHome);
    void PlayerReset();
    eng::Sequence StartGameCall(double seconds);
    eng::Sequence RemoveOnNextFrame(int index, std::string playerId, bool own);
    eng::Sequence MoveDistributedEmoji(FlyingEmoji emoji, eng::Vec2 from, eng::Vec2 to, int emojiId);
    eng::Sequence PlayEmojiAnim(FlyingEmoji emoji, int emojiId);
    eng::Sequence DestroyEmoji(FlyingEmoji emoji);

    TurnPlayerData turnTimerPlayerData;
    net::Socket* listening = nullptr;
    const void* listeningConnection = nullptr;
    std::vector<std::pair<std::string, net::HandlerId>> handlerIds;
    std::vector<float> departurePlacedAngle;  // by colour index, as built
    eng::SequenceHandle stopAnimCall;
    eng::SequenceHandle startGameCall;
    eng::SequenceHandle keepTurnVibration;
    std::shared_ptr<GamePlayScreen*> self;
};

}  // namespace qirova
