/*
 * Plays the server for a four-seat online match inside the full app scene, and checks that the
 * scene reacts to each broadcast within one frame. The constructor starts the app on a fake
 * connection, opens the match and ties each pawn record to its seat and control; a failure leaves
 * a text in `error` and the remaining setup undone. After that the caller repeats Feed(), Frame(),
 * Check() in this order. Feed() broadcasts and notes each message in `last`, Frame() advances the
 * scene by kStep, and Check() compares those notes with what the pawns and seats now show.
 */
#include "bench/match/OnlineMatchScene.h"

#include <cmath>
#include <cstdlib>

#include "board/PathElement.h"
#include "board/PawnControl.h"
#include "engine/Node.h"
#include "engine/Scene.h"
#include "match/GamePlayScreen.h"
#include "match/LudoPlayer.h"
#include "platform/log/DebugLog.h"
#include "session/Lobby.h"
#include "shell/AssetOfGame.h"
#include "shell/MyExtension.h"
#include "shell/UIManager.h"

namespace qirova::bench {

using nlohmann::ordered_json;

namespace {

float Distance(eng::Vec2 a, eng::Vec2 b) {
    return std::hypot(a.x - b.x, a.y - b.y);
}

}  // namespace

OnlineMatchScene::OnlineMatchScene() {
    // a release build runs with the debug log off
    platform::DebugLog::Instance().SetStderrEnabled(false);
    platform::DebugLog::Instance().SetEnabled(false);
    // The final 0 keeps a value already present in the environment. Both are set before the front
    // end is created, so SDL can see them when it initialises.
    setenv("SDL_VIDEODRIVER", "dummy", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    platform::sdl::FrontendOptions fo;
    fo.headless = true;
    fo.log = [](const std::string&) {};
    frontend = platform::sdl::SdlFrontend::Create(fo);
    if (!frontend) {
        error = "no headless front end";
        return;
    }
    platform::sdl::AudioOptions ao;
    ao.openDevice = false;  // as the headless app
    ao.log = [](const std::string&) {};
    audio = std::make_unique<platform::sdl::SdlAudio>(ao);

    settings.server = platform::kServerDeveloper;
    settings.version = "1.0.0";
    settings.aesKey = "00112233445566778899AABBCCDDEEFF";
    settings.aesIV = "0123456789ABCDEF";
    settings.origins = {{"Developer", "http://127.0.0.1:3999"}};
    settings.assetOrigins = {{"Developer", "http://127.0.0.1:3999"}};
    // Ownership of the connection goes to the session, while `fake` only observes it and is usable
    // only as long as the session keeps it. A later call would point `fake` at the newer
    // connection. The hook must be in place before Start().
    Game::Lobby::environment.makeConnection = [this](const std::string& url, const net::Options&) {
        auto connection = std::make_unique<net::FakeConnection>(url);
        fake = connection.get();
        return connection;
    };
    Game::Lobby::environment.deviceId = [] { return std::string("DEVICE-BENCH"); };

    AppServices services;
    services.prefs = &prefs;
    services.settings = &settings;
    services.audio = audio.get();
    app = std::make_unique<AppScene>(settings, services, AppScene::Options{true});
    Scene().SetFontProvider(&frontend->Fonts());
    app->Start();
    app->HideScreens();
    // Only the makeConnection hook sets `fake`, so null here means that starting the app never
    // asked for a connection.
    if (!fake) {
        error = "the session made no connection";
        return;
    }
    fake->ConnectAll();
    Frame();

    UIManager& ui = app->Registry();
    PlayerDetails me;
    me.username = "Rahul Sharma";
    // The same id is players[0], which makes the signed-in user the owner of server seat 0.
    me.playerId = kMe;
    if (ui.assetOfGame) ui.assetOfGame->SavedLoginData = me;
    screen = ui.gamePlayScreen;
    if (!screen || !ui.calls.setRoomDataAndPlay) {
        error = "no online match screen";
        return;
    }
    const ordered_json room = {{"gameStarted", true}, {"selectedGoti", "yellow"}, {"playerCount", 4},
                               {"tableId", "T-1"},    {"boardId", kBoard},        {"tournamentId", ""},
                               {"uniqueId", "U-1"},   {"nameSpace", "normal"}};
    ui.calls.setRoomDataAndPlay(room.dump());
    // Opening the room brings in the game namespace, "normal" in the room data and "/normal" in
    // GameSocket(), so connecting is done a second time for it.
    fake->ConnectAll();
    Frame();
    if (!MyExtension::IsShown(screen) || !GameSocket()) {
        error = "the match screen did not open on the game namespace";
        return;
    }

    // Token ids are 1 to 4, 11 to 14, 21 to 24 and 31 to 34. Distances run from 1 to 46: seat 0
    // gets 1, 13, 25 and 37, and seat 3 gets 10, 22, 34 and 46.
    for (int s = 0; s < 4; ++s)
        for (int i = 0; i < 4; ++i) {
            Pawn p;
            p.player = players[size_t(s)];
            p.seat = s;
            p.token = 10 * s + i + 1;
            p.distance = 1 + 12 * i + 3 * s;  // spread over the ring, all on the board
            pawns.push_back(p);
        }
    // PlayerList() reads `pawns`, so they must be filled first. The seats are looked up only after
    // the frame that handles this list.
    GameSocket()->Broadcast("playerInfoList", PlayerList());
    Frame();
    for (Pawn& p : pawns) {
        p.owner = screen->GetPlayerFromID(p.player);
        p.control = p.owner ? p.owner->GetPawnFromId(p.token) : nullptr;
        if (!p.control) {
            error = "pawn " + std::to_string(p.token) + " of " + p.player + " is not seated";
            return;
        }
        p.owner->OnPathSetUpComplete();
        // Distances count squares from 1, so distance 13 is path[12]. The size test comes first to
        // keep the index in range.
        const auto& path = p.owner->path;
        // pawns of two seats on one square stand side by side, so the square is what counts
        if (size_t(p.distance) > path.size() || p.control->lastPathElement != path[size_t(p.distance - 1)]) {
            error = "pawn " + std::to_string(p.token) + " is not on its square after the player list";
            return;
        }
    }
    // The first timer is due immediately, so the first Feed() already announces a turn.
    nextTurnTimerAt = Scene().Time();
}

OnlineMatchScene::~OnlineMatchScene() {
    // The constructor can return before `app` exists, and Scene() dereferences it.
    if (app) Scene().SetRenderer(nullptr);
    // The app goes first because it was given pointers to the audio object and to the front end's
    // fonts.
    app.reset();  // shuts the session down
    audio.reset();
    frontend.reset();
    // The makeConnection hook captured `this`, so it must not outlive the object.
    Game::Lobby::environment = {};
}

net::FakeSocket* OnlineMatchScene::GameSocket() {
    return fake ? fake->Find("/normal") : nullptr;
}

// Builds the "playerInfoList" message from `pawns`, so the squares the scene receives are the ones
// the feed counts from. The start and current positions are 0 for each token; only the distance
// places it.
ordered_json OnlineMatchScene::PlayerList() const {
    ordered_json entries = ordered_json::array();
    for (int s = 0; s < 4; ++s) {
        ordered_json tokens = ordered_json::array();
        for (const Pawn& p : pawns)
            if (p.seat == s)
                tokens.push_back({{"id", p.token},
                                  {"startPos", 0},
                                  {"currentPos", 0},
                                  {"distance", p.distance},
                                  {"inAtTurn", 0}});
        static const char* names[4] = {"Rahul Sharma", "Ananya", "Vikram Singh", "Meera"};
        entries.push_back({{"username", names[s]},
                           {"mobile", "98xxxxxx2" + std::to_string(s)},
                           {"id", players[size_t(s)]},
                           {"seatIndex", s},
                           {"avatar", s + 1},
                           {"profilePic", "default.png"},
                           {"tokenColor", ""},
                           {"colorIndex", s},
                           {"tokens", tokens}});
    }
    return {{"boardId", kBoard},
            {"playerInfo", entries},
            {"gamePlayercounts", "4 Players"},
            {"gamePlaySelectedGoti", "4 Goti"},
            {"winnerPrizeData",
             ordered_json::array({{{"Rank", 1}, {"amount", 160}}, {{"Rank", 2}, {"amount", 40}}})}};
}

int OnlineMatchScene::Feed() {
    last.clear();
    // Only a pawn that has finished its walk gets a new move, so a walk is never interrupted by
    // the feed.
    for (size_t i = 0; i < pawns.size(); ++i)
        if (!pawns[i].owner->IsWalking(pawns[i].control)) Move(int(i));
    // the server's turn timer ticks once a second
    if (Scene().Time() + kStep + 1e-9 >= nextTurnTimerAt) {
        // Due when the coming frame's time reaches the mark; the 1e-9 absorbs rounding from adding
        // up steps of 1/60.
        TurnTimer();
        // Counting on from the due time, not from the current time, keeps frame rounding from
        // adding up to drift.
        nextTurnTimerAt += 1.0;
    }
    delivered += long(last.size());
    return int(last.size());
}

void OnlineMatchScene::Move(int index) {
    Pawn& p = pawns[size_t(index)];
    const int length = p.owner->PathLength();
    int steps = std::uniform_int_distribution<int>(1, 6)(rng);
    // a pawn that would pass home starts again from the start square
    auto start = [&] { return p.distance + steps > length ? 0 : p.distance; };
    // The lambda holds `steps` by reference, so it can be called again after a change. With a path
    // length of 56 and distance 54, 2 steps fit exactly, but 5 would give 59, so the move starts
    // from 0.
    int from = start();
    // the seat drops a move equal to its last one (the relay's copy): never send one
    if (p.owner->IsPreviousAndCurrentTokenTurnDataMatched(p.token, from, steps)) {
        // Gives a different count that is still 1 to 6, for example 3 becomes 4 and 6 becomes 1.
        // The start is then worked out again, because the new count may or may not pass home.
        steps = steps % 6 + 1;
        from = start();
    }
    // The position is taken before the broadcast, since Check() measures from it whether the pawn
    // has left.
    Delivered d{Delivered::Kind::Move, index, p.control->GetNode().WorldPosition(), p.player, 0};
    GameSocket()->Broadcast("playerActionDetails", {{"tokenId", p.token},
                                                    {"currentDistance", from},
                                                    {"stepsToMove", steps},
                                                    {"boardId", kBoard},
                                                    {"playerId", p.player}});
    // A move from 0 is booked as ending on square 1 whatever the steps; otherwise 10 plus 4 steps
    // gives 14.
    p.distance = from == 0 ? 1 : from + steps;
    last.push_back(d);
    ++moves;
}

// Counts one second down per call. `turnLeft` starts at 30, so seat 0 is first announced with 29;
// after 0 the next call passes the turn on and announces 30 for the next seat.
void OnlineMatchScene::TurnTimer() {
    turnLeft -= 1;
    if (turnLeft < 0) {
        turnSeat = (turnSeat + 1) % 4;
        turnLeft = kTurnSeconds;
    }
    const std::string& player = players[size_t(turnSeat)];
    GameSocket()->Broadcast("OnTurnTimer",
                            {{"playerId", player},
                             {"boardId", kBoard},
                             {"timer", turnLeft},
                             {"maxTimer", kTurnSeconds},
                             {"diceRolled", false},
                             {"turnPlayerData", {{"diceValue", 0}, {"tokens", ordered_json::array()}}}});
    last.push_back({Delivered::Kind::TurnTimer, -1, {}, player, turnLeft});
    ++turnTimers;
}

void OnlineMatchScene::Frame() {
    Scene().Frame(kStep);
}

void OnlineMatchScene::Miss(const std::string& why) {
    ++missed;
    if (firstMiss.empty()) firstMiss = why;
}

// Each record either counts as seen or adds one miss through `continue`. The records are not
// cleared here, so call this once per Feed(), or they are counted twice.
int OnlineMatchScene::Check() {
    int seen = 0;
    for (const Delivered& d : last) {
        if (d.kind == Delivered::Kind::Move) {
            const Pawn& p = pawns[size_t(d.pawn)];
            if (!p.owner->IsWalking(p.control)) {
                Miss("pawn " + std::to_string(p.token) + " is not walking in the frame after its move");
                continue;
            }
            // A walking flag alone would not prove movement, so the pawn must also have left its
            // old position by at least 0.01.
            if (Distance(p.control->GetNode().WorldPosition(), d.before) < 0.01f) {
                Miss("pawn " + std::to_string(p.token) +
                     " has not left its place in the frame after its move");
                continue;
            }
        } else {
            LudoPlayer* seat = screen->GetPlayerFromID(d.player);
            if (!seat || screen->currentPlayerId != d.player) {
                Miss("the turn of " + d.player + " is not shown in the frame after its turn timer");
                continue;
            }
            // the ring counts down from the announced time, one frame spent
            const bool counting = d.timer <= 0
                                      ? seat->timer == 0
                                      : seat->timer < d.timer && seat->timer >= d.timer - 1.5 * kStep;
            // For an announced 12, a frame should leave about 11.983; values from 11.975 up to but
            // not including 12 pass, half a frame of slack. An announced 0 must read exactly 0,
            // with the ring hidden.
            eng::Node* ring = seat->RingNode();
            const bool ringShown = ring && ring->ActiveInHierarchy();
            if (seat->maxTimer != kTurnSeconds || !counting || ringShown != (d.timer > 0)) {
                Miss("the ring of " + d.player + " does not count from " + std::to_string(d.timer) +
                     " in the frame after its turn timer");
                continue;
            }
        }
        ++seen;
    }
    shown += seen;
    return seen;
}

int OnlineMatchScene::WalkingPawns() const {
    int n = 0;
    for (const Pawn& p : pawns) n += p.owner->IsWalking(p.control) ? 1 : 0;
    return n;
}

}  // namespace qirova::bench
