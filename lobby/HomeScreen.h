#pragma once
// The lobby between games: the player card and balance, the players online, the check for a game
// still running on the server each time it opens, and the way to every other screen.
#include <cstdint>
#include <memory>
#include <string>

#include <nlohmann/json.hpp>

#include "shell/MonoTemplate.h"

namespace eng {
class Text;
class Button;
class Node;
}  // namespace eng

namespace qirova {

class TopPlayerInfo;

// "result" of "onlineUserList".
struct HomeDataItem {
    std::int32_t playerOnline2 = 0;
    std::int32_t playerOnline3 = 0;
    std::int32_t playerOnline4 = 0;
    std::int32_t totalPlayers = 0;

    template <class V>
    void Fields(V& v) {
        v("playerOnline2", playerOnline2);
        v("playerOnline3", playerOnline3);
        v("playerOnline4", playerOnline4);
        v("totalPlayers", totalPlayers);
    }
};

// "result" of "checkRunningGame". The room record stays JSON so that the match screen gets it whole.
struct checkRunningGameData {
    nlohmann::json gamestart;
    std::string gameType;

    template <class V>
    void Fields(V& v) {
        v("gamestart", gamestart);
        v("gameType", gameType);
    }
};

class HomeScreen : public MonoTemplate {
public:
    static constexpr double kRefreshSeconds = 5;
    static constexpr const char* kComingSoon = "Coming Soon ! ";
    static constexpr const char* kPrivateRoomRunning =
        "your private room is running\n would you like to play?";

    HomeScreen();
    ~HomeScreen() override;
    // Empty once the screen is gone; for calls that may outlive it.
    std::weak_ptr<HomeScreen*> Handle() const { return self; }

    // ---- layout ----
    TopPlayerInfo* playerInfo = nullptr;
    eng::Text* twoPlayers = nullptr;
    eng::Text* threePlayers = nullptr;
    eng::Text* fourPlayers = nullptr;
    eng::Text* allPlayers = nullptr;
    eng::Text* txtChips = nullptr;
    eng::Button* btnProfile = nullptr;
    eng::Button* btnWhatsApp = nullptr;
    eng::Button* btnTelegram = nullptr;
    eng::Button* btnCallCustomerCare = nullptr;
    eng::Button* btnStore = nullptr;
    eng::Button* btnNotice = nullptr;
    eng::Button* btnPurchaseHistory = nullptr;
    eng::Button* btnWithdrawHistory = nullptr;
    eng::Button* btnLeaderboard = nullptr;
    eng::Button* btnWallet = nullptr;
    eng::Button* btnShare = nullptr;
    eng::Button* btnWithdraw = nullptr;  // the withdrawal link, a wallet feature too
    // The card of small links; it follows the number of links shown. Optional.
    eng::Node* linksCard = nullptr;
    eng::Node* linksGrid = nullptr;
    float linkRowHeight = 0, linksPadding = 0;
    int linkColumns = 1;
    // Between the players-online pill and the links card; when the pill is hidden the card takes
    // its place, so no empty band is left.
    float linksGap = 0;
    void CloseUpLinks();

    // ---- properties ----
    // The balance label, written in the balance format.
    void SetChips(double value);
    std::int32_t twoPlayersValue() const { return twoValue; }
    std::int32_t threePlayersValue() const { return threeValue; }
    std::int32_t fourPlayersValue() const { return fourValue; }
    std::int32_t Totalplayers() const { return TotalplayersValue; }
    // Each label is shown only for a count above 0, as "Players: " and the count.
    void SetTwoPlayersValue(std::int32_t value);
    void SetThreePlayersValue(std::int32_t value);
    void SetFourPlayersValue(std::int32_t value);
    // "Players Online : " and the count, shown only above 0.
    void SetTotalplayers(std::int32_t value);

    // The checks of every opening: maintenance, sign-in marker, card, socket id, running game,
    // counts, the refresh, the wallet switch. Also run by the session after a reconnection.
    void OpeningChecks();
    // Asks for the online counts once. The refresh every kRefreshSeconds skips its turn while the
    // root socket is not connected.
    void RefreshTable();
    // Wallet features and the profile button follow the signed-in record's isWalletEnable.
    void RefreshButtonPreventionFunction();
    bool IsRefreshRunning() const;

    // ---- acknowledgements ----
    void ResponseOfcheckRunningGame(const std::string& packet);
    void ResponseOfonlineUserList(const std::string& packet);

    // ---- player actions ----
    void OpenPlayOnline(int num);
    void OpenWithComputer();
    void LocalMultiPlayer();
    void OpenPrivate();
    void OpenTournament();
    void OpenStoreScreen();
    void OpenClainScreen();
    void OpenPurchaseHistory();
    void OpenWithdrawalHistory();
    void OpenLeaderBoard();
    void OpenNotice();
    void OpenSettings();
    void OpenProfilePanel();
    void OpenWhatsapp();
    void OpenTelegram();
    void OpenYoutube();
    void CallCustomerCare();
    void OnShareButtonTap();

protected:
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

private:
    eng::Sequence RefreshLoop();
    bool RootConnected() const;
    void CloseHome();
    // Opens a slot over the home screen or in its place; an empty slot logs and keeps home open.
    template <class T>
    bool OpenScreen(T* slot, const char* what, bool closeHome);
    void OpenLink(const std::string& url, const char* what);
    void AskToResume(const nlohmann::json& room, const std::string& question);

    std::int32_t twoValue = 0, threeValue = 0, fourValue = 0;
    std::int32_t TotalplayersValue = 0;
    eng::SequenceHandle refreshRoutine;
    // the sign-in screen's component, found once per slot value
    const void* loginSlotSeen = nullptr;
    eng::Component* loginComponent = nullptr;
    // acknowledgements that arrive after the screen is gone are dropped
    std::shared_ptr<HomeScreen*> self;
};

}  // namespace qirova
