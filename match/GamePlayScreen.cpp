/*
 * Runs the online match screen: it enters a room, seats the players and passes the server's
 * broadcasts on to seats, dice and board quarters. SetRoomDataAndPlay stores the room, shows the
 * node and sends JoinGame; OnEnable registers the handlers listed in Broadcasts. The player list
 * then fills the seats, which the turn, roll, move and kill handlers look up by player id.
 * currentRoomData tells which board ids to accept, and currentPlayerId remembers whose turn was
 * shown last. Leaving goes through SendLeaveRoom to AfterLeaving, which resets the seats and hides
 * the screen.
 */
#include "match/GamePlayScreen.h"

#include <algorithm>
#include <array>
#include <exception>
#include <optional>

#include "board/DiceController.h"
#include "board/GameController.h"
#include "board/PartOfBoard.h"
#include "board/PawnControl.h"
#include "engine/Animation.h"
#include "engine/Button.h"
#include "engine/Image.h"
#include "engine/InputField.h"
#include "engine/Node.h"
#include "engine/Text.h"
#include "match/LudoPlayer.h"
#include "match/skipStepScreen.h"
#include "platform/log/DebugLog.h"
#include "platform/log/Masking.h"
#include "platform/storage/PreferenceStore.h"
#include "protocol/EndOfJourneyData.h"
#include "protocol/EventResponse.h"
#include "protocol/ExtantionMethods.h"
#include "protocol/Ludo.h"
#include "protocol/LudoEvents.h"
#include "protocol/SocketGameManager.h"
#include "session/Constants.h"
#include "session/Lobby.h"
#include "shell/AnswerWait.h"
#include "shell/AssetOfGame.h"
#include "shell/AssetPath.h"
#include "shell/GameStaticData.h"
#include "shell/MessagePanel.h"
#include "shell/MyExtension.h"
#include "shell/SoundManager.h"
#include "shell/TextLimits.h"
#include "shell/UIManager.h"
#include "shell/UtilityManager.h"

namespace qirova {

using platform::Log;

namespace {

// Reads a broadcast's last element as a record; nothing (and a log line) when it is not an object.
template <class T>
std::optional<T> ReadBroadcast(const std::string& packet, const char* name) {
    auto last = ExtantionMethods::LastObject(packet);
    if (!last) {
        Log::Warning(std::string(name) + ": " + last.error() + "; ignored");
        return std::nullopt;
    }
    return record::FromJson<T>(*last, name);
}

// Masks the packet before it is logged; handlers should log through here and not write the raw
// text.
void LogBroadcast(const char* prefix, const std::string& packet) {
    Log::Debug(prefix + platform::MaskSecrets(packet));
}

// Rides on a flying emoji: tells the screen when the emoji has ended itself.
class EmojiLife : public eng::Component {
public:
    EmojiLife(std::shared_ptr<bool> alive, std::function<void()> ended)
        : alive(std::move(alive)), ended(std::move(ended)) {}

protected:
    void OnDestroy() override {
        // The flag goes down first: the emoji's sequences share it and test it before touching the
        // node. The callback then lets the screen drop its list entry.
        if (alive) *alive = false;
        if (ended) ended();
    }

private:
    std::shared_ptr<bool> alive;
    std::function<void()> ended;
};

}  // namespace

// Callbacks hold a weak copy of this handle. They test the lock and the inner pointer, because
// OnDestroy sets the inner pointer to null while the object itself still exists.
GamePlayScreen::GamePlayScreen() : self(std::make_shared<GamePlayScreen*>(this)) {}

GamePlayScreen::~GamePlayScreen() {
    *self = nullptr;
}

void GamePlayScreen::Awake() {
    // where each quarter's departure picture was placed, for the position that keeps it so
    departurePlacedAngle.assign(4, 0.0f);
    // Indexed by colour, not by place in BoardsColors. It has to be read here, before
    // TurnDeparturePicture first overwrites the rotation.
    for (PartOfBoard* part : BoardsColors)
        if (part && part->PlayerLeftImage && part->ColorIndex() >= 0 && part->ColorIndex() < 4)
            departurePlacedAngle[size_t(part->ColorIndex())] =
                part->PlayerLeftImage->GetNode().localRotation.z;
}

void GamePlayScreen::OnDestroy() {
    // the connection is gone before the scene: never touch the remembered socket here
    *self = nullptr;
    // With no remembered socket, a later UnregisterBroadcasts skips its Off calls and only clears
    // its own lists.
    listening = nullptr;
    handlerIds.clear();
}

// Pairs each event name with its handler. RegisterBroadcasts walks this table, so a new broadcast
// needs only one more entry to be both registered and removed.
const std::vector<std::pair<const char*, void (GamePlayScreen::*)(const std::string&)>>&
GamePlayScreen::Broadcasts() {
    using E = Constants::LudoEvents;
    using S = GamePlayScreen;
    static const std::vector<std::pair<const char*, void (GamePlayScreen::*)(const std::string&)>> table = {
        {E::PlayerInfoList, &S::OnPlayerInfoListReceived},
        {E::gameStartTimer, &S::OnGameStartTimerReceived},
        {E::GameStarted, &S::OnGameStarted},
        {E::TurnTimer, &S::OnTurnTimer},
        {E::rollingDice, &S::OnrollingDice},
        {E::RollDiceDetails, &S::OnDiceRollDetails},
        {E::PlayerActionDetails, &S::OnPlayerActionDetails},
        {E::PlayerKill, &S::OnPlayerKill},
        {E::skipMove, &S::OnskipMove},
        {E::KeepCurrentPlayer, &S::OnKeepCurrentPlayer},
        {E::PlayerLeft, &S::OnPlayerLeft},
        {E::PlayerGameWin, &S::OnPlayerGameWin},
        {E::EndOfJourney, &S::OnEndOfJourney},
        {E::ResetGame, &S::OnResetGame},
        {E::GameFinished, &S::OnGameFinished},
        {E::GameFinishedBots, &S::OnGameFinishedBots},
        {E::displayMessage, &S::OndisplayMessage},
        {E::sendEmoji, &S::OnSendEmoji},
    };
    return table;
}

// ---- helpers ----

std::string GamePlayScreen::OwnPlayerId() {
    // Empty when nobody is signed in. Callers that compare it with a player id must rule out the
    // empty case, or a seat without an id would count as the player's own.
    UIManager* ui = UIManager::instance;
    if (!ui || !ui->assetOfGame || !ui->assetOfGame->SavedLoginData) return {};
    return ui->assetOfGame->SavedLoginData->playerId;
}

bool GamePlayScreen::Accepts(const std::string& boardId) const {
    // A broadcast without a board id is taken as meant for the open match; one that names a board
    // must name this one.
    return boardId.empty() || boardId == currentRoomData.boardId;
}

// The same rule for handlers that read the raw object: a missing "boardId" is accepted, a string
// goes through Accepts, and any other type rejects the broadcast.
bool GamePlayScreen::AcceptsObject(const nlohmann::json& object) const {
    auto it = object.find("boardId");
    if (it == object.end()) return true;
    if (!it->is_string()) {
        Log::Warning("GamePlayScreen: \"boardId\" is not a string; the broadcast is ignored");
        return false;
    }
    return Accepts(it->get<std::string>());
}

bool GamePlayScreen::HasPrize() const {
    // Looks at the first prize alone; a list that starts with an amount of 0 counts as no prize.
    const auto& prizes = AllLudoPlayerInfo.winnerPrizeData;
    return !prizes.empty() && prizes.front().amount > 0;
}

bool GamePlayScreen::CheatAllowed() const {
    // Needs both the enable flag and a server other than production. Without a UI manager the
    // answer is no.
    UIManager* ui = GetUIManager();
    return ui && ui->IscheatEnable && ui->server != SERVER::Production;
}

std::string GamePlayScreen::ChosenDiceValue() const {
    if (!CheatAllowed() || !txtCheating) return {};
    const std::string& text = txtCheating->GetText();
    // Accepts exactly one digit from 1 to 6: "4" is returned as it is, while "", "0", "7" and "12"
    // all give an empty string.
    if (text.size() == 1 && text[0] >= '1' && text[0] <= '6') return text;
    return {};
}

// Searches by each quarter's own colour index, so the order of BoardsColors does not matter. Null
// for an index outside 0..3 or a quarter that is not wired.
PartOfBoard* GamePlayScreen::QuarterOfColour(int colorIndex) const {
    if (colorIndex < 0 || colorIndex > 3) return nullptr;
    for (PartOfBoard* part : BoardsColors)
        if (part && part->ColorIndex() == colorIndex) return part;
    return nullptr;
}

LudoPlayer* GamePlayScreen::GetPlayerFromID(const std::string& id) const {
    // The index is also the place on screen: SeatEntry puts entry k into GamePlayers[k].
    int i = GetPlayerIndexByPlayerId(id);
    return i < 0 ? nullptr : GamePlayers[size_t(i)];
}

int GamePlayScreen::GetPlayerIndexByPlayerId(const std::string& id) const {
    if (id.empty()) return -1;  // a free seat has no id: nothing is looked up by one
    for (size_t i = 0; i < GamePlayers.size(); ++i)
        if (GamePlayers[i] && GamePlayers[i]->PlayerId == id) return int(i);
    return -1;
}

void GamePlayScreen::ShowPanel(eng::Text* label, eng::Node* panel, bool shown) {
    // Without a panel of its own, a label is shown or hidden through its parent node; with neither
    // there is nothing to do.
    eng::Node* node = panel ? panel : (label ? label->GetNode().Parent() : nullptr);
    if (node) node->SetActive(shown);
}

void GamePlayScreen::HideLabelPanels() {
    ShowPanel(txtGameType, gameTypePanel, false);
    ShowPanel(txtGameTypeGoti, gameTypeGotiPanel, false);
    ShowPanel(txtwinner, winnerPanel, false);
    ShowPanel(txtRunnerUp, runnerUpPanel, false);
}

// ---- lifecycle ----

void GamePlayScreen::OnEnable() {
    if (closeSocialPanels) closeSocialPanels();
    HideLabelPanels();
    ShowPanel(txtWaitingText, waitingPanel, false);
    if (closeEndScreens) closeEndScreens();
    if (gameStartAnim) gameStartAnim->GetNode().SetActive(false);
    const bool cheat = CheatAllowed();
    if (txtCheating) {
        txtCheating->SetText("");
        txtCheating->GetNode().SetActive(cheat);
    }
    if (CheatingButtonEnable) {
        CheatingButtonEnable->interactable = cheat;
        CheatingButtonEnable->GetNode().SetActive(cheat);
    }
    // Empty means that no turn has been shown yet. GetPlayerFromID finds no seat for it, so the
    // first turn broadcast has no previous player to reset.
    currentPlayerId.clear();
    RegisterBroadcasts();
    DestroyAllEmoji();
}

// Drops what the next match must not inherit, but keeps currentRoomData. That is why
// SetRoomDataAndPlay compares board ids only while the screen is shown: a closed screen can enter
// the same board again.
void GamePlayScreen::OnDisable() {
    if (closeSocialPanels) closeSocialPanels();
    UnregisterBroadcasts();
    StopGameStartAnim();
    if (closeEndScreens) closeEndScreens();
    if (gameStartAnim) gameStartAnim->GetNode().SetActive(false);
    HideLabelPanels();
    if (txtCheating) txtCheating->SetText("");
    currentPlayerId.clear();
    ResetAllPawns();
    DestroyAllEmoji();
    if (disconnectPhoton) disconnectPhoton();
}

void GamePlayScreen::RegisterBroadcasts() {
    // Makes a repeated call harmless: without it each handler would be registered twice and every
    // broadcast handled twice.
    UnregisterBroadcasts();
    net::Socket* socket = Game::Lobby::GameSocket();
    if (!socket) {
        Log::Warning("GamePlayScreen: no game socket; the match hears no broadcasts");
        return;
    }
    std::weak_ptr<GamePlayScreen*> weak = self;
    for (const auto& [event, handler] : Broadcasts()) {
        auto fn = handler;
        net::HandlerId id = socket->On(event, [weak, fn](const std::string& packet) {
            auto alive = weak.lock();
            if (alive && *alive) ((*alive)->*fn)(packet);
        });
        handlerIds.emplace_back(event, id);
    }
    // Remembers the socket together with the connection it belongs to. UnregisterBroadcasts calls
    // Off only while that connection is still the current one; the connection pointer is compared,
    // never followed.
    listening = socket;
    listeningConnection = Game::Lobby::socketManager.get();
}

void GamePlayScreen::UnregisterBroadcasts() {
    // from the socket they went on, which may no longer be the game socket; a replaced
    // connection took them with it
    if (listening && listeningConnection && listeningConnection == Game::Lobby::socketManager.get())
        for (const auto& [event, id] : handlerIds) listening->Off(event, id);
    handlerIds.clear();
    listening = nullptr;
    listeningConnection = nullptr;
}

// ---- entering ----

void GamePlayScreen::SetRoomDataAndPlay(const GameStartDataResp& given) {
    const bool shown = IsActiveAndEnabled();
    // Going on for the board already open would empty the seats and send JoinGame again in the
    // middle of the match.
    if (shown && given.boardId == currentRoomData.boardId) {
        Log::Debug("SetRoomDataAndPlay: board \"" + given.boardId + "\" is already open; nothing repeated");
        return;
    }
    GameStartDataResp data = given;
    if (data.nameSpace.empty()) {
        const std::string current = Game::Lobby::SetSocketNamespace();
        // The socket reports its namespace with a leading slash, while room data holds it without:
        // "/normal" becomes "normal", and a lone "/" becomes empty. LeaveRoom compares against the
        // form without the slash.
        data.nameSpace = current.size() > 1 && current[0] == '/' ? current.substr(1) : std::string();
        Log::Warning("SetRoomDataAndPlay: the room names no namespace; staying on \"" + current + "\"");
    }
    // another match while one is open: the old one's broadcasts and seats go first
    if (shown) GetNode().SetActive(false);

    currentRoomData = data;
    const bool computer = IsComputerMatch();
    for (LudoPlayer* seat : GamePlayers) {
        if (!seat) continue;
        if (computer)
            if (eng::Node* ring = seat->RingNode()) ring->SetActive(false);
        if (seat->IButton) seat->IButton->GetNode().SetActive(!computer);
        if (seat->Profile) seat->Profile->GetNode().SetActive(!computer);
    }
    if (ChatButton) ChatButton->GetNode().SetActive(!computer);
    Ludo::boardId = data.boardId;
    // Tests the given data, not the copy, which may have been filled in above. A room that names
    // no namespace therefore switches nothing.
    if (!given.nameSpace.empty()) Game::Lobby::SetSocketNamespace(data.nameSpace);
    // The seats are emptied before the node is shown, since showing it registers the handlers and
    // the first player list should find no one left from the last match.
    ResetData(false);
    GetNode().SetActive(true);
    if (connectPhoton) connectPhoton(data.boardId);

    SocketGameManager* requests = GetSocketManager();
    if (!requests) {
        Log::Error("Custom Error: \"JoinGame\" not sent: no request emitter");
        return;
    }
    std::weak_ptr<GamePlayScreen*> weak = self;
    requests->JoinGame(data.boardId, data.tableId, data.tournamentId, [weak](const net::AckReply& reply) {
        auto alive = weak.lock();
        if (alive && *alive) (*alive)->JoinRoomresponse(reply);
    });
}

// Success needs no action, as the seats are filled by the player list broadcast. A refusal asks
// the player, and only "yes" leaves; that leave is forced, so a failing LeaveRoom cannot hold him
// on the screen.
void GamePlayScreen::JoinRoomresponse(const net::AckReply& reply) {
    currentPlayerId.clear();
    if (!reply.Answered()) {
        // not a refusal: the broadcasts, or the re-attach after a reconnection, carry the match on
        Log::Warning(std::string("JoinGame: no answer (") + net::Describe(reply.failure) + ")");
        return;
    }
    Log::Debug("JoinGame Response: " + platform::MaskSecrets(reply.args));
    auto response = EventResponse<nlohmann::json>::FromPacket(reply.args);
    if (!response) {
        Log::Warning("JoinGame: " + response.error());
        return;
    }
    if (response->IsSuccess()) return;
    MessagePanel* panel = GetMessagePanel();
    if (!panel) {
        Log::Warning("JoinGame refused with no message popup: " + response->message);
        return;
    }
    std::weak_ptr<GamePlayScreen*> weak = self;
    panel->DisplayConfirmationMessage(response->message, [weak](bool yes) {
        auto alive = weak.lock();
        if (alive && *alive && yes) (*alive)->LeaveRoomDone(true);
    });
}

// Stricter than JoinRoomresponse: a refused reconnection offers no choice. The player leaves once
// the message is closed, or at once when there is no popup to show it.
void GamePlayScreen::ReconnectJoinRoomresponse(const std::string& packet) {
    currentPlayerId.clear();
    Log::Debug("ReconnectGame Response: " + platform::MaskSecrets(packet));
    auto response = EventResponse<nlohmann::json>::FromPacket(packet);
    if (!response) {
        // no answer at all: the next reconnection asks again
        Log::Warning("ReconnectGame: " + response.error());
        return;
    }
    if (response->IsSuccess()) return;
    MessagePanel* panel = GetMessagePanel();
    if (!panel) {
        Log::Warning("ReconnectGame refused with no message popup: " + response->message);
        LeaveRoomDone(true);
        return;
    }
    std::weak_ptr<GamePlayScreen*> weak = self;
    panel->DisplayMessage(response->message, [weak] {
        auto alive = weak.lock();
        if (alive && *alive) (*alive)->LeaveRoomDone(true);
    });
}

// With isPlayerOnly true the people stay seated and just the marks, highlights and quarters are
// reset, as for a game reset. With false the names and ids are cleared too and the seats are
// hidden.
void GamePlayScreen::ResetData(bool isPlayerOnly) {
    for (LudoPlayer* seat : GamePlayers) {
        if (!seat) continue;
        if (!isPlayerOnly) {
            seat->PlayerName("");
            seat->Playerphone("");
            seat->PlayerId.clear();
            seat->GetNode().SetActive(false);
        }
        if (seat->WinnerRankPosition) seat->WinnerRankPosition->GetNode().SetActive(false);
        if (seat->PlayerLeftImg) seat->PlayerLeftImg->SetActive(false);
        seat->HighlightPlayer(false);
    }
    for (PartOfBoard* part : BoardsColors)
        if (part) part->ResetBoard();
}

void GamePlayScreen::ResetAllPawns() {
    for (LudoPlayer* seat : GamePlayers)
        if (seat) seat->OpenPawns(false);
}

// ---- seating ----

void GamePlayScreen::OnPlayerInfoListReceived(const std::string& packet) {
    if (!IsActiveAndEnabled()) return;
    LogBroadcast("OnPlayerInfoListReceived Broadcast: ", packet);
    auto list = ReadBroadcast<PlayerInfoList>(packet, "PlayerInfoList");
    if (!list || !Accepts(list->boardId)) return;
    try {
        // A list without a board id passed Accepts as belonging to this match, so the open room's
        // id stands in for it.
        if (connectPhoton) connectPhoton(list->boardId.empty() ? currentRoomData.boardId : list->boardId);
        AllLudoPlayerInfo = *list;
        GeneratePlayers(*list);
    } catch (const std::exception& e) {
        Log::Error(std::string("OnPlayerInfoReceived -> Exception  : ") + e.what());
    }
    // Reached even if seating threw. The die buttons are switched off, so a new player list on its
    // own lets nobody roll.
    for (LudoPlayer* seat : GamePlayers)
        if (seat && seat->die && seat->die->button) seat->die->button->interactable = false;
}

// Takes the list by value because it is trimmed and rotated here. The seats follow the rotated
// order, which places the signed-in player in seat 0.
void GamePlayScreen::GeneratePlayers(PlayerInfoList list) {
    ResetAllPawns();
    auto& entries = list.playerInfo;
    if (entries.size() > size_t(kSeats)) {
        Log::Warning("playerInfoList: " + std::to_string(entries.size()) + " entries for " +
                     std::to_string(kSeats) + " seats; the rest are left out");
        // Cut before anything is counted or rotated, so the rotation works on the entries that can
        // really be seated.
        entries.resize(size_t(kSeats));
    }

    // SetPlayerCount
    const std::string own = OwnPlayerId();
    // Counts only entries with an id; entries without one are free server seats.
    playerCount = 0;
    bool listed = false;
    for (const PlayerInfoItem& entry : entries) {
        if (!entry.id.empty()) ++playerCount;
        if (!own.empty() && entry.id == own) {
            // Keeps its earlier value when a list does not name the player, so the rotation below
            // stays the same. With seat index 2, the entries A B C D become C D A B; index 0, or
            // one beyond the list, rotates nothing.
            ownPlayerSeatIndex = entry.seatIndex;
            listed = true;
        }
    }
    if (listed) HasJoin = true;

    // GetSortedList: the signed-in player's server seat comes first
    if (ownPlayerSeatIndex > 0 && size_t(ownPlayerSeatIndex) < entries.size())
        std::rotate(entries.begin(), entries.begin() + ownPlayerSeatIndex, entries.end());
    // Replaces the copy stored by the handler with the trimmed and rotated one, so its order
    // matches the seats.
    AllLudoPlayerInfo = list;

    // Each colour has one quarter, which cannot serve two seats, so the first entry naming a
    // colour keeps it. A skipped entry still uses up its k, and the entries after it keep their
    // places.
    std::array<bool, 4> colourTaken{};
    for (size_t k = 0; k < entries.size() && k < GamePlayers.size(); ++k) {
        const PlayerInfoItem& entry = entries[k];
        if (entry.colorIndex < 0 || entry.colorIndex > 3) {
            Log::Warning("playerInfoList: entry " + std::to_string(k) + " has colour index " +
                         std::to_string(entry.colorIndex) + "; skipped");
            continue;
        }
        if (colourTaken[size_t(entry.colorIndex)]) {
            Log::Warning("playerInfoList: colour index " + std::to_string(entry.colorIndex) +
                         " named twice; entry " + std::to_string(k) + " skipped");
            continue;
        }
        colourTaken[size_t(entry.colorIndex)] = true;
        SeatEntry(int(k), entry);
    }
    ShowLabels(list);
}

// Here k is both the index in GamePlayers and the position the quarter is moved to, which keeps a
// player's name and pawns on the same side of the board.
void GamePlayScreen::SeatEntry(int k, const PlayerInfoItem& entry) {
    LudoPlayer* seat = GamePlayers[size_t(k)];
    PartOfBoard* quarter = QuarterOfColour(entry.colorIndex);
    if (!seat || !quarter) return;
    seat->PlayerName(entry.username);
    seat->Playerphone(entry.mobile);
    quarter->SetPartAtPosition(k);
    seat->playerInfo = entry;
    seat->PlayerId = entry.id;
    seat->TimerBlockPlayerId = entry.id;
    // a seat already shown with this quarter is only refreshed: its picture stays and its pawns are
    // already in the pawn layer
    if (seat->GetNode().ActiveSelf() && seat->parthighlight == quarter) {
        RefreshSeat(*seat, entry);
        return;
    }
    // Shown before RefreshSeat, which has the last word and hides the seat again when the entry
    // has no tokens.
    seat->GetNode().SetActive(true);
    quarter->SetNewParent(pawnsContainer);
    SetSeatPicture(*seat, entry);
    // This link is what the shortcut above tests on the next list, and the turn handlers use it to
    // highlight the player's quarter.
    seat->parthighlight = quarter;
    seat->SetPawns(quarter->GetPawns());
    RefreshSeat(*seat, entry);
}

void GamePlayScreen::RefreshSeat(LudoPlayer& seat, const PlayerInfoItem& entry) {
    if (!entry.tokens.empty()) {
        seat.HighlightPlayer(false);
        seat.OpenPawns(true);
        seat.SetPawnsData(entry.tokens);
    } else {
        seat.GetNode().SetActive(false);  // an empty server seat
    }
    // Ends a turn timer left from before the list; the next turn broadcast sets the right one.
    seat.StopTimer();
}

void GamePlayScreen::SetSeatPicture(LudoPlayer& seat, const PlayerInfoItem& entry) {
    if (!seat.playerProfilePicture) return;
    // The local avatar goes in first, so the seat shows a picture whether or not a download
    // follows. An avatar number outside the list falls back to the seat's default sprite.
    eng::SpriteRef avatar;
    if (AssetOfGame* asset = GetAssetOfGame())
        if (entry.avatar >= 0 && size_t(entry.avatar) < asset->profileAvatarList.profileAvatarSprite.size())
            avatar = asset->Avatar(entry.avatar);
    seat.playerProfilePicture->SetSprite(avatar ? avatar : seat.defaultUserSprite);
    seat.playerProfilePicture->GetNode().SetActive(true);

    const std::string& pic = entry.profilePic;
    // No own picture: the avatar set above is the final one and nothing is downloaded.
    if (pic.empty() || pic == "default.png") return;
    std::optional<std::string> path = SafeAssetPath(pic);
    if (!path) {
        Log::Warning("playerInfoList: the picture of seat \"" + entry.id +
                     "\" would leave the image origin; the avatar stays");
        return;
    }
    if (!UtilityManager::Instance) {
        Log::Warning("playerInfoList: no picture service; the avatar stays");
        return;
    }
    // Trailing slashes are cut so that the joined address is the same however many of them the
    // configured base ends with.
    std::string base = Constants::GetBaseUrl();
    while (!base.empty() && base.back() == '/') base.pop_back();
    UtilityManager::Instance->DownloadImage(base + *path, seat.playerProfilePicture, true, true);
}

void GamePlayScreen::ShowLabels(const PlayerInfoList& list) {
    // An empty text leaves its label untouched instead of blanking it.
    if (!list.gamePlayercounts.empty() && txtGameType) {
        txtGameType->SetText(eng::CutText(list.gamePlayercounts, limits::kName));
        ShowPanel(txtGameType, gameTypePanel, true);
    }
    if (!list.gamePlaySelectedGoti.empty() && txtGameTypeGoti) {
        txtGameTypeGoti->SetText(eng::CutText(list.gamePlaySelectedGoti, limits::kName));
        ShowPanel(txtGameTypeGoti, gameTypeGotiPanel, true);
    }
    const auto& prizes = list.winnerPrizeData;
    if (!prizes.empty() && txtwinner) txtwinner->SetText(UtilityManager::DecimalFormat(prizes[0].amount));
    // The runner-up is shown for exactly two prizes. With one prize, or with three, its panel is
    // hidden below while the winner's panel stays visible.
    if (prizes.size() == 2 && txtRunnerUp)
        txtRunnerUp->SetText(UtilityManager::DecimalFormat(prizes[1].amount));
    ShowPanel(txtwinner, winnerPanel, !prizes.empty());
    ShowPanel(txtRunnerUp, runnerUpPanel, prizes.size() == 2);
}

// ---- the start ----

void GamePlayScreen::OnGameStartTimerReceived(const std::string& packet) {
    if (!IsActiveAndEnabled()) return;
    LogBroadcast("OnGameStartTimerReceived Broadcast: ", packet);
    auto d = ReadBroadcast<gameStartTimerData>(packet, "gameStartTimerData");
    if (!d || !Accepts(d->boardId)) return;
    const int t = d->timer;
    // Stricter than Accepts: a broadcast without a board id gets past the check above, but without
    // a matching id it shows no text and starts no animation.
    if (d->boardId == Ludo::boardId) {
        if (txtWaitingText) txtWaitingText->SetText(eng::CutText(d->message, limits::kToast));
        ShowPanel(txtWaitingText, waitingPanel, true);
        // The animation and sound start on the tick that says 2, and the waiting text gives way to
        // them. Larger counts only update the text; 1 or less hides it.
        if (t == 2) {
            if (gameStartAnim) {
                gameStartAnim->GetNode().SetActive(true);
                gameStartAnim->Play();
            }
            // Stops a sequence left from an earlier tick, so a repeated 2 does not leave two of
            // them running.
            StopSequence(startGameCall);
            startGameCall = StartSequence(StartGameCall(kStartSoundSeconds));
            ShowPanel(txtWaitingText, waitingPanel, false);
        } else if (t <= 1) {
            ShowPanel(txtWaitingText, waitingPanel, false);
        }
    }
    if (t == 0) ShowPanel(txtWaitingText, waitingPanel, false);
    // Each tick replaces the pending stop, so the animation ends a fixed extra time after the
    // latest count, not the first.
    StopSequence(stopAnimCall);
    // the server's count is bounded: a wild value must not keep the animation for hours
    const double delay = std::clamp(double(t) + kStopAnimationExtra, 0.0, 600.0);
    stopAnimCall = Invoke([this] { StopGameStartAnim(); }, delay);
}

eng::Sequence GamePlayScreen::StartGameCall(double seconds) {
    UIManager* ui = GetUIManager();
    // The stored setting is read for the log line only; the sound call below does not depend on
    // it.
    const int sound = ui && ui->services.prefs ? ui->services.prefs->GetInt("Sound", 1) : 1;
    Log::Debug("Sound => " + std::to_string(sound));
    if (SoundManager* s = GetSoundManager()) s->InGameStartedOnce();
    co_await eng::Wait{seconds};
}

void GamePlayScreen::StopGameStartAnim() {
    // Called from several places: the delayed stop, the game start, closing the screen and
    // leaving. Running it again just repeats the stop and the hiding.
    StopSequence(startGameCall);
    if (!gameStartAnim) return;
    gameStartAnim->Stop();
    gameStartAnim->GetNode().SetActive(false);
}

void GamePlayScreen::OnGameStarted(const std::string& packet) {
    if (!IsActiveAndEnabled()) return;
    LogBroadcast("GameStarted  : ", packet);
    // Read as a plain object because nothing but its board id matters here.
    auto object = ExtantionMethods::LastObject(packet);
    if (!object) {
        Log::Warning("GameStarted: " + object.error() + "; ignored");
        return;
    }
    if (!AcceptsObject(*object)) return;
    if (txtWaitingText) txtWaitingText->SetText("");
    ShowPanel(txtWaitingText, waitingPanel, false);
    StopGameStartAnim();
    if (UIManager* ui = GetUIManager(); ui && ui->WaitForGameScreen) ui->CloseSlot(ui->WaitForGameScreen);
}

// ---- turns, dice and moves ----

void GamePlayScreen::OnTurnTimer(const std::string& packet) {
    auto d = ReadBroadcast<TurnTimerData>(packet, "TurnTimerData");
    if (!d || !Accepts(d->boardId)) return;
    LudoPlayer* cur = GetPlayerFromID(d->playerId);
    // An unknown player ends the handler before any state changes, so the turn stays with the one
    // shown last.
    if (!cur) return;
    LudoPlayer* prev = GetPlayerFromID(currentPlayerId);
    // A repeated broadcast for the same player must not reset him as the previous one; only a real
    // change of turn clears the old seat and its quarter.
    if (currentPlayerId == d->playerId) {
        if (cur->parthighlight) cur->parthighlight->HighlightBoard(true);
    } else if (prev) {
        prev->ResetPlayerForTurn(false, false);
        if (prev->parthighlight) prev->parthighlight->HighlightBoard(false);
    }
    // Against the computer there is no timer ring, and the die is offered until it is rolled.
    // Online, a timer of 0 gives neither; a timer of 10 gives the ring, plus the die if it has not
    // been rolled yet.
    bool ring = false, die = false;
    if (IsComputerMatch()) {
        die = !d->diceRolled;
    } else if (d->timer != 0) {
        ring = true;
        die = !d->diceRolled;
    }
    cur->ResetPlayerForTurn(ring, die);
    cur->SetTimerValue(d->timer, d->maxTimer);
    // Stored only now, because the comparison above needs the previous player's id.
    currentPlayerId = d->playerId;

    // Stops the pawn highlights of the other visible seats, so that only the current player's
    // pawns can still look selectable.
    for (LudoPlayer* seat : GamePlayers) {
        if (!seat || seat == cur || !seat->GetNode().ActiveSelf()) continue;
        for (PawnControl* pawn : seat->pawns)
            if (pawn && pawn->highlightAnim) pawn->highlightAnim->SetActive(false);
    }

    const std::string own = OwnPlayerId();
    // The player has rolled but not moved yet, so the server's token distances replace the local
    // ones. They are matched by index, and the shorter of the two lists sets the limit.
    if (d->diceRolled && !own.empty() && d->playerId == own) {
        turnTimerPlayerData = d->turnPlayerData;
        const auto& tokens = turnTimerPlayerData.tokens;
        for (size_t i = 0; i < cur->pawns.size() && i < tokens.size(); ++i)
            if (cur->pawns[i]) cur->pawns[i]->currentDistance = tokens[i].distance;
    }
}

void GamePlayScreen::OnrollingDice(const std::string& packet) {
    LogBroadcast("OnrollingDice Broadcast: ", packet);
    auto d = ReadBroadcast<EndOfJourneyData>(packet, "EndOfJourneyData");
    if (!d || !Accepts(d->boardId)) return;
    // The same kind of roll can also arrive through PhotonRollDiceEvent; the word passed along
    // tells the two routes apart.
    if (LudoPlayer* seat = GetPlayerFromID(d->playerId)) seat->callingRollDice(d->diceKey, "server");
}

void GamePlayScreen::PhotonRollDiceEvent(const std::string& playerId, const std::string& diceKey) {
    net::Socket* socket = Game::Lobby::GameSocket();
    // The result that stops a roll comes over the match socket. Without that connection a relayed
    // roll would start the die with nothing to end it, so it is ignored.
    if (!socket || !socket->IsConnected()) {
        Log::Debug("PhotonRollDiceEvent: the match socket is not open; relayed roll ignored");
        return;
    }
    if (LudoPlayer* seat = GetPlayerFromID(playerId)) seat->callingRollDice(diceKey, "relay");
}

void GamePlayScreen::OnDiceRollDetails(const std::string& packet) {
    LogBroadcast("OnDiceRollDetails Broadcast: ", packet);
    auto d = ReadBroadcast<RollDiceDetails>(packet, "RollDiceDetails");
    if (!d || !Accepts(d->boardId)) return;
    LudoPlayer* seat = GetPlayerFromID(d->playerId);
    if (!seat) return;
    // Checked before anything is stored, so a value such as 0 or 7 leaves the seat's die and its
    // earlier move data as they were.
    if (d->diceValue < 1 || d->diceValue > 6) {
        Log::Warning("rollDiceDetails: die value " + std::to_string(d->diceValue) + " is not 1..6; ignored");
        return;
    }
    // Set before StopRollingDice, so the die already holds the final value when the roll ends.
    if (seat->die) seat->die->diceValue = d->diceValue;
    // a new roll: a later move may repeat an earlier one of this seat
    seat->ClearPreviousTokenData();
    seat->SetDiceData(*d);
    if (seat->parthighlight) seat->parthighlight->HighlightBoard(false);
    seat->StopRollingDice(*d);
}

void GamePlayScreen::OnPlayerActionDetails(const std::string& packet) {
    LogBroadcast("OnPlayerActionDetails Broadcast: ", packet);
    auto d = ReadBroadcast<PlayerActionDetails>(packet, "PlayerActionDetails");
    if (!d || !Accepts(d->boardId)) return;
    if (LudoPlayer* seat = GetPlayerFromID(d->playerId)) seat->MovePawnFromPlayerAction(*d);
}

void GamePlayScreen::OnPlayerKill(const std::string& packet) {
    LogBroadcast("OnPlayerKill Broadcast: ", packet);
    auto d = ReadBroadcast<PlayerKillDetails>(packet, "PlayerKillDetails");
    if (!d || !Accepts(d->boardId)) return;
    // The seat looked up is that of the player who lost the pawn; the broadcast's other details
    // are not needed here.
    if (LudoPlayer* seat = GetPlayerFromID(d->killedPlayer.playerId))
        seat->KillpawnBytokenId(d->killedPlayer);
}

// ---- notices ----

void GamePlayScreen::OnskipMove(const std::string& packet) {
    LogBroadcast("OnskipMove Broadcast: ", packet);
    auto d = ReadBroadcast<EndOfJourneyData>(packet, "EndOfJourneyData");
    if (!d || !Accepts(d->boardId)) return;
    const std::string own = OwnPlayerId();
    if (own.empty() || d->playerId != own) return;  // others' skips show nothing here
    if (SoundManager* s = GetSoundManager()) s->SkipStepSound();
    if (LudoPlayer* seat = GetPlayerFromID(own)) seat->checkIbuttonTap();
}

void GamePlayScreen::OnKeepCurrentPlayer(const std::string& packet) {
    LogBroadcast("OnKeepCurrentPlayer Broadcast: ", packet);
    auto d = ReadBroadcast<EndOfJourneyData>(packet, "EndOfJourneyData");
    if (!d || !Accepts(d->boardId)) return;
    const std::string own = OwnPlayerId();
    if (own.empty() || d->playerId != own) return;
    // Cancels a vibration still pending, so two broadcasts close together give one and not two.
    StopSequence(keepTurnVibration);
    keepTurnVibration = Invoke(
        [this] {
            // The seat is looked up when the delay is over, not when the broadcast arrives, as the
            // seating may have changed in between.
            if (LudoPlayer* seat = GetPlayerFromID(OwnPlayerId())) seat->VibratePlayer();
        },
        kKeepTurnVibrationDelay);
}

void GamePlayScreen::OnPlayerLeft(const std::string& packet) {
    if (!IsActiveAndEnabled()) return;
    LogBroadcast("OnPlayerLeft  : ", packet);
    auto object = ExtantionMethods::LastObject(packet);
    if (!object) {
        Log::Warning("PlayerLeft: " + object.error() + "; ignored");
        return;
    }
    if (!AcceptsObject(*object)) return;
    auto it = object->find("playerId");
    // The type is tested first because reading a non-string JSON value as a string throws.
    if (it == object->end() || !it->is_string()) {
        Log::Warning("PlayerLeft: no \"playerId\" string; ignored");
        return;
    }
    RemovePlayer(it->get<std::string>());
}

void GamePlayScreen::RemovePlayer(const std::string& playerId) {
    const int i = GetPlayerIndexByPlayerId(playerId);
    if (i < 0) return;
    // The lookup above fails for an empty id, so this cannot be true merely because nobody is
    // signed in.
    const bool own = playerId == OwnPlayerId();
    if (own) HasJoin = false;
    LudoPlayer* seat = GamePlayers[size_t(i)];
    if (seat->parthighlight) seat->parthighlight->HighlightBoard(false);
    seat->OpenPawns(false);
    // Other players' seats get the fourth entry of winnerPosition as their departure picture, or
    // none if the list is shorter. The own seat gets nothing, since the screen is about to close.
    if (!own) seat->PlayerLeftObjDisplay(winnerPosition.size() > 3 ? winnerPosition[3] : nullptr, playerId);
    StartSequence(RemoveOnNextFrame(i, playerId, own));
}

// The id is taken by value: the sequence resumes a frame later, when the caller's string may no
// longer exist.
eng::Sequence GamePlayScreen::RemoveOnNextFrame(int index, std::string playerId, bool own) {
    co_await eng::NextFrame{};
    LudoPlayer* seat = GamePlayers[size_t(index)];
    seat->GetNode().SetActive(false);
    seat->playerInfo = {};
    if (PartOfBoard* quarter = seat->parthighlight; quarter && quarter->PlayerLeftImage) {
        if (own) {
            quarter->PlayerLeftImage->GetNode().SetActive(false);
        } else {
            TurnDeparturePicture(*quarter);
            quarter->PlayerLeftImage->GetNode().SetActive(true);
        }
    }
    // Forced, because the server has already removed the player and a refused LeaveRoom must not
    // keep him here.
    if (own) LeaveRoomDone(true);
    // the seat may have been given to someone else meanwhile
    if (seat->PlayerId == playerId) seat->PlayerId.clear();
}

void GamePlayScreen::TurnDeparturePicture(PartOfBoard& quarter) {
    if (!quarter.PlayerLeftImage) return;
    // Positions 1 to 3 use fixed angles; all others return to the angle that Awake recorded for
    // the quarter's colour.
    float& z = quarter.PlayerLeftImage->GetNode().localRotation.z;
    switch (quarter.Position()) {
        case 1:
            z = 0;  // the quarter itself stands at 0 degrees there: upright as it is
            break;
        case 2:
            z = 90;
            break;
        case 3:
            z = 180;
            break;
        default: {
            // A negative colour index turns into a huge unsigned number, fails the size test and
            // gives 0.
            const size_t c = size_t(quarter.ColorIndex());
            z = c < departurePlacedAngle.size() ? departurePlacedAngle[c] : 0;
            break;
        }
    }
}

void GamePlayScreen::OnPlayerGameWin(const std::string& packet) {
    LogBroadcast("OnPlayerGameWin Broadcast: ", packet);
    auto d = ReadBroadcast<PlayerGameWin>(packet, "PlayerGameWin");
    if (!d || !Accepts(d->boardId)) return;
    const int rank = d->winners.rank;
    // Ranks start at 1 and the list at 0: rank 1 uses winnerPosition[0]. The test comes before the
    // index is formed, so rank 0 cannot wrap around.
    if (rank < 1 || size_t(rank) > winnerPosition.size()) {
        Log::Warning("PlayerGameWin: rank " + std::to_string(rank) + " has no badge; ignored");
        return;
    }
    if (LudoPlayer* seat = GetPlayerFromID(d->winners.playerId))
        seat->WinnerObjDisplay(winnerPosition[size_t(rank - 1)], d->winners.playerId);
}

void GamePlayScreen::OnEndOfJourney(const std::string& packet) {
    LogBroadcast("OnEndOfJourney Broadcast: ", packet);
    auto d = ReadBroadcast<EndOfJourneyData>(packet, "EndOfJourneyData");
    if (!d || !Accepts(d->boardId)) return;
    if (LudoPlayer* seat = GetPlayerFromID(d->playerId)) seat->AddPawnInHome();
}

void GamePlayScreen::OnResetGame(const std::string& packet) {
    LogBroadcast("OnResetGame Broadcast: ", packet);
    // The players keep their seats and names; only the marks and the board go back to the start.
    ResetData(true);
}

void GamePlayScreen::OnGameFinished(const std::string& packet) {
    LogBroadcast("OnGameFinished Broadcast: ", packet);
    auto d = ReadBroadcast<PlayerGameWin>(packet, "PlayerGameWin");
    if (!d || !Accepts(d->boardId)) return;
    // The result screens are attached through hooks that may be unset; then the result is only
    // logged and the match screen stays as it is.
    if (showWinnerScreen)
        showWinnerScreen(d->winners);
    else
        Log::Debug("GameFinished: no winner screen yet");
}

void GamePlayScreen::OnGameFinishedBots(const std::string& packet) {
    LogBroadcast("OnGameFinishedBots Broadcast: ", packet);
    auto d = ReadBroadcast<PlayerGameWinBots>(packet, "PlayerGameWinBots");
    if (!d || !Accepts(d->boardId)) return;
    if (showResultList)
        showResultList(*d);
    else
        Log::Debug("GameFinishedBots: no result list yet");
}

void GamePlayScreen::OndisplayMessage(const std::string& packet) {
    LogBroadcast("OndisplayMessage Broadcast: ", packet);
    auto d = ReadBroadcast<MessageDisplayData>(packet, "MessageDisplayData");
    if (!d) return;
    // No board id is compared here; whether the message belongs to this match follows from its
    // sender having a seat.
    LudoPlayer* seat = GetPlayerFromID(d->playerId);
    if (!seat) {
        Log::Debug("displayMessage: no seat for \"" + d->playerId + "\"; nothing shown");
        return;
    }
    seat->showChatBubble(d->playerId, d->message);
}

void GamePlayScreen::OnSendEmoji(const std::string& packet) {
    LogBroadcast("OnSendEmoji Broadcast: ", packet);
    auto d = ReadBroadcast<SendEmoji>(packet, "SendEmoji");
    if (!d) return;
    UIManager* ui = GetUIManager();
    if (!ui || !ui->ludoEmoticansManager.Find(d->emojiId)) {
        Log::Warning("sendEmoji: emoji " + std::to_string(d->emojiId) + " is not in the catalogue; ignored");
        return;
    }
    LudoPlayer* sender = GetPlayerFromID(d->senderId);
    LudoPlayer* receiver = GetPlayerFromID(d->receiverId);
    // Both ends need a seat that is visible, including its parents, and a picture, because the
    // flight runs between the two pictures.
    auto shown = [](LudoPlayer* seat) {
        return seat && seat->GetNode().ActiveInHierarchy() && seat->playerProfilePicture;
    };
    if (!shown(sender) || !shown(receiver)) {
        Log::Warning("sendEmoji: \"" + d->senderId + "\" or \"" + d->receiverId +
                     "\" has no shown seat; ignored");
        return;
    }
    // The end points are fixed now; the flight does not follow a seat that moves later.
    const eng::Vec2 from = sender->playerProfilePicture->GetNode().WorldPosition();
    const eng::Vec2 to = receiver->playerProfilePicture->GetNode().WorldPosition();
    StartSequence(DistributeEmoji(from, to, d->emojiId));
}

eng::Sequence GamePlayScreen::DistributeEmoji(eng::Vec2 from, eng::Vec2 to, int emojiId) {
    co_await eng::EndOfFrame{};
    UIManager* ui = GetUIManager();
    // Looked up again after the wait, as the catalogue or the UI manager may have changed since
    // the broadcast was checked.
    const LudoEmoticans* entry = ui ? ui->ludoEmoticansManager.Find(emojiId) : nullptr;
    eng::Node* parent = emojiParent ? emojiParent : &GetNode();
    eng::Node* node = entry && emojiTemplate ? emojiTemplate(*parent) : nullptr;
    if (!node) {
        Log::Warning("sendEmoji: no flying emoji to show");
        co_return;
    }
    // Every copy of this record shares the one flag, so all later stages learn at once that the
    // node is gone.
    FlyingEmoji emoji{node, std::make_shared<bool>(true)};
    std::weak_ptr<GamePlayScreen*> weak = self;
    // Ties the flag and the list entry to the node's own lifetime, so they stay right whoever
    // destroys the node.
    node->AddComponent<EmojiLife>(emoji.alive, [weak, node] {
        auto alive = weak.lock();
        if (alive && *alive) (*alive)->RemoveEmoji(node);
    });
    emojiList.push_back(emoji);
    node->SetAsLastSibling();
    node->SetActive(true);
    if (auto* picture = node->GetComponent<eng::Image>()) picture->SetSprite(entry->emodefault);
    node->SetWorldPosition(from);
    StartSequence(MoveDistributedEmoji(emoji, from, to, emojiId));
    co_await eng::Wait{kEmojiAfterFlightWait};
}

eng::Sequence GamePlayScreen::MoveDistributedEmoji(FlyingEmoji emoji, eng::Vec2 from, eng::Vec2 to,
                                                   int emojiId) {
    double t = 0;
    while (*emoji.alive) {
        // t is the part of the flight already done: a frame lasting a tenth of the flight adds
        // 0.1, and at 0.5 the emoji is midway. The cap at 1 makes it land exactly on the target
        // after a long frame.
        t = std::min(1.0, t + DeltaTime() / kEmojiFlightSeconds);
        emoji.node->SetWorldPosition(from + (to - from) * float(t));
        if (t >= 1) break;
        co_await eng::NextFrame{};
    }
    StartSequence(PlayEmojiAnim(emoji, emojiId));
}

eng::Sequence GamePlayScreen::PlayEmojiAnim(FlyingEmoji emoji, int emojiId) {
    UIManager* ui = GetUIManager();
    const LudoEmoticans* entry = ui ? ui->ludoEmoticansManager.Find(emojiId) : nullptr;
    // A copy, because the frames are used across many waits and a pointer into the catalogue might
    // not last that long.
    const std::vector<eng::SpriteRef> frames = entry ? entry->emoSprites : std::vector<eng::SpriteRef>{};
    // Signed on purpose: with no frame or a single one, n - 2 is negative and the loop does not
    // run, where an unsigned count would wrap. With 5 frames the first pass shows 0 to 3 and a
    // second one 1 to 3.
    const int n = int(frames.size());
    for (int pass = 0; pass < kEmojiPasses; ++pass)
        for (int i = pass; i <= n - 2; ++i) {
            if (*emoji.alive)
                if (auto* picture = emoji.node->GetComponent<eng::Image>())
                    picture->SetSprite(frames[size_t(i)]);
            co_await eng::Wait{kEmojiFrameSeconds};
        }
    StartSequence(DestroyEmoji(emoji));
}

eng::Sequence GamePlayScreen::DestroyEmoji(FlyingEmoji emoji) {
    co_await eng::Wait{kEmojiDestroySeconds};
    if (*emoji.alive) RemoveEmoji(emoji.node);
}

void GamePlayScreen::RemoveEmoji(const eng::Node* node) {
    std::erase_if(emojiList, [node](const FlyingEmoji& e) { return e.node == node; });
}

void GamePlayScreen::DestroyAllEmoji() {
    std::vector<FlyingEmoji> listed;
    // The list is emptied before the nodes are destroyed. Each destruction calls back into
    // RemoveEmoji, which would otherwise erase from the vector being walked.
    listed.swap(emojiList);
    for (const FlyingEmoji& emoji : listed)
        if (emoji.alive && *emoji.alive) emoji.node->Destroy();
}

// ---- leaving ----

void GamePlayScreen::LeaveRoom() {
    // The question depends on the room's namespace. With no popup to ask it, the leave goes ahead
    // but unforced, so the server can still refuse.
    const char* question = currentRoomData.nameSpace == "normal" ? kLeaveNormalText : kLeaveOtherText;
    MessagePanel* panel = GetMessagePanel();
    if (!panel) {
        Log::Warning("LeaveRoom: no message popup to ask; leaving");
        LeaveRoomDone();
        return;
    }
    std::weak_ptr<GamePlayScreen*> weak = self;
    panel->DisplayConfirmationMessage(question, [weak](bool yes) {
        auto alive = weak.lock();
        if (alive && *alive && yes) (*alive)->LeaveRoomDone();
    });
}

void GamePlayScreen::LeaveRoomDone(bool force) {
    SendLeaveRoom(force, true);
}

void GamePlayScreen::LeaveRoomDoneforTournament() {
    // Neither forced nor followed by the home screen; a refusal or a missing answer shows the
    // player no message either.
    SendLeaveRoom(false, false);
}

// A forced leave closes the screen whatever happens to the request: not sent, unanswered or
// refused. A voluntary one closes it only when the server agrees. openHome chooses whether the
// home screen follows and whether failures are shown.
void GamePlayScreen::SendLeaveRoom(bool force, bool openHome) {
    SocketGameManager* requests = GetSocketManager();
    if (!requests) {
        Log::Error("Custom Error: \"LeaveRoom\" not sent: no request emitter");
        if (force) AfterLeaving(openHome);
        return;
    }
    std::weak_ptr<GamePlayScreen*> weak = self;
    requests->LeaveRoom([weak, force, openHome](const net::AckReply& reply) {
        auto alive = weak.lock();
        if (!alive || !*alive) return;
        GamePlayScreen& screen = **alive;
        // Tested before the outcome, because closing again now would bring up the home screen over
        // whatever has been opened since.
        if (!screen.IsActiveAndEnabled()) {
            Log::Debug("LeaveRoom: answered after the match screen closed; nothing more to do");
            return;
        }
        if (!reply.Answered()) {
            Log::Warning(std::string("LeaveRoom: no answer (") + net::Describe(reply.failure) + ")");
            if (force) {
                screen.AfterLeaving(openHome);
            } else if (openHome) {
                if (MessagePanel* panel = screen.GetMessagePanel())
                    panel->DisplayMessage(AnswerWaits::kNoConnectionText);
            }
            return;
        }
        Log::Debug("LeaveRoom Response: " + platform::MaskSecrets(reply.args));
        auto response = EventResponse<nlohmann::json>::FromPacket(reply.args);
        if ((response && response->IsSuccess()) || force) {
            screen.AfterLeaving(openHome);
            return;
        }
        // a refused voluntary leave: the player stays and reads why
        if (openHome && response && !response->message.empty())
            if (MessagePanel* panel = screen.GetMessagePanel()) panel->DisplayMessage(response->message);
    });
}

void GamePlayScreen::AfterLeaving(bool openHome) {
    // Set before the home screen is shown, so code that runs when it opens can already read it.
    GameStaticData::commingBackFromGame = true;
    StopGameStartAnim();
    if (SoundManager* s = GetSoundManager()) s->InGameStartedStop();
    // The seats are reset while the screen is still active; hiding the node comes after.
    PlayerReset();
    GetNode().SetActive(false);
    UIManager* ui = GetUIManager();
    if (ui) MyExtension::Close(ui->LocalGameScreen);
    if (ui && ui->gamePlayScreen) ui->CloseSlot(ui->gamePlayScreen);
    if (openHome && ui) ui->ShowHomeScreen();
}

void GamePlayScreen::PlayerReset() {
    for (LudoPlayer* seat : GamePlayers) {
        if (!seat) continue;
        // Empties the timer ring and restores the pawn sizes, which OpenPawns alone is not relied
        // on to do.
        if (seat->turnTimer) seat->turnTimer->SetFillAmount(0);
        seat->ResetSizeAllPawns();
    }
    ResetAllPawns();
}

// ---- controls ----

void GamePlayScreen::ChatButtonTap() {
    if (openQuickMessages)
        openQuickMessages();
    else
        Log::Debug("ChatButtonTap: no quick-message panel yet");
}

void GamePlayScreen::cheatingTextEnable() {
    if (!txtCheating || !CheatAllowed()) return;
    eng::Node& field = txtCheating->GetNode();
    const bool show = !field.ActiveSelf();
    // ChosenDiceValue does not check whether the field is visible, so the text is cleared on
    // hiding; otherwise a hidden number would still be used.
    if (!show) txtCheating->SetText("");
    field.SetActive(show);
}

void GamePlayScreen::txtCheatingEndEdit() {
    // Clears the field only when editing ends because the screen has closed. On an open screen the
    // typed value stays, ready for ChosenDiceValue.
    if (txtCheating && !IsActiveAndEnabled()) txtCheating->SetText("");
}

}  // namespace qirova
