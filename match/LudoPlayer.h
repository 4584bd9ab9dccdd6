#pragma once
// One seat of the online match: the player's name, picture, turn ring, arrow and die, and the
// four pawns of the player's quarter, moved where the server reports. The seat decides no rule;
// it asks for a roll or a move for its own player and animates what the broadcasts say.
#include <memory>
#include <string>
#include <vector>

#include "engine/Event.h"
#include "engine/Math.h"
#include "engine/Texture.h"
#include "match/MatchRecords.h"
#include "shell/MonoTemplate.h"
#include "shell/ShellTypes.h"

namespace eng {
class Animation;
class Button;
class Image;
class Node;
class Text;
}  // namespace eng

namespace net {
struct AckReply;
}

namespace qirova {

class DiceController;
class GamePlayScreen;
class PartOfBoard;
class PathElement;
class PawnControl;
class skipStepScreen;

class LudoPlayer : public MonoTemplate {
public:
    static constexpr float timeForOneStep = 0.2f;
    static constexpr double kRollGuardSeconds = 1.0;
    static constexpr double kStopRollDelay = 0.4;
    static constexpr double kStarHideDelay = 1.2;
    static constexpr double CHAT_BUBBLE_DISPLAY_TIMER = 4;
    // The rank badge's anchored place by its quarter's position.
    static eng::Vec2 RankBadgePlace(int position);

    LudoPlayer();
    ~LudoPlayer() override;

    // ---- layout ----
    GamePlayScreen* screen = nullptr;  // the registry's match screen when null
    DiceController* die = nullptr;
    eng::Image* turnTimer = nullptr;  // the ring; its fill shows the time used
    eng::Node* turnRing = nullptr;    // shown and hidden with the ring; the ring's own node when null
    eng::Node* arrow = nullptr;
    eng::Animation* ProfileHighlightAnim = nullptr;
    eng::Image* playerProfilePicture = nullptr;
    eng::Text* txtPlayerName = nullptr;
    eng::Text* txtPlayerphnenumber = nullptr;
    std::vector<eng::Node*> pawnsInitPos;  // one yard spot per pawn
    eng::Animation* starAnimation = nullptr;
    eng::Image* WinnerRankPosition = nullptr;
    eng::Node* PlayerLeftImg = nullptr;
    skipStepScreen* skipStepPopup = nullptr;
    eng::Button* IButton = nullptr;
    eng::Button* Profile = nullptr;
    eng::Node* TimerBlock = nullptr;
    eng::Node* chatBubble = nullptr;  // the bubble's fade group
    eng::Text* txtChat = nullptr;
    eng::SpriteRef defaultUserSprite;
    eng::Color whiteHighlightColor = eng::Color::White();
    eng::Color redHighlightColor = eng::Color::Hex(0xEF4444);

    // ---- state ----
    std::string PlayerId;
    std::string TimerBlockPlayerId;  // the id the turn holder carries
    PlayerInfoItem playerInfo;
    PartOfBoard* parthighlight = nullptr;
    std::vector<PawnControl*> pawns;
    PathType gamePathType = PathType::bottomLeft;
    std::vector<PathElement*> path;
    int steps = 0;
    float timer = 0;
    float maxTimer = 0;
    int previousDataTokenId = 0;
    int previousDataCurrentDistance = 0;
    int previousDataStepsToMove = 0;
    // Monotonic scene seconds of the last roll request sent from this seat.
    double lastRollDiceRequestTime;
    // The cached profile ("PlayerProfileInfo" result as JSON text) and whose it is: a seat given
    // to someone else never shows the previous player's statistics.
    std::string playerProfileInfo;
    std::string playerProfileInfoId;
    // The first arrival of the last roll started here: where from and when (scene seconds).
    std::string rollStartSource;
    double rollStartTime = 0;

    // ---- properties ----
    void PlayerName(const std::string& value);
    void Playerphone(const std::string& value);
    void SetPawns(const std::vector<PawnControl*>& value);
    PathElement* FirstStepPath() const { return path.empty() ? nullptr : path[0]; }
    int PathLength() const { return int(path.size()); }
    PathType GetPathType() const { return gamePathType; }
    std::string BoardId() const;
    // The signed-in player sits here.
    bool IsOwnSeat() const;

    // ---- dice ----
    void RollDice();
    void CallRollDice();
    // `source` names where the roll came from ("server" or "relay") in the roll's log lines.
    void callingRollDice(const std::string& diceKey, const char* source = "server");
    void SetDiceData(const RollDiceDetails& diceDetails);
    void StopRollingDice(const RollDiceDetails& diceDetails);

    // ---- pawns ----
    void OnPawnClick(int id);
    void CallPlayerAction(int id);
    void MovePawnFromPlayerAction(const PlayerActionDetails& details);
    void MovePawnFromPlayerAction(int tokenId, int currentDistance, int stepsToMove);
    void KillpawnBytokenId(const KilledPlayer& killed);
    void SetPawnsData(const std::vector<TokensItem>& items);
    void OpenPawns(bool flag);
    void DisableAllPawns();
    void ResetSizeAllPawns();
    PawnControl* GetPawnFromId(int id) const;
    void ClearPreviousTokenData();
    bool IsPreviousAndCurrentTokenTurnDataMatched(int tokenId, int currentDistance, int StepsToMove) const;

    // ---- turn display ----
    void ResetPlayerForTurn(bool Timer, bool diceStatus);
    void SetTimerValue(float currentTIme, float totalTime);
    void DisableDice(bool b);
    void StopTimer();
    void HighlightPlayer(bool open);

    // ---- path ----
    void OnPathSetUpComplete();
    std::vector<PathElement*> GetPathElements(int currentPos) const;
    std::vector<PathElement*> reversePath(int currentPos) const;

    // ---- social ----
    void showChatBubble(const std::string& playerId, const std::string& message);
    void CloseChatBubble();
    void openProfileButtonTap();
    bool IsProfileRequestOut() const { return profileOut; }

    // ---- notices ----
    void checkIbuttonTap();
    void WinnerObjDisplay(const eng::SpriteRef& WinnerObj, const std::string& playerId);
    void PlayerLeftObjDisplay(const eng::SpriteRef& WinSet, const std::string& playerId);
    void AddPawnInHome();
    void StopStartAnimationAfterComplete();
    void VibratePlayer();

    bool IsWalking(const PawnControl* pawn) const;
    // Where one of this seat's pawns is drawn, counted as the server counts: k while it stands on
    // path[k - 1], 0 off the path (in its yard), -1 while it moves or is not this seat's.
    int ShownDistance(const PawnControl* pawn) const;
    eng::Node* RingNode() const;

protected:
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

private:
    GamePlayScreen* Screen() const;
    void ResponseOfPlayerProfileInfo(const std::string& playerId, const net::AckReply& reply);
    int PawnSlot(const PawnControl* pawn) const;
    void StopWalk(const PawnControl* pawn);
    eng::Sequence Walk(PawnControl* pawn, std::vector<PathElement*> squares);

    eng::Subscription pathSetUp;
    eng::SequenceHandle stopRolling;
    eng::SequenceHandle starHide;
    eng::SequenceHandle chatBubbleClosing;
    bool profileOut = false;
    std::vector<eng::SequenceHandle> walks;  // by pawn slot
    std::shared_ptr<LudoPlayer*> self;
};

}  // namespace qirova
