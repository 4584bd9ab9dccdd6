/*
 * Puts the leaderboard and the referral list into their filled, empty, loading and error states.
 * An entry signs in a sample player over a socket that never answers, opens the screen, and then
 * hands a canned JSON reply straight to the screen's response method; leaving the reply out gives
 * the loading state. Sign-in comes first, so whatever a screen requests while opening goes to the
 * waiting socket. The route behind that socket is shared by the entries and renewed for each
 * opening.
 */
#include <memory>
#include <string>

#include "app/AppScene.h"
#include "app/ScreenGallery.h"
#include "platform/net/FakeConnection.h"
#include "protocol/RequestRoute.h"
#include "protocol/SocketGameManager.h"
#include "shell/Art.h"
#include "shell/AssetOfGame.h"
#include "shell/MyExtension.h"
#include "shell/UIManager.h"
#include "standings/LeaderBoard.h"
#include "standings/WinnerPanel.h"
#include "standings/currentMonthPanel.h"
#include "standings/lastMonthPanel.h"
#include "wallet/ReferAndEarn.h"

namespace qirova {

namespace {

// A server that has not answered yet: requests wait on a socket that never connects, so a screen
// shows what it shows while waiting instead of the no-connection message of an offline gallery.
class WaitingRoute final : public RequestRoute {
public:
    // All three getters hand out the same socket, which is null until Reset has run once. The
    // route keeps ownership, so the pointer is good only until the next Reset.
    net::Socket* RootSocket() override { return socket.get(); }
    net::Socket* GameSocket() override { return socket.get(); }
    net::Socket* ComputerSocket() override { return socket.get(); }
    std::string DeviceId() override { return "gallery-device"; }
    void Reset() {
        // The old session is closed while its socket still exists; the assignment below then
        // destroys that socket.
        if (socket) socket->CloseSession();
        socket = std::make_unique<net::FakeSocket>("/");
    }

private:
    std::unique_ptr<net::FakeSocket> socket;
};

void SignInSamplePlayer(AppScene& a) {
    // Static because the socket manager keeps a plain pointer to the route after this function
    // returns.
    static WaitingRoute route;
    // Reset runs before the route is handed over, so the manager does not meet a route with a null
    // socket.
    route.Reset();
    if (a.Registry().socketManager) a.Registry().socketManager->route = &route;
    if (!a.Registry().assetOfGame) return;
    PlayerDetails player;
    player.playerId = "gallery-player";
    player.username = "Asha";
    player.isWalletEnable = true;
    a.Registry().assetOfGame->SavedLoginData = player;
}

// Returns comma-separated objects without the enclosing brackets, which Answer adds; a count of 0
// gives an empty string. Names repeat after eleven rows, so the twelfth row is Rahul Sharma again.
std::string Rows(int count, double base) {
    static const char* const names[] = {"Rahul Sharma", "Priya Nair",  "Arjun Mehta", "Sneha Iyer",
                                        "Vikram Rao",   "Ananya Das",  "Kabir Khan",  "Meera Pillai",
                                        "Rohan Gupta",  "Isha Kapoor", "Dev Malhotra"};
    std::string out;
    for (int i = 0; i < count; ++i) {
        if (i) out += ",";
        // Integer division makes the amounts fall with rank, and odd indexes get ".5" appended. A
        // base of 4800 gives 4800, 2400.5, 1600, 1200.5 and so on.
        const int amount = int(base) / (i + 1);
        out += R"({"_id":"P-)" + std::to_string(i) + R"(","rank":)" + std::to_string(i + 1) + R"(,"name":")" +
               names[i % 11] + R"(","mobile":"98XXXXXX)" + std::to_string(10 + i) + R"(","amount":)" +
               std::to_string(amount) + (i % 2 ? ".5" : "") + "}";
    }
    return out;
}

// Both arguments are pasted in without escaping, so rows must already be valid JSON and winner
// must not contain quotes or backslashes.
std::string Answer(const std::string& rows, const std::string& winner = "") {
    return R"([{"status":"success","message":"","statusCode":"200","result":{"winnerOfMonth":")" + winner +
           R"(","list":[)" + rows + R"(],"banner":""}}])";
}

const char* kRefused =
    R"([{"status":"fail","message":"The leaderboard is being updated. Please try again in a minute.","result":{}}])";

LeaderBoard* OpenBoard(AppScene& a, int section) {
    SignInSamplePlayer(a);
    auto* board = a.Registry().leaderBoard;
    if (!board) return nullptr;
    MyExtension::Open(board);
    // Section 0 means the board stays on whatever section it opens with; another value is selected
    // only after the board is open.
    if (section != 0) board->ResetSelectedgameButtons(section);
    return board;
}

void Winners(AppScene& a, const char* answer) {
    LeaderBoard* board = OpenBoard(a, 0);
    // A null answer leaves the winners panel waiting, which is how the loading entry is made.
    if (board && answer) board->winnerPanel->ResponseOfLeaderBoard("daily", answer);
}

ReferAndEarn* OpenReferrals(AppScene& a, const char* answer) {
    SignInSamplePlayer(a);
    ReferAndEarn* list = a.Registry().referAndEarn;
    if (!list) return nullptr;
    MyExtension::Open(list);
    if (answer) list->ResponseOfGetGameDetails(answer);
    return list;
}

// Here result is the array of rows itself, unlike the leaderboard replies, where the rows sit in a
// list inside a result object. The adjacent literals join into one JSON text.
const char* kReferrals =
    R"([{"status":"success","message":"","result":[)"
    R"({"_id":"R-1","totalPlayed":42,"totalEarn":126.5,"createdAt":"12 Dec 2026","username":"Priya Nair"},)"
    R"({"_id":"R-2","totalPlayed":17,"totalEarn":51,"createdAt":"08 Dec 2026","username":"Arjun Mehta"},)"
    R"({"_id":"R-3","totalPlayed":5,"totalEarn":12.75,"createdAt":"30 Nov 2026","username":"Sneha Iyer"},)"
    R"({"_id":"R-4","totalPlayed":0,"totalEarn":0,"createdAt":"29 Nov 2026","username":"Vikram Rao"}]}])";

}  // namespace

std::vector<GalleryEntry> StandingsGallery() {
    // Static storage lets the captureless lambdas below read these strings, and keeps them alive
    // when an entry runs after this function has returned.
    static const std::string kFilled = Answer(Rows(12, 4800));
    static const std::string kEmpty = Answer("");
    static const std::string kLastMonth = Answer(Rows(8, 2400), "Priya Nair");
    return {
        {"leaderBoard", "winners filled", [](AppScene& a) { Winners(a, kFilled.c_str()); }},
        {"leaderBoard", "winners empty", [](AppScene& a) { Winners(a, kEmpty.c_str()); }},
        {"leaderBoard", "winners loading", [](AppScene& a) { Winners(a, nullptr); }},
        {"leaderBoard", "winners error", [](AppScene& a) { Winners(a, kRefused); }},
        {"leaderBoard", "current month with banner",
         [](AppScene& a) {
             LeaderBoard* board = OpenBoard(a, 1);
             if (!board) return;
             board->currentMonth->ResponseOfLeaderBoard(Answer(Rows(6, 900)));
             board->currentMonth->ShowBannerPicture(art::DefaultBanner());
         }},
        {"leaderBoard", "current month banner text",
         [](AppScene& a) {
             // Uses the same rows as the entry above but hands over no picture.
             LeaderBoard* board = OpenBoard(a, 1);
             if (board) board->currentMonth->ResponseOfLeaderBoard(Answer(Rows(6, 900)));
         }},
        {"leaderBoard", "last month with winner",
         [](AppScene& a) {
             LeaderBoard* board = OpenBoard(a, 1);
             if (!board) return;
             // Last month's panel is reached through the monthly section, so it is opened from
             // there before its answer is delivered.
             board->OpenLastMonthWinner();
             board->lastMonth->ResponseOfLeaderBoard(kLastMonth);
             // The banner text is switched off by hand before the picture is shown; the check
             // allows for a panel without that text.
             if (board->lastMonth->txtBanner) board->lastMonth->txtBanner->SetActive(false);
             board->lastMonth->ShowBannerPicture(art::DefaultBanner());
         }},
        {"referAndEarn", "filled", [](AppScene& a) { OpenReferrals(a, kReferrals); }},
        {"referAndEarn", "empty",
         [](AppScene& a) { OpenReferrals(a, R"([{"status":"success","message":"","result":[]}])"); }},
        {"referAndEarn", "loading", [](AppScene& a) { OpenReferrals(a, nullptr); }},
        {"referAndEarn", "error",
         [](AppScene& a) {
             OpenReferrals(
                 a,
                 R"([{"status":"fail","message":"Could not load your referrals right now.","result":[]}])");
         }},
    };
}

}  // namespace qirova
