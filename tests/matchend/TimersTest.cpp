// The start-wait screen and the tournament timer on the whole app with a fake game server: the
// countdowns, the hand-over of the match, the way back to the lobby, a reconnection while
// waiting, and the match-start sound of the countdown.
#include <functional>
#include <map>
#include <set>

#include "match/StartTimerData.h"
#include "platform/interfaces/AudioOutput.h"
#include "shell/Loader.h"
#include "shell/SoundManager.h"
#include "shell/TextLimits.h"
#include "tests/matchend/MatchEndFixture.h"

namespace matchendtest {
namespace {

using qirova::MatchWaitScreen;

// Holds the fields of a full match start plus "extra", a key put in to prove that the text is
// passed on whole.
const ordered_json kRoom = {{"gameStarted", true}, {"selectedGoti", "red"}, {"playerCount", 4},
                            {"tableId", "T-7"},    {"boardId", "B-88"},     {"tournamentId", "TR-1"},
                            {"uniqueId", "U-3"},   {"nameSpace", "normal"}, {"extra", "kept"}};

// Opens each screen the way the running app does: the waiting screen through a registry call, the
// tournament timer through a server broadcast. Each helper then runs a short step, so the tests
// look at a screen that has had time to update.
class TimersTest : public MatchEndTest {
protected:
    void OpenWait() {
        Ui().calls.openWaitForGame(qirova::StartGameTimer::kJoinSoonText);
        app->Run(1.0 / 60);
    }
    // Calling this again while the timer is open sends a new count to the same screen.
    void OpenTournament(int seconds = 30) {
        Root().Broadcast("tourStartTimer",
                         {{"tableId", "T-9"}, {"timer", seconds}, {"joiners", ordered_json::array()}});
        app->Run(1.0 / 60);
    }
    // A reconnection, and the session's re-attach answered with `status` and `message`.
    void Reconnect(const std::string& status = "success", const std::string& message = "") {
        app->fake->SessionEvent("reconnect", "1");
        // Fails if the session sent no ReconnectPlayer after the event. An ASSERT in a helper ends
        // only the helper, so the calling test goes on to its own checks.
        ASSERT_TRUE(app->Answer("ReconnectPlayer", Envelope(status, "", message)));
        app->Run(1.0 / 60);
    }
};

// ---- the start-wait screen ----

TEST_F(TimersTest, TheWaitingScreenOpensWithItsTextAndShowsTheCountdown) {
    OpenWait();
    ASSERT_TRUE(Shown(Wait()));
    EXPECT_EQ(Wait().Timer->GetText(), "Game will join Soon");
    // All three listeners sit on the root socket, not on the game's namespace, and exist only
    // while the screen is open.
    for (const char* e : {"startTimer", "backToLobby", "gameStart"}) EXPECT_TRUE(Root().HasHandler(e)) << e;

    // Opened by hand so that the next broadcast can be seen to close it.
    Ui().OpenLoader(true, "");
    Root().Broadcast("startTimer", {{"tableId", "T-7"}, {"timer", 7}, {"joiners", ordered_json::array()}});
    EXPECT_EQ(Wait().Timer->GetText(), "Game will start in 7 Seconds");
    EXPECT_EQ(Wait().countdown->GetText(), "7");
    EXPECT_TRUE(Shown(&Wait().countdown->GetNode()));
    EXPECT_FALSE(MyExtension::IsShown(Ui().loader));

    // a countdown the server announces out of range is kept to what a countdown can be
    Root().Broadcast("startTimer", {{"timer", -4}});
    // -4 is raised to 0, and the table and joiners missing from this packet do not keep the
    // countdown from showing.
    EXPECT_EQ(Wait().Timer->GetText(), "Game will start in 0 Seconds");

    MyExtension::Close(&Wait());
    EXPECT_EQ(Wait().Timer->GetText(), "");
    for (const char* e : {"startTimer", "backToLobby", "gameStart"}) EXPECT_FALSE(Root().HasHandler(e)) << e;
    // With the listener gone, a late countdown must not write into the closed screen.
    Root().Broadcast("startTimer", {{"timer", 5}});
    EXPECT_EQ(Wait().Timer->GetText(), "");
}

TEST_F(TimersTest, ClosingAWaitScreenLeavesOtherListenersOfTheSameBroadcasts) {
    int searchHeard = 0;
    // A second listener on the same event and socket, in the place of another screen that waits
    // for the match to start.
    Root().On("gameStart", [&](const std::string&) { ++searchHeard; });
    OpenWait();
    EXPECT_EQ(Root().HandlerCount("gameStart"), 2u);
    Root().Broadcast("gameStart", kRoom);
    EXPECT_FALSE(Shown(Wait()));
    EXPECT_EQ(searchHeard, 1);
    // The waiting screen closes while its own broadcast is being delivered. It has to remove just
    // its own handler, and the other listener must still hear both that broadcast and the next.
    EXPECT_EQ(Root().HandlerCount("gameStart"), 1u);
    Root().Broadcast("gameStart", kRoom);
    EXPECT_EQ(searchHeard, 2);
    // The second start reaches no waiting screen, so the match is not handed over twice.
    EXPECT_EQ(calls.setRoomDataAndPlay.size(), 1u);
}

// Each screen hands the match over in its own order: the waiting screen before it closes, the
// tournament timer after.
struct HandOverCase {
    const char* name;
    bool tournament;
    // Whether the screen is still open at the moment setRoomDataAndPlay is called, not after the
    // broadcast has finished.
    bool shownAtHandOver;
};

class GameStart : public TimersTest, public ::testing::WithParamInterface<HandOverCase> {};

TEST_P(GameStart, ClosesTheScreenAndTheListingAndHandsTheRecordOver) {
    const bool tournament = GetParam().tournament;
    // The cast gives both branches of the conditional a common base type; without it the two
    // screen classes would not match.
    MatchWaitScreen& screen = tournament ? static_cast<MatchWaitScreen&>(Tournament()) : Wait();
    tournament ? OpenTournament() : OpenWait();
    ASSERT_TRUE(Shown(screen));
    bool shownAtHandOver = false;
    // Replaces the fixture's recorder, so it has to record the room itself. Visibility is read
    // inside the call, because by the end of the broadcast both screens are closed and the
    // difference in order is gone.
    Ui().calls.setRoomDataAndPlay = [&](const std::string& room) {
        calls.setRoomDataAndPlay.push_back(room);
        shownAtHandOver = Shown(screen);
    };
    Ui().OpenLoader(true, "");
    Root().Broadcast("gameStart", kRoom);
    // Checked first because the text is indexed next. The comparison below parses into
    // nlohmann::json, which sorts its keys, so only keys and values matter and not their order.
    ASSERT_EQ(calls.setRoomDataAndPlay.size(), 1u);
    // passed on unchanged, keys the record does not know included
    EXPECT_EQ(nlohmann::json::parse(calls.setRoomDataAndPlay[0]), nlohmann::json(kRoom));
    EXPECT_EQ(shownAtHandOver, GetParam().shownAtHandOver);
    EXPECT_FALSE(Shown(screen));
    EXPECT_FALSE(Shown(listing));
    EXPECT_FALSE(MyExtension::IsShown(Ui().loader));
}

TEST_P(GameStart, APacketWithoutARecordOpensNothing) {
    const bool tournament = GetParam().tournament;
    MatchWaitScreen& screen = tournament ? static_cast<MatchWaitScreen&>(Tournament()) : Wait();
    tournament ? OpenTournament() : OpenWait();
    // No argument, a number, a text that is not JSON, and a packet that is itself broken. They go
    // one after another to the same open screen, and none may close it or the listing behind it.
    for (const char* packet :
         {R"(["gameStart"])", R"(["gameStart",42])", R"(["gameStart","{not json"])", "{"})
        Root().BroadcastRaw("gameStart", packet);
    EXPECT_TRUE(calls.setRoomDataAndPlay.empty());
    EXPECT_TRUE(Shown(screen));
    EXPECT_TRUE(Shown(listing));
}

INSTANTIATE_TEST_SUITE_P(Timers, GameStart,
                         ::testing::Values(HandOverCase{"WaitingScreen", false, true},
                                           HandOverCase{"TournamentTimer", true, false}),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- back to the lobby ----

struct BackCase {
    const char* name;
    std::string packet;
    // An empty text still expects the popup to open, since its OK button leads home.
    std::string shown;
};

// Googletest finds this by argument-dependent lookup, so it has to stay in the namespace of
// BackCase. It makes a failing parameter print as its name instead of as raw contents.
void PrintTo(const BackCase& c, std::ostream* os) {
    *os << c.name;
}

class BackToLobby : public TimersTest, public ::testing::WithParamInterface<std::tuple<bool, BackCase>> {};

TEST_P(BackToLobby, ShowsTheMessageAndOkGoesHomeClosingTheMatchAndTheTimer) {
    const bool tournament = std::get<0>(GetParam());
    const BackCase& c = std::get<1>(GetParam());
    MatchWaitScreen& screen = tournament ? static_cast<MatchWaitScreen&>(Tournament()) : Wait();
    tournament ? OpenTournament() : OpenWait();
    Ui().OpenLoader(true, "");
    Root().BroadcastRaw("backToLobby", c.packet);
    // The loader has to go before the popup is of use, or the player could not get past the
    // waiting state.
    EXPECT_FALSE(MyExtension::IsShown(Ui().loader));
    ASSERT_TRUE(PanelShown());
    EXPECT_EQ(PanelText(), c.shown);
    EXPECT_TRUE(Shown(screen));  // until the player has read it
    PressOk();
    EXPECT_TRUE(Ui().IsSlotShown(Ui().homeScreen));
    EXPECT_FALSE(Shown(matchScreen));
    EXPECT_FALSE(Shown(screen));
}

// Two screens times six packets make twelve tests. The message may arrive in an object or in a
// JSON text holding that object, and both have to give the same popup.
INSTANTIATE_TEST_SUITE_P(
    Timers, BackToLobby,
    ::testing::Combine(
        ::testing::Bool(),
        ::testing::Values(BackCase{"Message", R"(["backToLobby",{"message":"Not enough players joined"}])",
                                   "Not enough players joined"},
                          BackCase{"MessageAsJsonText", R"(["backToLobby","{\"message\":\"Table closed\"}"])",
                                   "Table closed"},
                          // without a text there is still the way home
                          BackCase{"NoMessage", R"(["backToLobby",{"status":"fail"}])", ""},
                          BackCase{"MessageNotText", R"(["backToLobby",{"message":12}])", ""},
                          BackCase{"NoPayload", R"(["backToLobby"])", ""},
                          BackCase{"NotJson", R"(["backToLobby",)", ""})),
    [](const auto& info) {
        // The prefix keeps names unique when a packet runs on both screens, as in
        // "WaitingNoPayload" and "TournamentNoPayload".
        return std::string(std::get<0>(info.param) ? "Tournament" : "Waiting") + std::get<1>(info.param).name;
    });

TEST_F(TimersTest, TheServersMessageIsCutToThePopup) {
    OpenWait();
    // Round brackets matter here: in braces the two values would be taken as a list of characters
    // instead of a count and a fill.
    const std::string longText(3000, 'x');
    Root().Broadcast("backToLobby", {{"message", longText}});
    EXPECT_EQ(PanelText(), eng::CutText(longText, qirova::limits::kMessage));
}

// ---- a reconnection while waiting ----

// the re-attach may find nothing to re-attach to: the wait is over either way
class Reconnection : public TimersTest,
                     public ::testing::WithParamInterface<std::tuple<bool, const char*>> {};

TEST_P(Reconnection, GoesHomeFromAnOpenTimerAndLeavesAClosedOneAlone) {
    const bool tournament = std::get<0>(GetParam());
    // The message of a refused re-attach; when it is empty, Reconnect runs with its default
    // success answer instead.
    const std::string reattach = std::get<1>(GetParam());
    MatchWaitScreen& screen = tournament ? static_cast<MatchWaitScreen&>(Tournament()) : Wait();
    tournament ? OpenTournament() : OpenWait();
    MyExtension::Close(matchScreen->GetComponent<StandIn>());
    if (reattach.empty())
        Reconnect();
    else
        Reconnect("fail", reattach);
    EXPECT_FALSE(Shown(screen));
    EXPECT_TRUE(Ui().IsSlotShown(Ui().homeScreen));
    // Only the two events that both screens listen to; startTimer belongs to the waiting screen
    // alone.
    for (const char* e : {"backToLobby", "gameStart"}) EXPECT_FALSE(Root().HasHandler(e)) << e;

    // closed, it does not listen any more
    Ui().CloseSlot(Ui().homeScreen);
    // The home screen was closed just before, so a listener left behind by the timer would give
    // itself away by opening it again.
    Reconnect();
    EXPECT_FALSE(Ui().IsSlotShown(Ui().homeScreen));
}

INSTANTIATE_TEST_SUITE_P(Timers, Reconnection,
                         ::testing::Combine(::testing::Bool(),
                                            ::testing::Values("", "No Running Game Found!")),
                         [](const auto& info) {
                             // The first character of the message decides the suffix: an empty C
                             // string begins with its terminating zero, which reads as false and
                             // gives "Reattached".
                             return std::string(std::get<0>(info.param) ? "Tournament" : "Waiting") +
                                    (*std::get<1>(info.param) ? "NothingToReattach" : "Reattached");
                         });

// ---- the tournament timer ----

TEST_F(TimersTest, ATournamentStartOpensTheTimerShowingItsSeconds) {
    OpenTournament(30);
    ASSERT_TRUE(Shown(Tournament()));
    EXPECT_EQ(Tournament().Timer->GetText(), "30");
    EXPECT_EQ(Tournament().Data.tableId, "T-9");
    EXPECT_EQ(Tournament().Data.timer, 30);
    EXPECT_TRUE(Root().HasHandler("backToLobby"));
    EXPECT_TRUE(Root().HasHandler("gameStart"));
    // The tournament timer gets its seconds from tourStartTimer, so it has no use for the waiting
    // screen's countdown event.
    EXPECT_FALSE(Root().HasHandler("startTimer"));

    // each one re-sets it; counts beyond a day are kept to a day
    OpenTournament(12);
    EXPECT_EQ(Tournament().Timer->GetText(), "12");
    // Ten million seconds is more than 115 days, far over the limit, so the text shows the limit
    // itself.
    OpenTournament(10'000'000);
    EXPECT_EQ(Tournament().Timer->GetText(), std::to_string(qirova::timers::kMaxCountdownSeconds));

    // a record that is not one leaves the timer as it was
    Ui().calls.setTimerforTournament("[1,2]");
    // "[1,2]" is valid JSON but an array, not an object. It is refused as a whole, so the earlier
    // count stays and is not reset to zero.
    EXPECT_EQ(Tournament().Timer->GetText(), std::to_string(qirova::timers::kMaxCountdownSeconds));

    MyExtension::Close(&Tournament());
    EXPECT_EQ(Tournament().Timer->GetText(), "");
    EXPECT_FALSE(Root().HasHandler("gameStart"));
}

// ---- the countdown's sound ----

class CountingAudio : public platform::AudioOutput {
public:
    // The returned id is the clip's index in names, so the first clip loaded gets 0, and Play uses
    // the id to find the name again.
    platform::ClipId Load(const std::string& name, const std::vector<float>&, int) override {
        names.push_back(name);
        return platform::ClipId(names.size() - 1);
    }
    // Counts by name, so a test need not know the ids; at() throws for an id that Load did not
    // give out.
    void Play(platform::ClipId clip, float) override { ++plays[names.at(size_t(clip))]; }
    void Stop(platform::ClipId) override {}
    // Reports no clip as playing, so a sound is not held back because an earlier one seems to be
    // running.
    bool IsPlaying(platform::ClipId) const override { return false; }
    void SetVolume(platform::ClipId, float) override {}
    std::vector<std::string> names;
    // Looking up a name that has not been played adds it with a count of 0, which is what the
    // first check of the test reads.
    std::map<std::string, int> plays;
};

TEST_F(TimersTest, TheCountdownPlaysTheMatchStartSoundWhenItShows) {
    CountingAudio audio;
    // Points at a local variable, so it is set back to null at the end: the app lives until
    // TearDown, after the variable is gone. An ASSERT added in between could return early and skip
    // that.
    Ui().services.audio = &audio;
    OpenWait();
    EXPECT_EQ(audio.plays["gameStart"], 0);  // no countdown yet
    Root().Broadcast("startTimer", {{"timer", 7}});
    // Time runs before the count is read, so a sound that starts on the next frame is included.
    app->Run(1.0 / 30);
    EXPECT_EQ(audio.plays["gameStart"], 1);
    Root().Broadcast("startTimer", {{"timer", 6}});
    app->Run(1.0 / 30);
    EXPECT_EQ(audio.plays["gameStart"], 1);  // once per showing

    // The tournament timer opens with its countdown already set, so opening it is enough for its
    // own single sound, and the total goes from 1 to 2.
    OpenTournament();
    app->Run(1.0 / 30);
    EXPECT_EQ(audio.plays["gameStart"], 2);
    Ui().services.audio = nullptr;
}

}  // namespace
}  // namespace matchendtest
