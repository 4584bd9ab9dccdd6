// A hostile server's answers and broadcasts to the screens that lead into a room: the cash
// tables and their colour selector, the tournaments and their join, the private rooms (the
// namespace, the room of a code, its joiners and its start) and the opponent search. The screen
// is opened as the player opens it, it sends its request, and the input answers it; pieces that
// are not answers arrive as broadcasts. Input: see fuzzapp::PlayScenario.
#include "fuzz/app/FuzzApp.h"
#include "lobby/ColorSelector.h"
#include "lobby/CreateRoom.h"
#include "lobby/JoinRoom.h"
#include "lobby/PlayOnline.h"
#include "lobby/TableData.h"
#include "lobby/TmntListItem.h"
#include "lobby/TournamentList.h"
#include "shell/MyExtension.h"

using namespace fuzzapp;
using qirova::AppScene;
using qirova::MyExtension;
using qirova::UIManager;

namespace {

// The four-seat tables, a seat at the first and the last, a colour and the start.
void Tables(AppScene& app, UIManager& ui) {
    qirova::PlayOnline* listing = ui.playOnline;
    if (!listing) return;
    listing->OpenWindow(4);
    Settle(app);
    for (bool last : {false, true}) {
        if (listing->TableDataObjectList.empty()) break;
        qirova::TableData* row =
            last ? listing->TableDataObjectList.back() : listing->TableDataObjectList.front();
        if (row) row->OnOpenGame();
        Settle(app);
        if (qirova::ColorSelector* selector = listing->GetColorSelector();
            selector && MyExtension::IsShown(selector)) {
            selector->SetColor(last ? 3 : 0);
            selector->StartGame();
            Settle(app);
            selector->CloseWindow();
            Settle(app);
        }
    }
}

// Every tab of the list, and the join of its first row.
void Tournaments(AppScene& app, UIManager& ui) {
    qirova::TournamentList* list = ui.tournamentList;
    if (!list) return;
    MyExtension::Open(list);
    Settle(app);
    for (int tab : {1, 2, 0}) {
        list->ResetSelectedgameButtons(tab);
        Settle(app);
        if (!list->items.empty() && list->items.front()) {
            list->items.front()->JoinTournament();
            Settle(app);
        }
    }
}

// The rooms' namespace, a new room, its joiners and its start, then leaving it.
void CreateRoom(AppScene& app, UIManager& ui) {
    if (!ui.joinRoom) return;
    MyExtension::Open(ui.joinRoom);
    Settle(app);
    ui.joinRoom->OpenCreateRoom();
    Settle(app);
    if (ui.createRoom && MyExtension::IsShown(ui.createRoom)) {
        ui.createRoom->StartGame();
        Settle(app);
        ui.createRoom->Cancel();
        Settle(app);
    }
}

// The rooms' namespace, then the room of a typed code.
void JoinByCode(AppScene& app, UIManager& ui) {
    if (!ui.joinRoom) return;
    MyExtension::Open(ui.joinRoom);
    Settle(app);
    for (const char* key : {"4", "8", "2", "1", "3", "7"}) ui.joinRoom->NumPressOperation(key);
    ui.joinRoom->OpenJoinRoom();
    Settle(app);
}

// A room the server already named: its subscription and the joiners it broadcasts.
void Room(AppScene& app, UIManager& ui) {
    if (!ui.createRoom) return;
    qirova::Game::Lobby::SetSocketNamespace("private");
    Run(app, 3);  // the rooms' namespace connects
    ui.createRoom->EnableCreateRoomAndSetData("B-1");
    Settle(app);
    ui.createRoom->StartGame();
    Settle(app);
}

void Search(AppScene& app, UIManager& ui) {
    qirova::Game::Lobby::SetSocketNamespace("normal");
    Run(app, 3);  // the tables' namespace connects
    if (ui.calls.openSearch) ui.calls.openSearch("T-1", "red", 4);
    Settle(app);
}

const std::vector<std::string> kPrivate = {
    "PlayerWithFriend", "JoinprivateRoom",           "SubscribePrivateRoom",     "StartGame",
    "LeavePrivateRoom", "ReconnectPrivateDashboard", "GetPlayerDefaultTurnCount"};

}  // namespace

const std::vector<Scenario> fuzzapp::kAnswerScenarios = {
    {"tables and colours",
     {"getAllTable", "JoinTableListing", "enterRoom", "userSelectGoti", "userSelectGotiRemove", "exitRoom"},
     Tables},
    {"tournaments", {"getTournamentsData", "JoinTournament"}, Tournaments},
    {"private room created", kPrivate, CreateRoom},
    {"private room by code", kPrivate, JoinByCode},
    {"private room named", kPrivate, Room},
    {"search", {"JoinRoom"}, Search},
};
