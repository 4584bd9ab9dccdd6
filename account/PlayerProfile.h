#pragma once
// The profile screen: the signed-in player's statistics from the server, with the ways to the
// profile editor, the game histories by table size, the earnings report and the referral list.
// The histories are fetched once per opening and kept until the screen closes. One instance only.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "shell/MonoTemplate.h"

namespace eng {
class Image;
class Node;
class Text;
}  // namespace eng

namespace net {
struct AckReply;
}

namespace qirova {

class ReportScreen;
class UpdateProfile;

class PlayerProfile : public MonoTemplate {
public:
    static inline PlayerProfile* instance = nullptr;
    static constexpr const char* kComingSoon = "Coming Soon ! ";
    // Rows of one history kept at most; a longer answer is cut with a log line.
    static constexpr std::size_t kMaxHistoryRows = 1000;

    PlayerProfile();
    ~PlayerProfile() override;
    std::weak_ptr<PlayerProfile*> Handle() const { return self; }

    // ---- layout ----
    eng::Image* ProfilePic = nullptr;
    eng::Text* playerName = nullptr;
    eng::Text* txtRefferal = nullptr;
    eng::Text* txtPlayerId = nullptr;
    eng::Text* txtTotalEarning = nullptr;
    eng::Text* txtTotalGamesWon = nullptr;
    eng::Text* txtwinRate = nullptr;
    eng::Text* txtTwoPlayersWin = nullptr;
    eng::Text* txtThreePlayersWin = nullptr;
    eng::Text* txtFourPlayersWin = nullptr;
    eng::Text* txtTournamentWin = nullptr;
    eng::Text* txtReferEarn = nullptr;
    ReportScreen* report = nullptr;
    UpdateProfile* editor = nullptr;

    // ---- state ----
    std::string previousEventCallPlayerId;
    // Each fetched history as the JSON text of its list of games, the form in which it goes to the
    // game history screen; empty until fetched.
    std::optional<std::string> winningHistory2Player, winningHistory3Player, winningHistory4Player;

    void CallEvent();
    void OpenEditProfile();
    void Open2PlayerWinningResult() { OpenWinningResult(2); }
    void Open3PlayerWinningResult() { OpenWinningResult(3); }
    void Open4PlayerWinningResult() { OpenWinningResult(4); }
    void GetGameHistory(int gameType, bool tournamentGame);
    void OpenReportResult();
    void OpenReferNEarn();
    void OpenTournamentWins();
    // The back button: the screen closes and, when it covered the home screen, home comes back.
    void CloseWindow();

    bool IsWaiting() const { return waitingProfile || waitingHistory; }
    // The answer of "PlayerProfileInfo"; the screen is shown when `showScreen`.
    void ResponseOfPlayerProfileInfo(const std::string& packet, bool showScreen);

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    void OpenWinningResult(int players);
    void ResponseOfGetGameDetails(int gameType, bool tournamentGame, const std::string& packet);
    std::optional<std::string>* HistoryOf(int gameType);
    void ShowScreen();
    void ShowUserPicture();
    void HideLoader();

    bool waitingProfile = false;
    bool waitingHistory = false;
    bool openedByAnswer = false;  // the screen is being shown by CallEvent itself
    bool coversHome = false;      // home was hidden when this screen came up
    std::uint64_t profileRequests = 0;
    std::uint64_t historyRequests = 0;
    std::uint64_t opening = 0;  // bumped when hidden: histories asked before are not kept
    bool duplicate = false;
    std::shared_ptr<PlayerProfile*> self;
};

}  // namespace qirova
