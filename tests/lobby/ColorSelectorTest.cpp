// The colour selector over the table listing on the whole app with a fake game server: how it
// opens, the live colour broadcasts, picking a colour (the hand-over to the search), leaving the
// table and releasing the colour.
#include <functional>

#include "shell/AnswerWait.h"
#include "tests/lobby/PlayOnlineFixture.h"

namespace lobbytest {
namespace {

using qirova::AnswerWaits;
using qirova::MyExtension;

// Adds the step from the listing into one table, and reads the four colour buttons back as
// vectors. The index in those vectors is the colour id used throughout the tests: yellow 0, blue
// 1, red 2, green 3.
class SelectorTest : public ListingTest {
protected:
    // The listing with one table, entered: the selector is open with these colours.
    void OpenSelector(std::vector<std::string> taken, std::vector<std::string> freeNames,
                      std::vector<int> freeIds) {
        // The table has to be in the listing before it can be entered. The selector opens from the
        // server's successful answer, which carries the seat with its taken and free colours.
        OpenWithTables(1);
        EnterTable("T-1",
                   Envelope("success", Seat(std::move(taken), std::move(freeNames), std::move(freeIds))));
        ASSERT_TRUE(SelectorShown());
    }
    // All four states are compared at once, so a change to a colour that the packet did not name
    // also fails the test.
    std::vector<bool> Clickable() {
        std::vector<bool> out;
        for (int i = 0; i < 4; ++i) out.push_back(Selector()->IsClickable(i));
        return out;
    }
    // Check marks are read apart from clickability because the two are set by different data: a
    // colour can be unchecked and still not clickable.
    std::vector<bool> Checked() {
        std::vector<bool> out;
        for (int i = 0; i < 4; ++i) out.push_back(Selector()->IsSelected(i));
        return out;
    }
    // One player record as the server lists it in getUserSelectGoti. An empty colour is a player
    // who has not picked one yet.
    static ordered_json Player(const std::string& colour) {
        return {{"timer", 0},
                {"selectedGoti", colour},
                {"socketId", ""},
                {"playerId", "P-" + colour},
                {"userSelectTableId", "T-1"}};
    }
};

// The broadcasts handled while the selector is open. The tests look for a handler under each name
// to see whether it is listening.
const char* const kColourEvents[] = {"getUserSelectGoti", "userSelectGotiRemove", "SelectedToken"};

// ---- opening ----

TEST_F(SelectorTest, ItOpensWithoutAColourNothingClickableUntilTheFreeColoursAndListensOnlyWhileOpen) {
    // Blue is taken, so the free ids skip 1.
    OpenSelector({"blue"}, {"yellow", "red", "green"}, {0, 2, 3});
    for (const char* event : kColourEvents) EXPECT_TRUE(Root().HasHandler(event)) << event;

    MyExtension::Close(Selector());
    for (const char* event : kColourEvents) EXPECT_FALSE(Root().HasHandler(event)) << event;
    EXPECT_EQ(Selector()->colorIndex, -1);

    // opened without the free colours: taken ones checked, none clickable
    Selector()->OpenColorSelector("T-1", listing->colorsOfPlayers, {1}, nullptr, nullptr, nullptr);
    // The taken list alone is enough to set the check marks, but not to make the remaining colours
    // clickable: that waits for the free ids.
    EXPECT_EQ(Selector()->colorIndex, -1);
    EXPECT_EQ(Checked(), (std::vector<bool>{false, true, false, false}));
    EXPECT_EQ(Clickable(), (std::vector<bool>(4, false)));
    // The order of the ids does not matter: 3 and 0 make the first and last buttons clickable once
    // SetToken has applied them.
    Selector()->roomData.colorId = {3, 0};
    Selector()->SetToken();
    EXPECT_EQ(Clickable(), (std::vector<bool>{true, false, false, true}));
    EXPECT_EQ(Checked(), (std::vector<bool>{false, true, false, false})) << "check marks stay";
}

// The selector lives on the listing: closing the listing under it stops its broadcasts, and the
// next opening of the listing starts without it.
TEST_F(SelectorTest, ClosingTheListingUnderTheSelectorLeavesNoSelectorForTheNextOpening) {
    OpenSelector({}, {"yellow"}, {0});
    MyExtension::Close(listing);
    EXPECT_FALSE(SelectorShown());
    for (const char* event : kColourEvents) EXPECT_FALSE(Root().HasHandler(event)) << event;
    OpenListing(2);
    EXPECT_TRUE(ListingShown());
    // Looked at after the second opening because a selector left active under the listing would
    // come back together with it.
    EXPECT_FALSE(SelectorShown());
    for (const char* event : kColourEvents) EXPECT_FALSE(Root().HasHandler(event)) << event;
}

// ---- the live colours ----

TEST_F(SelectorTest, TheTakenColoursFollowGetUserSelectGoti) {
    // The five records reduce to the ids 2 and 3: red counts once although two players hold it,
    // and the empty and unknown colours are dropped. The record list itself still keeps all five
    // players.
    OpenSelector({}, {"yellow", "blue", "red", "green"}, {0, 1, 2, 3});
    // Opened by hand so that the broadcast has a loader to close.
    Ui().OpenLoader(true, "");
    ordered_json players =
        ordered_json::array({Player("red"), Player(""), Player("orange"), Player("red"), Player("green")});
    Root().Broadcast("getUserSelectGoti",
                     Envelope("success", {{"TableId", "T-1"}, {"uniqueId", "U-1"}, {"players", players}}));
    EXPECT_FALSE(LoaderShown());
    EXPECT_EQ(Selector()->selectedColors, (std::vector<int>{2, 3}));
    EXPECT_EQ(Selector()->selectData.players.size(), 5u);
    EXPECT_EQ(Checked(), (std::vector<bool>{false, false, true, true}));
    EXPECT_EQ(Clickable(), (std::vector<bool>{true, true, false, false}));

    // a refusal shows its message and keeps the colours; a broken packet is ignored
    Root().Broadcast("getUserSelectGoti", Envelope("fail", {}, "Table closed"));
    EXPECT_EQ(PanelText(), "Table closed");
    // The refusal's message must be gone before the broken packets arrive, or the check that they
    // show nothing would fail.
    Panel().Hide();
    // The outer array is valid, but the string inside it is not JSON. The next packet is well
    // formed and has text where the record should be.
    Root().BroadcastRaw("getUserSelectGoti", "[\"getUserSelectGoti\",\"{not json\"]");
    Root().Broadcast("getUserSelectGoti", Envelope("success", "no record"));
    EXPECT_FALSE(PanelShown());
    EXPECT_EQ(Checked(), (std::vector<bool>{false, false, true, true}));
}

// A release takes effect at once for the one colour it names. A later SelectedToken replaces the
// whole free list: with ids 0 and 2, both blue and green stop being clickable.
TEST_F(SelectorTest, AReleasedColourIsClickableAgainUntilTheFreeColoursLeaveItOut) {
    OpenSelector({"blue"}, {"yellow", "red", "green"}, {0, 2, 3});
    ASSERT_EQ(Clickable(), (std::vector<bool>{true, false, true, true}));

    Root().Broadcast("userSelectGotiRemove",
                     Envelope("success", {{"uniqueId", "U-5"}, {"removeGotiColor", "blue"}}));
    EXPECT_EQ(Checked(), (std::vector<bool>(4, false)));
    EXPECT_EQ(Clickable(), (std::vector<bool>(4, true)));

    // This event carries its record directly, without the status and result envelope of the
    // others.
    Root().Broadcast("SelectedToken", {{"colorName", {"yellow", "red"}}, {"colorId", {0, 2}}});
    EXPECT_EQ(Clickable(), (std::vector<bool>{true, false, true, false}));
    EXPECT_EQ(Selector()->roomData.colorName, (std::vector<std::string>{"yellow", "red"}));

    // colours that name nothing, or twice, are skipped; the rest applies
    Root().Broadcast("SelectedToken", {{"colorName", {"x", "green"}}, {"colorId", {9, -1, 3, 3, 1}}});
    // From the ids 9, -1, 3, 3, 1 the first two lie outside 0 to 3 and the repeated 3 counts once,
    // which leaves buttons 1 and 3.
    EXPECT_EQ(Clickable(), (std::vector<bool>{false, true, false, true}));
    Root().Broadcast("userSelectGotiRemove",
                     Envelope("success", {{"uniqueId", "U-5"}, {"removeGotiColor", "pink"}}));
    Root().BroadcastRaw("SelectedToken", "[\"SelectedToken\",7]");
    EXPECT_EQ(Clickable(), (std::vector<bool>{false, true, false, true}));
}

// ---- picking a colour ----

TEST_F(SelectorTest, PickingAFreeColourHandsOverToTheSearchAndLeavesTheListing) {
    std::vector<std::pair<std::string, std::string>> searches;
    Ui().calls.openSearchAndJoin = [&searches](const std::string& table, const std::string& colour) {
        searches.emplace_back(table, colour);
    };
    OpenSelector({"blue"}, {"yellow", "red", "green"}, {0, 2, 3});
    // Entering the table has already sent requests. Clearing them leaves the traffic caused by the
    // pick.
    Root().ClearEmits();

    Tap("PlayOnline/ColorSelector/Card/ColorBlue");  // taken: nothing
    EXPECT_TRUE(searches.empty());
    Tap("PlayOnline/ColorSelector/Card/ColorRed");
    EXPECT_EQ(searches, (std::vector<std::pair<std::string, std::string>>{{"T-1", "red"}}));
    EXPECT_FALSE(SelectorShown());
    EXPECT_FALSE(ListingShown());
    EXPECT_TRUE(HomeShown()) << "the listing closes through its back action";
    EXPECT_EQ(ListingRequests(), std::vector<std::string>{"LeaveTableListing 2/1"});
    // The close button of the selector does send exitroom, as the leaving test shows. A pick must
    // not, or the player would give up the seat that the search is about to use.
    EXPECT_EQ(Count("exitroom"), 0u) << "the seat is kept for the search";
}

// The hook that opens the search may be empty. The pick must still close both screens rather than
// stop half way.
TEST_F(SelectorTest, WithoutASearchScreenThePickStillClosesSelectorAndListing) {
    Ui().calls.openSearchAndJoin = nullptr;
    OpenSelector({}, {"green"}, {3});
    Selector()->SetColor(3);
    EXPECT_FALSE(SelectorShown());
    EXPECT_FALSE(ListingShown());
}

// Both ways of having no colour keep the selector open: starting before a pick, which asks for
// one, and an index outside 0 to 3, which leaves colorIndex at -1.
TEST_F(SelectorTest, StartingWithoutAColourAsksForOne) {
    OpenSelector({}, {"yellow"}, {0});
    Selector()->StartGame();
    EXPECT_EQ(PanelText(), "Please select color");
    EXPECT_TRUE(SelectorShown());
    Selector()->SetColor(5);  // no such colour
    EXPECT_EQ(Selector()->colorIndex, -1);
    EXPECT_TRUE(SelectorShown());
}

// ---- leaving and releasing ----

TEST_F(SelectorTest, ClosingLeavesTheTableAndTellsAboutARefusal) {
    // The answer is a function because it has to run after the tap, when the exitroom request it
    // replies to exists.
    struct Case {
        const char* what;
        std::function<void()> answer;
        std::string message;  // "" none
    };
    const Case cases[] = {
        {"left", [this] { EXPECT_TRUE(app->Answer("exitroom", Envelope("success", {}))); }, ""},
        {"refused", [this] { EXPECT_TRUE(app->Answer("exitroom", Envelope("fail", {}, "Not seated"))); },
         "Not seated"},
        {"lost", [this] { EXPECT_GE(Root().FailPending(net::AckFailure::ConnectionLost), 1u); },
         AnswerWaits::kNoConnectionText},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        OpenSelector({}, {"yellow", "red"}, {0, 2});
        std::vector<int> calledWith;
        // The callback also fires on closing without a pick and then gets -1, the same value that
        // colorIndex has while no colour is chosen.
        Selector()->colorCallback = [&calledWith](int i) { calledWith.push_back(i); };
        Tap("PlayOnline/ColorSelector/Card/Close");
        EXPECT_FALSE(SelectorShown());
        EXPECT_TRUE(ListingShown());
        EXPECT_EQ(calledWith, std::vector<int>{-1});
        const auto* exit = Root().LastEmit("exitroom");
        ASSERT_NE(exit, nullptr);
        EXPECT_EQ(exit->arg["tableId"], "T-1");
        EXPECT_EQ(exit->arg["playerId"], "P-42");
        EXPECT_EQ(exit->arg["deviceId"], "DEVICE-TEST");
        // The selector is already closed here, since closing does not wait for the server. A
        // refusal or a lost connection must still reach the player through the message panel.
        c.answer();
        EXPECT_EQ(PanelShown(), !c.message.empty());
        if (!c.message.empty()) {
            EXPECT_EQ(PanelText(), c.message);
        }
        Panel().Hide();
        // The callback holds a reference to calledWith, which ends with this round, so it must not
        // stay installed.
        Selector()->colorCallback = nullptr;
        MyExtension::Close(listing);
        Root().ClearEmits();
    }
}

// All three answers carry the same message text. Just the status "fail" brings it up, while an
// unknown status such as "maintenance" ends the wait silently.
TEST_F(SelectorTest, ReleasingTheColourSendsTheSeatAndShowsOnlyAFailure) {
    OpenSelector({}, {"yellow", "red"}, {0, 2});
    struct Case {
        const char* what;
        std::string status;
        bool message;
    };
    for (const Case& c : {Case{"released", "success", false}, Case{"failed", "fail", true},
                          Case{"other status", "maintenance", false}}) {
        SCOPED_TRACE(c.what);
        Selector()->CalluserSelectGotiRemove();
        EXPECT_TRUE(LoaderShown());
        const auto* release = Root().LastEmit("userSelectGotiRemove");
        ASSERT_NE(release, nullptr);
        EXPECT_EQ(release->arg["tableId"], "T-1");
        EXPECT_EQ(release->arg["uniqueId"], "U-77");
        ASSERT_TRUE(app->Answer("userSelectGotiRemove", Envelope(c.status, {}, "No colour selected")));
        EXPECT_FALSE(LoaderShown());
        EXPECT_EQ(PanelShown(), c.message);
        Panel().Hide();
    }

    // a silent server: the loader goes and the player is told
    Selector()->CalluserSelectGotiRemove();
    // Runs a tenth of a second past the waiting limit, without any answer, so that the give-up has
    // certainly happened.
    app->Run(AnswerWaits::kDefaultGiveUpSeconds + 0.1);
    EXPECT_FALSE(LoaderShown());
    EXPECT_EQ(PanelText(), AnswerWaits::kNoAnswerText);
}

}  // namespace
}  // namespace lobbytest
