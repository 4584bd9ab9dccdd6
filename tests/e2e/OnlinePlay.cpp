/*
 * Drives the app's screens by simulated taps and follows a match from two sides, the socket
 * broadcasts the app receives and the state the server reports. Both taps and the wait for a clear
 * home screen poll a condition while the app runs its frames, and act only on what the latest poll
 * saw. The match watch must be attached before it hears anything; each readable broadcast then
 * updates its tallies, and a timer for the player's own pending roll goes on to the code that
 * picks and posts dice. Two running totals, dice forced and rolls seen, link these steps. The
 * server object is held by reference, so it must outlive the watch.
 */
#include "OnlinePlay.h"

#include <algorithm>
#include <utility>

#include "app/Driver.h"
#include "content/Notice.h"
#include "content/PromoImagesPanel.h"
#include "engine/Node.h"
#include "engine/Scene.h"
#include "match/MatchRecords.h"
#include "protocol/ExtantionMethods.h"
#include "protocol/RecordReader.h"
#include "session/Lobby.h"
#include "shell/Loader.h"
#include "shell/UIManager.h"

namespace qirova::e2e {

namespace {

constexpr int kHome = 57;  // the final home square's distance
constexpr double kTapFrames = 0.1;
constexpr double kTapWaitSeconds = 5;
constexpr double kClearSeconds = 1;

// Attach subscribes to exactly these names, so an event absent from the list keeps a count of
// zero. OnBroadcast and Finished compare against the same spellings.
const char* const kWatched[] = {"playerInfoList",      "GameStarted",  "OnTurnTimer",  "rollDiceDetails",
                                "playerActionDetails", "PlayerKill",   "skipMove",     "PlayerLeft",
                                "PlayerGameWin",       "EndOfJourney", "GameFinished", "GameFinishedBots"};

}  // namespace

::testing::AssertionResult Tap(E2eApp& app, std::string_view target) {
    eng::Scene& scene = app.Scene().GetScene();
    drive::TapChoice choice;
    std::string why;
    // as a player waits for the busy indicator to go
    const bool reaches = app.RunUntil(
        [&] {
            // The target is looked up afresh on each poll, since controls may move or appear while
            // the app runs. The choice left by the successful poll supplies the point tapped
            // below.
            choice = drive::ChooseTap(scene, target);
            if (!choice.control) {
                why = choice.why;
                return false;
            }
            const eng::HitEntry* hit = scene.HitTest(choice.point);
            why = "a tap on " + choice.control->Path() + " lands on " +
                  (hit ? hit->node->Path() : std::string("nothing"));
            return choice.reaches;
        },
        kTapWaitSeconds);
    if (!reaches) return ::testing::AssertionFailure() << why;
    scene.Tap(choice.point);
    app.RunFor(kTapFrames);
    return ::testing::AssertionSuccess();
}

::testing::AssertionResult Tap(E2eApp& app, const eng::Node* node) {
    if (!node) return ::testing::AssertionFailure() << "nothing to tap";
    // rows made from one template share their paths: this very node is tapped, at its centre
    eng::Scene& scene = app.Scene().GetScene();
    eng::Vec2 centre;
    std::string why;
    const bool reaches = app.RunUntil(
        [&] {
            if (!drive::IsShown(*node)) {
                why = node->Path() + " is not shown";
                return false;
            }
            scene.DrawOnly();  // this frame's hit areas; nothing is drawn without a renderer
            centre = node->WorldMatrix().Apply(node->LocalRect().Center());
            const eng::HitEntry* hit = scene.HitTest(centre);
            // Hit testing may return a child such as a label or picture, so the walk up the
            // parents accepts a hit on the node itself or on anything inside it.
            for (const eng::Node* n = hit ? hit->node : nullptr; n; n = n->Parent())
                if (n == node) return true;
            why = "a tap on " + node->Path() + " lands on " +
                  (hit ? hit->node->Path() : std::string("nothing"));
            return false;
        },
        kTapWaitSeconds);
    if (!reaches) return ::testing::AssertionFailure() << why;
    scene.Tap(centre);
    app.RunFor(kTapFrames);
    return ::testing::AssertionSuccess();
}

bool ClearHome(E2eApp& app, double seconds) {
    UIManager& ui = app.Registry();
    eng::Node& root = app.Scene().GetScene().Root();
    // the sign-in's pictures may still be loading behind the busy indicator: home is clear once
    // nothing has covered it for a while
    double clearSince = -1;
    return app.RunUntil(
        [&] {
            const double now = app.Scene().GetScene().Time();
            const bool covered = !app.Shown(ui.homeScreen) || app.Shown(ui.loader) ||
                                 app.Shown(ui.promoImagesPanel) || app.Shown(ui.notice);
            if (covered) {
                clearSince = -1;
                // Tap runs the app itself, so time passes inside this condition. Its result is
                // dropped because a popup that stays open is found again on the next poll.
                if (drive::FindShown(root, "PromoImageItem/Close"))
                    (void)Tap(app, "PromoImageItem/Close");
                else if (app.Shown(ui.notice))
                    (void)Tap(app, "Ok");
                return false;
            }
            // The clear spell starts at the first uncovered poll and any cover resets it. Clear
            // from 12.0, covered at 12.6 and clear again at 12.8 means success no earlier than
            // 13.8.
            if (clearSince < 0) clearSince = now;
            return now - clearSince >= kClearSeconds;
        },
        seconds);
}

nlohmann::json ServerMatch(const DevServer& server, const std::string& boardId) {
    nlohmann::json state = server.Control("GET", "state");
    if (!state.contains("matches") || !state["matches"].is_array()) return nullptr;
    for (const auto& m : state["matches"])
        if (m.value("boardId", "") == boardId) return m;
    return nullptr;
}

nlohmann::json ServerSeat(const nlohmann::json& match, const std::string& playerId) {
    if (!match.is_object() || !match.contains("seats")) return nullptr;
    for (const auto& s : match["seats"])
        if (s.value("playerId", "") == playerId) return s;
    return nullptr;
}

// An account without balances, or balances without a total, gives -1 just as an unknown player
// does, so a real balance of 0 stays distinguishable.
double ServerBalance(const DevServer& server, const std::string& playerId) {
    nlohmann::json state = server.Control("GET", "state");
    if (!state.contains("accounts")) return -1;
    for (const auto& a : state["accounts"])
        if (a.value("playerId", "") == playerId && a.contains("balances"))
            return a["balances"].value("total", -1.0);
    return -1;
}

// ---- MatchWatch ----

MatchWatch::MatchWatch(const DevServer& server, std::string ownId, Options options)
    : server(server), own(std::move(ownId)), options(options) {}

MatchWatch::~MatchWatch() {
    // the socket lives as long as the connection, which the app closes before it goes
    if (socket && Game::Lobby::socketManager)
        for (const auto& [event, id] : handlers) socket->Off(event, id);
}

bool MatchWatch::Attach() {
    socket = Game::Lobby::GameSocket();
    if (!socket) return false;
    for (const char* event : kWatched) {
        // The handler keeps its own copy of the name but only a pointer to this watch, which is
        // why the destructor has to unsubscribe.
        std::string name = event;
        handlers.emplace_back(
            name, socket->On(name, [this, name](const std::string& packet) { OnBroadcast(name, packet); }));
    }
    return true;
}

// Rolls missed while disconnected would leave rolled below forced, and OnOwnTurn would go on
// refusing to force dice. Taking the maximum never lowers rolled when it is already ahead. The run
// of sixes restarts because its true length is unknown.
void MatchWatch::Resync() {
    rolled = std::max(rolled, forced);
    ownSixes = 0;
}

int MatchWatch::Count(const std::string& event) const {
    auto it = counts.find(event);
    return it == counts.end() ? 0 : it->second;
}

int MatchWatch::OwnCount(const std::string& event) const {
    auto it = ownCounts.find(event);
    return it == ownCounts.end() ? 0 : it->second;
}

nlohmann::json MatchWatch::Last(const std::string& event) const {
    auto it = last.find(event);
    return it == last.end() ? nlohmann::json() : it->second;
}

// A packet from which no object can be extracted is ignored entirely and counts nowhere.
void MatchWatch::OnBroadcast(const std::string& event, const std::string& packet) {
    auto object = ExtantionMethods::LastObject(packet);
    if (!object) return;
    const nlohmann::json& payload = *object;
    ++counts[event];
    last[event] = payload;
    events.push_back(event);
    if (boardId.empty() && payload.contains("boardId") && payload["boardId"].is_string())
        boardId = payload["boardId"].get<std::string>();
    std::string player;
    if (payload.contains("playerId") && payload["playerId"].is_string())
        player = payload["playerId"].get<std::string>();
    if (!player.empty() && player == own) ++ownCounts[event];

    if (event == "rollDiceDetails") {
        // Rolls of all seats count here, because forced also includes the dice queued for the
        // other seats.
        ++rolled;
        const int value = payload.value("diceValue", 0);
        // Another player's roll or any value but six ends the run: own rolls of 6, 6, 1 give 1, 2,
        // 0.
        ownSixes = player == own && value == 6 ? ownSixes + 1 : 0;
    } else if (event == "OnTurnTimer" && player == own && !payload.value("diceRolled", true) &&
               payload.value("timer", 0.0) > 0) {
        OnOwnTurn(payload);
    }
}

void MatchWatch::OnOwnTurn(const nlohmann::json& timer) {
    if (!options.shortMatch || rolled < forced) return;  // a forced die is still to be rolled
    const auto data = record::FromJson<TurnTimerData>(timer, "TurnTimerData");
    std::vector<int> distance;
    for (const TokensItem& t : data.turnPlayerData.tokens) {
        if (t.id < 0 || t.id > 3) continue;
        // Ids missing from the list are filled in as already home, so they are never picked. If
        // only id 2 is listed at distance 10, the result is 57, 57, 10.
        if (distance.size() <= size_t(t.id)) distance.resize(size_t(t.id) + 1, kHome);
        distance[size_t(t.id)] = t.distance;
    }
    // the pawn the player moves: the lowest one that can (the lower ones are home)
    int target = -1;
    for (size_t i = 0; i < distance.size(); ++i)
        if (distance[i] < kHome) {
            target = int(i);
            break;
        }
    if (target < 0) return;
    // A negative distance is treated as 0, a pawn still in the yard.
    const int d = std::max(0, distance[size_t(target)]);
    const int rest = kHome - d;
    // At distance 50 the rest is 7, so a six is chosen, or a five after two sixes in a row. At 54
    // the exact rest of 3 is chosen. In the yard a third six is replaced by a one.
    int die = 0;
    if (d == 0)
        die = ownSixes < 2 ? 6 : 1;
    else if (rest >= 6 && ownSixes < 2)
        die = 6;
    else
        die = std::min(rest, 5);
    std::vector<int> values{die};
    const bool keepsTurn = die == 6 || (d > 0 && d + die == kHome);
    // Values are queued in rolling order, the player's first. A die of 4 with two other seats
    // playing and othersDie 1 gives 4, 1, 1.
    if (!keepsTurn && options.othersDie >= 1 && options.othersDie <= 6)
        for (int n = OtherSeatsPlaying(); n > 0; --n) values.push_back(options.othersDie);
    nlohmann::json answer = server.Control("POST", "dice", {{"values", values}, {"boardId", data.boardId}});
    // On an error forced stays as it was, so a later timer for the player's turn can try again.
    if (answer.contains("error")) {
        problem = "POST dice: " + answer.dump();
        return;
    }
    forced += int(values.size());
}

// Seats are read from the server at the moment of forcing, leaving out those that have left or
// already hold a rank. With no match record the result is 0 and only the player's own die is
// queued.
int MatchWatch::OtherSeatsPlaying() {
    nlohmann::json match = ServerMatch(server, boardId);
    int n = 0;
    if (match.is_object() && match.contains("seats"))
        for (const auto& s : match["seats"])
            if (s.value("playerId", "") != own && !s.value("left", false) && s.value("rank", 0) == 0) ++n;
    return n;
}

}  // namespace qirova::e2e
