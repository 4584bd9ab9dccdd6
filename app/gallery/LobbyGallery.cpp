/*
 * Puts the lobby screens into sample states: home, player search, play with computer, tournaments
 * with their prizes, and the table listing. The helpers sign in a player, open a screen and pass
 * JSON built here straight to its response handlers. For tournaments and tables
 * ServerStillThinking comes first, so that requests wait on a silent socket while the canned
 * answer fills the screen. Ids tie the samples together: a row is looked up by the tournament id
 * in the answer, and the signed-in player is one of the joiners.
 */
#include <memory>

#include "app/AppScene.h"
#include "app/ScreenGallery.h"
#include "engine/Toggle.h"
#include "lobby/HomeScreen.h"
#include "lobby/PlayOnline.h"
#include "lobby/PlayWithComputer.h"
#include "lobby/TableData.h"
#include "lobby/TmntListItem.h"
#include "lobby/TournamentList.h"
#include "lobby/searchingPanel.h"
#include "platform/net/FakeConnection.h"
#include "protocol/RequestRoute.h"
#include "protocol/SocketGameManager.h"
#include "shell/AssetOfGame.h"
#include "shell/GameStaticData.h"
#include "shell/MyExtension.h"
#include "shell/UIManager.h"

namespace qirova {

namespace {

void SignIn(AppScene& a, const std::string& username, double balance, bool wallet, int avatar) {
    UIManager& ui = a.Registry();
    // A fresh record replaces the saved one whole, so a field not set here returns to its default
    // instead of keeping an earlier entry's value.
    PlayerDetails user;
    user.username = username;
    user.playerId = "P-1001";
    user.totalBalance = balance;
    user.isWalletEnable = wallet;
    user.avatar = avatar;
    user.refferal_code = "QIR1001";
    if (ui.assetOfGame) ui.assetOfGame->SavedLoginData = user;
    ui.SetProfilePic(avatar);
}

HomeScreen* OpenHome(AppScene& a) {
    HomeScreen* home = a.Registry().homeScreen;
    MyExtension::Open(home);
    return home;
}

// A search at a table of `seats`, with the server's "startTimer" a second later when given.
void OpenSearch(AppScene& a, int seats, const std::string& colour, const std::string& startTimer = {}) {
    SignIn(a, "Rahul Sharma", 1250.5, true, 2);
    // Set before the search opens, so that the seat count is already there for code that reads it
    // while opening.
    GameStaticData::playerCount = seats;
    UIManager& ui = a.Registry();
    if (ui.calls.openSearchAndJoin) ui.calls.openSearchAndJoin("T-2041", colour);
    searchingPanel* search = ui.PlayerSearchPanel;
    // The reply is copied into the callback, as this function's arguments are gone when it runs a
    // second later. That leaves about three of the four settling seconds for its effect to show.
    if (search && !startTimer.empty())
        search->Invoke([search, startTimer] { search->ResponseOfstartTimer(startTimer); }, 1.0);
}

// joiners is a bare comma-separated list of player objects; the brackets are added here.
// StartTimer(58, kMe) gives a timer of 58 and one joiner. The table id is the one OpenSearch
// joins.
std::string StartTimer(int seconds, const std::string& joiners) {
    return R"(["startTimer",{"tableId":"T-2041","timer":)" + std::to_string(seconds) + R"(,"joiners":[)" +
           joiners + "]}]";
}

// The id is the one SignIn saves, which makes this joiner the signed-in player; the two must
// change together.
const char* const kMe =
    R"({"playerName":"Rahul Sharma","id":"P-1001","avatar":2,"profilePic":"default.png"})";
const char* const kAsha = R"({"playerName":"Asha","id":"P-7","avatar":5,"profilePic":"default.png"})";
// The one sample player whose profilePic is empty; the other three have default.png.
const char* const kVikram = R"({"playerName":"Vikram Singh","id":"P-8","avatar":7,"profilePic":""})";
const char* const kMeera = R"({"playerName":"Meera","id":"P-9","avatar":3,"profilePic":"default.png"})";

// A server that has not answered yet: requests wait on a socket that never connects, so a screen
// shows its waiting state instead of the no-connection message of an offline gallery.
class WaitingRoute final : public RequestRoute {
public:
    // All three are the same socket, null until Reset has run once.
    net::Socket* RootSocket() override { return socket.get(); }
    net::Socket* GameSocket() override { return socket.get(); }
    net::Socket* ComputerSocket() override { return socket.get(); }
    std::string DeviceId() override { return "gallery-device"; }
    void Reset() {
        if (socket) socket->CloseSession();  // the waits of an earlier opening end
        socket = std::make_unique<net::FakeSocket>("/");
    }

private:
    std::unique_ptr<net::FakeSocket> socket;
};

void ServerStillThinking(AppScene& a) {
    // Static, as the socket manager keeps the pointer after this returns. Reset comes before the
    // route is handed over, so the socket exists by then, and each opening gets a fresh one.
    static WaitingRoute route;
    route.Reset();
    if (a.Registry().socketManager) a.Registry().socketManager->route = &route;
}

// In each table totalPrice and totalCom add up to two entry fees: 45 + 5 is twice 25, and 1850.5 +
// 149.5 twice 1000. The first table is free, and the last has a prize that is not a whole number.
const char* kSampleTables =
    R"([{"status":"success","message":"","result":{"nameSpace":"normal","tableType":2,"selectedGoti":1,)"
    R"("tableData":[)"
    R"({"_id":"T-1","onlineUser":0,"entryFee":0,"totalPrice":0,"totalCom":0,"goti":"1"},)"
    R"({"_id":"T-2","onlineUser":14,"entryFee":10,"totalPrice":18,"totalCom":2,"goti":"1"},)"
    R"({"_id":"T-3","onlineUser":32,"entryFee":25,"totalPrice":45,"totalCom":5,"goti":"1"},)"
    R"({"_id":"T-4","onlineUser":8,"entryFee":50,"totalPrice":90,"totalCom":10,"goti":"1"},)"
    R"({"_id":"T-5","onlineUser":3,"entryFee":100,"totalPrice":180,"totalCom":20,"goti":"1"},)"
    R"({"_id":"T-6","onlineUser":0,"entryFee":500,"totalPrice":900,"totalCom":100,"goti":"1"},)"
    R"({"_id":"T-7","onlineUser":1,"entryFee":1000,"totalPrice":1850.5,"totalCom":149.5,"goti":"1"}]}}])";

PlayOnline* OpenListing(AppScene& a, int tableSize, const char* answer) {
    ServerStillThinking(a);
    SignIn(a, "Rahul Sharma", 1250.5, true, 2);
    PlayOnline* listing = a.Registry().playOnline;
    if (!listing) return nullptr;
    listing->OpenWindow(tableSize);
    // A null answer leaves the listing waiting, which is the "loading" entry.
    if (answer) listing->ResponseOfgetAllTable(answer);
    return listing;
}

// Null both for a missing listing and for an index past the last row, so callers need to test only
// the result.
TableData* Row(PlayOnline* listing, std::size_t i) {
    return listing && i < listing->TableDataObjectList.size() ? listing->TableDataObjectList[i] : nullptr;
}

std::string Tournaments(const std::string& entries) {
    return R"([{"status":"success","message":"","result":[)" + entries + "]}]";
}

std::string Tournament(const std::string& id, const std::string& name, int startTime, bool joined,
                       int players, double fee, double first, double second) {
    // The values are pasted in without escaping, so id and name must hold no quotes or
    // backslashes. price_pool is computed from the two prizes, 60 and 30 giving 90, so it cannot
    // disagree with them. std::to_string writes a double with six decimals, such as 90.000000,
    // still a valid JSON number.
    return R"({"_id":")" + id + R"(","name":")" + name + R"(","entry_fee":)" + std::to_string(fee) +
           R"(,"price_pool":)" + std::to_string(first + second) + R"(,"firstRank":)" + std::to_string(first) +
           R"(,"secondRank":)" + std::to_string(second) + R"(,"playerOnline":)" + std::to_string(players) +
           R"(,"startTime":)" + std::to_string(startTime) + R"(,"joinTable":)" + (joined ? "true" : "false") +
           R"(,"createdAt":"2026-12-24T10:00:00.000Z","time":0})";
}

// The list on a tab with the server's answer; the gallery's four seconds of settling count down too.
TournamentList* OpenTournaments(AppScene& a, int tab, const std::string& answer) {
    ServerStillThinking(a);
    SignIn(a, "Rahul Sharma", 1250.5, true, 2);
    TournamentList* list = a.Registry().tournamentList;
    if (!list) return nullptr;
    MyExtension::Open(list);
    // The tab is switched before the answer is handed over, so the answer meets the list with its
    // tab already chosen.
    if (tab != 0) list->ResetSelectedgameButtons(tab);
    list->OnGetTournamentsDataReceived(answer);
    return list;
}

// Start times are in seconds and allow for the four of settling: 754 comes down to 750, or 12
// minutes 30, and 1504 to 1500, or 25 minutes. The samples mix one and two prizes, joined and not
// joined, and a start time of 0.
const std::string kAllTournaments =
    Tournaments(Tournament("TR-101", "1v1", 754, false, 1, 10, 18, 0) + "," +
                Tournament("TR-102", "2winner", 0, false, 4, 25, 60, 30) + "," +
                Tournament("TR-103", "1v1", 3725, true, 2, 50, 90, 0) + "," +
                Tournament("TR-104", "2winner", 1504, false, 0, 100, 240, 120));

}  // namespace

std::vector<GalleryEntry> LobbyGallery() {
    return {
        {"homeScreen", "wallet user with counts",
         [](AppScene& a) {
             SignIn(a, "Rahul Sharma", 1250.5, true, 2);
             if (HomeScreen* home = OpenHome(a)) {
                 home->SetTwoPlayersValue(128);
                 home->SetThreePlayersValue(46);
                 home->SetFourPlayersValue(212);
                 // Not the sum of the three counts above, which is 386; the total is set on its
                 // own.
                 home->SetTotalplayers(1386);
             }
         }},
        {"homeScreen", "no wallet and nobody online",
         [](AppScene& a) {
             SignIn(a, "Priyadarshini", 0, false, 5);
             OpenHome(a);
         }},
        {"homeScreen", "running game question",
         [](AppScene& a) {
             SignIn(a, "Asha", 87, true, 1);
             if (HomeScreen* home = OpenHome(a)) {
                 home->SetTwoPlayersValue(12);
                 home->SetTotalplayers(40);
                 home->ResponseOfcheckRunningGame(
                     R"([{"status":"success","message":"","result":{"gameType":"4 Player game","gamestart":)"
                     R"({"gameStarted":true,"selectedGoti":"red","playerCount":4,"tableId":"T-7","boardId":"B-77",)"
                     R"("tournamentId":"","uniqueId":"U-3","nameSpace":"normal"}}}])");
             }
         }},
        {"PlayerSearchPanel", "two seats spinning", [](AppScene& a) { OpenSearch(a, 2, "red"); }},
        {"PlayerSearchPanel", "three seats spinning",
         [](AppScene& a) { OpenSearch(a, 3, "blue", StartTimer(58, kMe)); }},
        {"PlayerSearchPanel", "four seats one found",
         [](AppScene& a) { OpenSearch(a, 4, "yellow", StartTimer(47, std::string(kMe) + "," + kAsha)); }},
        {"PlayerSearchPanel", "two seats opponent found",
         [](AppScene& a) { OpenSearch(a, 2, "green", StartTimer(12, std::string(kVikram) + "," + kMe)); }},
        {"PlayerSearchPanel", "four seats opponents found",
         [](AppScene& a) {
             // The signed-in player comes second here, so the place among the joiners does not
             // tell who that is; the id does.
             OpenSearch(a, 4, "red",
                        StartTimer(3, std::string(kAsha) + "," + kMe + "," + kVikram + "," + kMeera));
         }},
        {"playWithComputer", "two players red",
         [](AppScene& a) {
             SignIn(a, "Rahul Sharma", 1250.5, true, 2);
             MyExtension::Open(a.Registry().playWithComputer);
         }},
        {"playWithComputer", "four players blue",
         [](AppScene& a) {
             SignIn(a, "Rahul Sharma", 1250.5, true, 2);
             PlayWithComputer* panel = a.Registry().playWithComputer;
             MyExtension::Open(panel);
             // The toggles are switched after opening, so that opening cannot undo the choice.
             if (panel && panel->fourPlayerToggle) panel->fourPlayerToggle->SetIsOn(true);
             if (panel && panel->blueToggle) panel->blueToggle->SetIsOn(true);
         }},
        {"tournamentList", "all tab", [](AppScene& a) { OpenTournaments(a, 0, kAllTournaments); }},
        {"tournamentList", "1v1 tab",
         [](AppScene& a) {
             // The answer itself holds just 1v1 tournaments. TR-103 starts in 65 seconds here
             // instead of 3725, about 61 after settling.
             OpenTournaments(a, 1,
                             Tournaments(Tournament("TR-101", "1v1", 754, false, 1, 10, 18, 0) + "," +
                                         Tournament("TR-103", "1v1", 65, true, 2, 50, 90, 0)));
         }},
        {"tournamentList", "2winner tab empty", [](AppScene& a) { OpenTournaments(a, 2, Tournaments("")); }},
        {"tournamentList", "joined close to the start",
         [](AppScene& a) {
             TournamentList* list =
                 OpenTournaments(a, 0,
                                 Tournaments(Tournament("TR-101", "1v1", 9, false, 1, 10, 18, 0) + "," +
                                             Tournament("TR-104", "2winner", 1504, false, 0, 100, 240, 120)));
             // The row is looked up after the answer that names TR-101 was handed over. Its 9
             // seconds are about 5 after settling. Without the list or the row no join answer is
             // given.
             if (TmntListItem* row = list ? list->RowOf("TR-101") : nullptr)
                 row->ResponseOfJoinTournament(
                     R"([{"status":"success","message":"You joined the tournament","result":{}}])");
         }},
        {"distribution", "1v1",
         [](AppScene& a) {
             TournamentList* list = OpenTournaments(a, 0, kAllTournaments);
             if (TmntListItem* row = list ? list->RowOf("TR-101") : nullptr) row->OpenPrizeDistribution();
         }},
        {"distribution", "2winner",
         [](AppScene& a) {
             TournamentList* list = OpenTournaments(a, 0, kAllTournaments);
             // TR-104 pays 240 and 120, so both ranks have a prize, unlike TR-101 with 18 and 0.
             if (TmntListItem* row = list ? list->RowOf("TR-104") : nullptr) row->OpenPrizeDistribution();
         }},
        {"playOnline", "tables", [](AppScene& a) { OpenListing(a, 2, kSampleTables); }},
        {"playOnline", "no tables",
         [](AppScene& a) {
             // A successful answer with an empty tableData, not a failed one.
             OpenListing(a, 4,
                         R"([{"status":"success","message":"","result":{"nameSpace":"normal","tableType":4,)"
                         R"("selectedGoti":1,"tableData":[]}}])");
         }},
        {"playOnline", "loading", [](AppScene& a) { OpenListing(a, 3, nullptr); }},
        {"playOnline", "colour selector with taken colours",
         [](AppScene& a) {
             // Index 2 asks for the third row. The answer lists blue and green as selected and
             // offers yellow and red, with ids 0 and 2.
             if (TableData* row = Row(OpenListing(a, 2, kSampleTables), 2))
                 row->ResponseOfenterRoom(
                     R"([{"status":"success","message":"","result":{"uniqueId":"U-9","selectedColor":["blue","green"],)"
                     R"("colorName":["yellow","red"],"colorId":[0,2]}}])");
         }},
        {"playOnline", "insufficient balance",
         [](AppScene& a) {
             // The refusal comes from the canned answer, not from the numbers: the saved balance
             // of 1250.5 would cover even the highest entry fee in kSampleTables, 1000.
             if (TableData* row = Row(OpenListing(a, 2, kSampleTables), 6))
                 row->ResponseOfenterRoom(
                     R"([{"status":"fail","message":"Insufficient Balance.","result":{}}])");
         }},
    };
}

}  // namespace qirova
