/*
 * Shows the signed-in player's statistics and opens the game history for each table size.
 * CallEvent requests the statistics, either from OnEnable or before the screen is shown; in the
 * second case `openedByAnswer` keeps OnEnable from asking again. Request counters separate the
 * latest answer from older ones, and `opening`, raised whenever the screen is disabled, marks
 * history answers that belong to an earlier showing. Callbacks reach the screen through a weak
 * reference to `self`, whose target the destructor sets to null. Histories are kept as JSON text
 * until the screen is disabled.
 */
#include "account/PlayerProfile.h"

#include "account/ReportScreen.h"
#include "account/UpdateProfile.h"
#include "engine/Image.h"
#include "engine/Node.h"
#include "engine/Text.h"
#include "platform/log/DebugLog.h"
#include "platform/log/Masking.h"
#include "protocol/EventResponse.h"
#include "protocol/SocketGameManager.h"
#include "shell/AssetOfGame.h"
#include "shell/MessagePanel.h"
#include "shell/MyExtension.h"
#include "shell/TextLimits.h"
#include "shell/UIManager.h"
#include "shell/UtilityManager.h"
#include "social/SocialRecords.h"

namespace qirova {

using platform::Log;

namespace {

// The result points into the stored login record and is valid only while that record exists. The
// answer handler therefore looks it up again instead of carrying it across the request.
const PlayerDetails* SignedIn() {
    UIManager* ui = UIManager::instance;
    return ui && ui->assetOfGame && ui->assetOfGame->SavedLoginData ? &*ui->assetOfGame->SavedLoginData
                                                                    : nullptr;
}

// a short line such as "12" or "45%"; longer text from the server is cut
constexpr std::size_t kFigureLength = 16;

// A null line is skipped, so a layout without one of the texts still shows the others.
void Show(eng::Text* line, const std::string& text) {
    if (line) line->SetText(text);
}

}  // namespace

PlayerProfile::PlayerProfile() : self(std::make_shared<PlayerProfile*>(this)) {}

// A callback that has locked its weak reference keeps the shared pointer box alive, not the
// screen. Setting the pointer inside to null is what tells it that the screen is gone, so
// callbacks must check both the lock and the pointer.
PlayerProfile::~PlayerProfile() {
    *self = nullptr;
    // A duplicate that destroys itself must leave the first screen registered.
    if (instance == this) instance = nullptr;
}

void PlayerProfile::Awake() {
    if (instance && instance != this) {
        Log::Warning("PlayerProfile: a second profile screen destroys itself");
        // Set before Destroy, so that OnEnable and OnDisable, if they still run on the duplicate,
        // return without touching the home screen or the loader.
        duplicate = true;
        GetNode().Destroy();
        return;
    }
    instance = this;
}

// ---- opening and closing ----

void PlayerProfile::OnEnable() {
    if (duplicate) return;
    UIManager* ui = GetUIManager();
    // The flag is set only when home was really showing, so CloseWindow does not bring up a home
    // screen that this one never hid.
    if (ui && ui->homeScreen && ui->IsSlotShown(ui->homeScreen)) {
        coversHome = true;
        ui->HideHomeScreen();
    }
    ShowUserPicture();
    if (const PlayerDetails* user = SignedIn()) {
        Show(playerName, eng::CutText(user->name.empty() ? user->username : user->name, limits::kName));
        Show(txtPlayerId, eng::CutText(user->playerId, limits::kName));
    }
    // shown by the answer of CallEvent: that request is already out
    if (openedByAnswer) return;
    CallEvent();
}

void PlayerProfile::OnDisable() {
    if (duplicate) return;
    // The cached histories last for one showing; the next one fetches fresh lists.
    winningHistory2Player.reset();
    winningHistory3Player.reset();
    winningHistory4Player.reset();
    // History requests captured the old value, so their late answers fail the comparison and
    // cannot refill the caches just emptied.
    ++opening;
    if (report) report->ClearData();
    // Clearing the flag along with the loader keeps a late answer from hiding a loader that
    // something else has opened since.
    if (waitingHistory) {
        waitingHistory = false;
        HideLoader();
    }
}

void PlayerProfile::CloseWindow() {
    MyExtension::Close(this);
    UIManager* ui = GetUIManager();
    if (coversHome && ui) ui->ShowHomeScreen();
    coversHome = false;
}

void PlayerProfile::ShowScreen() {
    if (MyExtension::IsShown(this)) return;
    // The flag covers just this call and works because OnEnable runs inside Open. Without it,
    // opening the screen from CallEvent or its answer would send the same request a second time.
    openedByAnswer = true;
    MyExtension::Open(this);
    openedByAnswer = false;
}

void PlayerProfile::ShowUserPicture() {
    UIManager* ui = GetUIManager();
    const PlayerDetails* user = SignedIn();
    if (!ProfilePic || !ui || !user) return;
    // an uploaded picture is put here by the picture download of the other places; the avatar here
    if (!user->profilePic.empty() && user->profilePic != "default.png" && ProfilePic->GetSprite()) return;
    // Reached also for an uploaded picture that has not been put here yet: the avatar stands in,
    // or the default sprite when no avatar is found.
    eng::SpriteRef avatar = ui->assetOfGame ? ui->assetOfGame->Avatar(user->avatar) : nullptr;
    ProfilePic->SetSprite(avatar ? avatar : ui->uploadimageProfilePic());
}

void PlayerProfile::HideLoader() {
    if (UIManager* ui = GetUIManager()) ui->OpenLoader(false, "");
}

// ---- the statistics ----

void PlayerProfile::CallEvent() {
    UIManager* ui = GetUIManager();
    SocketGameManager* requests = GetSocketManager();
    const PlayerDetails* user = SignedIn();
    if (!ui || !requests || !user) {
        Log::Error("Custom Error: \"PlayerProfileInfo\" not sent: no request emitter or nobody signed in");
        return;
    }
    // The remembered id is the one whose statistics were last loaded successfully. The first
    // request, a change of account, or a visit after a failed first answer all count as a first
    // visit and wait behind the loader; otherwise the screen opens at once with the earlier lines.
    const bool firstVisit = previousEventCallPlayerId != user->playerId;
    if (firstVisit) {
        waitingProfile = true;
        ui->OpenLoader(true, "");
    } else {
        ShowScreen();
    }
    const std::uint64_t request = ++profileRequests;
    std::weak_ptr<PlayerProfile*> weak = self;
    // the screen is shown by the answer on a first visit; an answer after the wait gave up only
    // refreshes the lines
    AnswerWait wait;
    // Acts only for the newest request that is still being waited for. The end of an older wait
    // would otherwise hide the loader that a newer request had opened.
    wait.stop = [weak, request] {
        auto alive = weak.lock();
        if (!alive || !*alive || (*alive)->profileRequests != request || !(*alive)->waitingProfile) return;
        (*alive)->waitingProfile = false;
        (*alive)->HideLoader();
    };
    requests->PlayerProfileInfo(ui->AwaitAnswer(
        [weak, request](const net::AckReply& reply) {
            auto alive = weak.lock();
            // A reply without an answer changes nothing here; the flag and the loader are left to
            // `stop`.
            if (!alive || !*alive || !reply.Answered()) return;
            PlayerProfile& profile = **alive;
            // only the first visit's own answer opens the screen: a later visit showed it at
            // once, and a player who has closed it since must not get it back
            const bool opens = profile.profileRequests == request && profile.waitingProfile;
            if (opens) {
                profile.waitingProfile = false;
                profile.HideLoader();
            }
            profile.ResponseOfPlayerProfileInfo(reply, opens);
        },
        std::move(wait)));
}

void PlayerProfile::ResponseOfPlayerProfileInfo(const std::string& packet, bool showScreen) {
    Log::Debug("PlayerProfileInfo : " + platform::MaskSecrets(packet));
    auto response = PokerEventResponse<PlayerProfileInfo>::FromPacket(packet);
    const PlayerDetails* user = SignedIn();
    if (!response) {
        Log::Warning("PlayerProfileInfo: " + response.error() + "; the profile stays as shown");
    } else if (!response->IsSuccess()) {
        if (MessagePanel* panel = GetMessagePanel())
            panel->DisplayMessage(eng::CutText(response->message, limits::kMessage));
    } else if (user) {
        const PlayerProfileInfo& info = response->result;
        Show(playerName, eng::CutText(user->name.empty() ? user->username : user->name, limits::kName));
        Show(txtPlayerId, eng::CutText(user->playerId, limits::kName));
        Show(txtRefferal, eng::CutText(info.refferal_code, limits::kName));
        Show(txtTotalEarning, UtilityManager::DecimalFormat(info.totalEarn));
        Show(txtTotalGamesWon, std::to_string(info.totalWon));
        Show(txtwinRate, eng::CutText(info.winRate, kFigureLength));
        Show(txtTwoPlayersWin, std::to_string(info.twoPlayerWin));
        Show(txtThreePlayersWin, std::to_string(info.threePlayerWin));
        Show(txtFourPlayersWin, std::to_string(info.fourPlayerWin));
        Show(txtTournamentWin, eng::CutText(info.tournamentWin, kFigureLength));
        Show(txtReferEarn, eng::CutText(info.referEarn, kFigureLength));
        previousEventCallPlayerId = user->playerId;
    }
    // Runs after every branch, so a first visit opens the screen even when the answer was
    // unreadable or refused. The player id is not remembered in those cases, and the next visit
    // waits behind the loader again.
    if (showScreen) ShowScreen();
}

// ---- the game histories ----

std::optional<std::string>* PlayerProfile::HistoryOf(int gameType) {
    // Table sizes other than 2, 3 and 4 have no slot. Callers must test for null; such a history
    // is not kept and is requested each time.
    switch (gameType) {
        case 2:
            return &winningHistory2Player;
        case 3:
            return &winningHistory3Player;
        case 4:
            return &winningHistory4Player;
        default:
            return nullptr;
    }
}

void PlayerProfile::OpenWinningResult(int players) {
    std::optional<std::string>* cached = HistoryOf(players);
    UIManager* ui = GetUIManager();
    // Two levels are tested: whether the size has a slot and whether the slot is filled. A player
    // without games has the text "[]", which counts as filled and opens without a new request.
    if (cached && *cached && ui && ui->calls.openGameHistory) {
        ui->calls.openGameHistory(players, false, **cached);
        return;
    }
    GetGameHistory(players, false);
}

void PlayerProfile::GetGameHistory(int gameType, bool tournamentGame) {
    UIManager* ui = GetUIManager();
    SocketGameManager* requests = GetSocketManager();
    if (!ui || !requests) {
        Log::Error("Custom Error: \"GetGameDetails\" not sent: no request emitter");
        return;
    }
    waitingHistory = true;
    ui->OpenLoader(true, "");
    const std::uint64_t request = ++historyRequests;
    // Captured next to the request number because the two answer different questions: `request`
    // tells whether a newer history was asked for, `asked` whether the screen has been disabled
    // since.
    const std::uint64_t asked = opening;
    std::weak_ptr<PlayerProfile*> weak = self;
    AnswerWait wait;
    wait.stop = [weak, request] {
        auto alive = weak.lock();
        if (!alive || !*alive || (*alive)->historyRequests != request || !(*alive)->waitingHistory) return;
        (*alive)->waitingHistory = false;
        (*alive)->HideLoader();
    };
    // Turns false once the screen has been disabled, even if it is open again by then, because
    // `opening` has moved on.
    wait.playerWaits = [weak, asked] {
        auto alive = weak.lock();
        return alive && *alive && (*alive)->opening == asked && (*alive)->IsActiveAndEnabled();
    };
    requests->GetGameDetails(
        gameType, "", tournamentGame, "",
        ui->AwaitAnswer(
            [weak, request, asked, gameType, tournamentGame](const net::AckReply& reply) {
                auto alive = weak.lock();
                if (!alive || !*alive || !reply.Answered()) return;
                PlayerProfile& profile = **alive;
                // Say the player asks for size 2 as request 1 and size 3 as request 2. The answer
                // to request 1 is not the latest, so it fills the size 2 slot and leaves the
                // loader up; the answer to request 2 hides the loader and opens its history.
                const bool latest = profile.historyRequests == request;
                if (latest && profile.waitingHistory) {
                    profile.waitingHistory = false;
                    profile.HideLoader();
                }
                if (profile.opening != asked) {
                    Log::Debug("GetGameDetails: the profile that asked has closed; not kept");
                    return;
                }
                // an older answer is kept under its own table size but does not open the history
                if (!latest) {
                    Log::Debug("GetGameDetails  : " + platform::MaskSecrets(reply.args));
                    auto last = ExtantionMethods::LastObject(reply);
                    // The same conditions as for a shown answer apply before the slot is written,
                    // except that a missing list leaves the slot as it was instead of storing an
                    // empty one.
                    if (last && last->value("status", "") == EventStatus::STATUS_SUCCESS)
                        if (auto it = last->find("result"); it != last->end() && it->is_array())
                            if (std::optional<std::string>* slot = profile.HistoryOf(gameType))
                                *slot = it->dump();
                    return;
                }
                profile.ResponseOfGetGameDetails(gameType, tournamentGame, reply);
            },
            std::move(wait)));
}

void PlayerProfile::ResponseOfGetGameDetails(int gameType, bool tournamentGame, const std::string& packet) {
    Log::Debug("GetGameDetails  : " + platform::MaskSecrets(packet));
    auto last = ExtantionMethods::LastObject(packet);
    if (!last) {
        Log::Warning("GetGameDetails: " + last.error() + "; no history opened");
        return;
    }
    // Only the status and the message are used from this record. The list is taken from the parsed
    // JSON below, and since it is moved out of there, this read has to come first.
    auto response = record::FromJson<EventResponse<std::string>>(*last, "EventListResponse");
    if (response.status != EventStatus::STATUS_SUCCESS) {
        if (MessagePanel* panel = GetMessagePanel())
            panel->DisplayMessage(eng::CutText(response.message, limits::kMessage));
        return;
    }
    nlohmann::json list = nlohmann::json::array();
    if (auto it = last->find("result"); it != last->end() && it->is_array()) {
        list = std::move(*it);
    } else {
        Log::Warning("GetGameDetails: \"success\" without a list of games; an empty history is shown");
    }
    // Cutting happens before the list is turned into text, so the kept copy and the one handed to
    // the history screen obey the same limit.
    if (list.size() > kMaxHistoryRows) {
        Log::Warning("GetGameDetails: more than " + std::to_string(kMaxHistoryRows) +
                     " games; the rest are left out");
        list.erase(list.begin() + std::ptrdiff_t(kMaxHistoryRows), list.end());
    }
    std::string text = list.dump();
    // The kept text is the very one passed on below, so a later tap on this size shows the same
    // list without a request.
    if (std::optional<std::string>* slot = HistoryOf(gameType)) *slot = text;
    UIManager* ui = GetUIManager();
    if (!ui || !ui->calls.openGameHistory) {
        Log::Debug("PlayerProfile: no game history screen yet");
        return;
    }
    if (!IsActiveAndEnabled()) return;
    ui->calls.openGameHistory(gameType, tournamentGame, text);
}

// ---- the other ways out ----

void PlayerProfile::OpenEditProfile() {
    if (!editor) {
        Log::Debug("PlayerProfile: no profile editor");
        return;
    }
    // the editor comes back here, so home stays hidden behind it
    const bool home = coversHome;
    coversHome = false;
    MyExtension::Close(this);
    // The flag has to survive the trip to the editor. On the way back OnEnable finds home hidden
    // and does not set it, and CloseWindow needs it to show home again.
    coversHome = home;
    MyExtension::Open(editor);
}

void PlayerProfile::OpenReportResult() {
    MyExtension::Open(report);
}

void PlayerProfile::OpenReferNEarn() {
    UIManager* ui = GetUIManager();
    // Checked before anything closes, so the profile stays open when there is no referral screen
    // to go to.
    if (!ui || !ui->referAndEarn || !ui->FindSlotComponent(ui->referAndEarn)) {
        Log::Debug("PlayerProfile: no referral list yet");
        return;
    }
    // CloseWindow, unlike a plain Close, also brings back a home screen hidden by the profile, and
    // it does so before the referral slot opens.
    CloseWindow();
    ui->OpenSlot(ui->referAndEarn);
}

void PlayerProfile::OpenTournamentWins() {
    if (MessagePanel* panel = GetMessagePanel()) panel->DisplayMessage(kComingSoon);
}

}  // namespace qirova
