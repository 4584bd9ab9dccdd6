// The game history screen on the whole app with a fake game server: opened with a list, its tab
// asking for the same kind again, refusals, titles by kind, and long lists.
#include <gtest/gtest.h>

#include "shell/Loader.h"
#include "standings/GameHistoryData.h"
#include "standings/GameHistoryScreen.h"
#include "tests/lobby/HomeFixture.h"

using namespace lobbytest;
using qirova::GameHistoryData;
using qirova::MyExtension;
using qirova::gameHistoryData;
using qirova::GameHistoryScreen;

namespace {

// The keys are those of one entry in the server's list. The amount ends up in the row's Game
// label, not in a column named after it.
ordered_json Game(const std::string& date, double amount, const std::string& win, double coins) {
    return {{"date", date}, {"amount", amount}, {"win", win}, {"coins", coins}, {"name", "normal"}};
}

class GameHistoryScreenTest : public HomeTest {
protected:
    GameHistoryScreen* history = nullptr;

    void SetUp() override {
        HomeTest::SetUp();
        history = Ui().GameHistoryPanel;
        ASSERT_NE(history, nullptr);
    }
    bool Shown() { return MyExtension::IsShown(history); }
    bool LoaderShown() { return MyExtension::IsShown(Ui().loader); }
    // Reads the columns in the order date, amount, win, coins, from the screen's own list of rows.
    std::vector<std::vector<std::string>> Rows() {
        std::vector<std::vector<std::string>> out;
        for (GameHistoryData* r : history->rows)
            out.push_back({r->date->GetText(), r->Game->GetText(), r->win->GetText(), r->coins->GetText()});
        return out;
    }
    // Counts the row nodes under the parent instead of the screen's list, so a row dropped from
    // the list but left in the scene would be noticed. The frame comes first to let pending
    // destruction take effect.
    std::size_t RowsInScene() {
        app->Run(1.0 / 60);
        std::size_t n = 0;
        for (const auto& child : history->RootParent->Children())
            if (child->GetComponent<GameHistoryData>() && !child->IsDestroyed()) ++n;
        return n;
    }
    // Reads the line's own switch, so the result doesn't depend on whether the nodes above it are
    // active.
    bool EmptyLineShown() { return history->emptyText->GetNode().ActiveSelf(); }
};

TEST_F(GameHistoryScreenTest, TheProfilesListFillsTheRowsInOrderWithShortestNumbers) {
    ASSERT_TRUE(Ui().calls.openGameHistory);
    const ordered_json list =
        ordered_json::array({Game("24 Dec 2026", 50, "Won", 40), Game("23 Dec 2026", 12.5, "Rank 2", -2.25),
                             Game("1 Dec", 0.1, "Left", -0.1)});
    // The list goes in as JSON text through the call hook, so parsing is tested along with the
    // drawing.
    Ui().calls.openGameHistory(2, false, list.dump());
    ASSERT_TRUE(Shown());
    EXPECT_EQ(history->titleText->GetText(), "2 Player Games");
    EXPECT_EQ(history->getGameType, 2);
    EXPECT_FALSE(history->getIsTournament);
    EXPECT_EQ(Rows(), (std::vector<std::vector<std::string>>{{"24 Dec 2026", "50", "Won", "40"},
                                                             {"23 Dec 2026", "12.5", "Rank 2", "-2.25"},
                                                             {"1 Dec", "0.1", "Left", "-0.1"}}));
    EXPECT_FALSE(EmptyLineShown());

    // opened again with another list: the old rows go
    Ui().calls.openGameHistory(4, false, ordered_json::array({Game("x", 1, "Won", 1)}).dump());
    // Three rows were there before and one came in; a count of four would mean that the old nodes
    // had stayed in the scene.
    EXPECT_EQ(RowsInScene(), 1u);
    EXPECT_EQ(history->titleText->GetText(), "4 Player Games");
}

TEST_F(GameHistoryScreenTest, AnEmptyListShowsTheTitleAndTheEmptyLine) {
    // The vector type is spelled out to choose between the overloads, since the list can also be
    // given as JSON text.
    history->OpenGameHistory(3, false, std::vector<gameHistoryData>{});
    EXPECT_TRUE(Shown());
    EXPECT_EQ(history->titleText->GetText(), "3 Player Games");
    EXPECT_EQ(RowsInScene(), 0u);
    EXPECT_TRUE(EmptyLineShown());
}

TEST_F(GameHistoryScreenTest, AKindPastTheTitlesGetsNoTitleAndBadEntriesAreSkipped) {
    // Opening a kind that has a title first means that the empty title below was really cleared,
    // and not just never set.
    history->OpenGameHistory(3, false, std::vector<gameHistoryData>{});
    // The kinds lie on both sides of the valid range: -1 is before the first title, and the size
    // is the first index past the last one. The cast keeps the list's elements all int.
    for (int kind : {-1, int(history->gameNames.size()), 99}) {
        history->OpenGameHistory(kind, false,
                                 std::string("[1, null, {\"date\": \"ok\", \"amount\": \"x\"}]"));
        EXPECT_EQ(history->titleText->GetText(), "") << kind;
        ASSERT_EQ(history->rows.size(), 1u) << "only the one object is a game";
        EXPECT_EQ(history->rows[0]->Game->GetText(), "0") << "an amount of the wrong type reads as 0";
    }
    // Text that can't be parsed counts as an empty list, and the screen still opens.
    history->OpenGameHistory(1, false, std::string("not json"));
    EXPECT_TRUE(history->rows.empty());
    EXPECT_TRUE(Shown());
}

TEST_F(GameHistoryScreenTest, TheTabAsksForTheStoredKindAgainAndTheAnswerReplacesTheRows) {
    // Kind 4 is remembered from this call; the tab tapped below carries no kind of its own, so the
    // 4 in the request can come only from here.
    history->OpenGameHistory(4, false, std::vector<gameHistoryData>{gameHistoryData{"old", 1, "Won", 1, ""}});
    Root().ClearEmits();
    Tap("GameHistory/Tabs/Latest");
    EXPECT_TRUE(history->rows.empty()) << "the rows go while the list is asked for";
    EXPECT_TRUE(LoaderShown());
    EXPECT_TRUE(history->SelectedGame[0]->ActiveSelf());
    const auto sent = Root().EmitsOf("GetGameDetails");
    ASSERT_EQ(sent.size(), 1u);
    // The fallbacks given to value() differ from the expected values, so a key missing from the
    // request fails the check instead of slipping through.
    EXPECT_EQ(sent[0]->arg.value("gameType", -1), 4);
    EXPECT_EQ(sent[0]->arg.value("isTournament", true), false);
    EXPECT_EQ(sent[0]->arg.value("filterData", "?"), "");
    EXPECT_EQ(sent[0]->arg.value("earningflag", "?"), "");
    ASSERT_TRUE(app->Answer("GetGameDetails",
                            Envelope("success", ordered_json::array({Game("new", 20, "Lost", -20)}))));
    EXPECT_FALSE(LoaderShown());
    EXPECT_EQ(Rows(), (std::vector<std::vector<std::string>>{{"new", "20", "Lost", "-20"}}));
}

TEST_F(GameHistoryScreenTest, ATabOfThreeOrMoreClearsTheRowsAndAsksNothing) {
    // 3 is the first index past the tabs that ask for a list, and 7 lies well beyond it.
    for (int tab : {3, 7}) {
        history->OpenGameHistory(2, false,
                                 std::vector<gameHistoryData>{gameHistoryData{"d", 1, "Won", 1, ""}});
        Root().ClearEmits();
        // A row is on screen before this call, so the zero count below shows a real clearing.
        history->ResetSelectedgameButtons(tab);
        EXPECT_EQ(RowsInScene(), 0u) << tab;
        EXPECT_TRUE(Root().EmitsOf("GetGameDetails").empty()) << tab;
        EXPECT_FALSE(LoaderShown());
        EXPECT_FALSE(history->SelectedGame[0]->ActiveSelf());
    }
}

TEST_F(GameHistoryScreenTest, ARefusalLeavesTheScreenEmptyAndShowsTheMessage) {
    history->OpenGameHistory(2, false, std::vector<gameHistoryData>{gameHistoryData{"d", 1, "Won", 1, ""}});
    history->ResetSelectedgameButtons(0);
    // The refusal carries a null result, so the handler must not read a list from it.
    ASSERT_TRUE(app->Answer("GetGameDetails", Envelope("fail", nullptr, "History is resting")));
    EXPECT_FALSE(LoaderShown());
    EXPECT_EQ(PanelText(), "History is resting");
    EXPECT_EQ(RowsInScene(), 0u);
    EXPECT_TRUE(EmptyLineShown());
}

TEST_F(GameHistoryScreenTest, AnAnswerAfterTheScreenClosedOrASilentServerLeaveNoIndicator) {
    history->OpenGameHistory(2, false, std::vector<gameHistoryData>{});
    history->ResetSelectedgameButtons(0);
    // Closing the screen ends its wait while the request itself is still unanswered, and the late
    // answer further down goes to that request.
    Tap("GameHistory/TitleBar/Back");
    EXPECT_FALSE(Shown());
    EXPECT_FALSE(history->IsWaiting());
    // the profile under it asks for its statistics on a first visit; that wait is its own
    ASSERT_TRUE(app->Answer("PlayerProfileInfo", Envelope("success", ordered_json::object())));
    EXPECT_FALSE(LoaderShown());
    // The request outlives the screen, so answering it succeeds, but its row must not be added to
    // the closed screen.
    ASSERT_TRUE(
        app->Answer("GetGameDetails", Envelope("success", ordered_json::array({Game("late", 1, "Won", 1)}))));
    EXPECT_TRUE(history->rows.empty());

    // The second half sends a request that nobody answers and runs one second past the time limit,
    // after which the loader must give way to the no-answer message.
    history->OpenGameHistory(2, false, std::vector<gameHistoryData>{});
    history->ResetSelectedgameButtons(0);
    app->Run(qirova::AnswerWaits::kDefaultGiveUpSeconds + 1);
    EXPECT_FALSE(LoaderShown());
    EXPECT_EQ(PanelText(), qirova::AnswerWaits::kNoAnswerText);
}

TEST_F(GameHistoryScreenTest, ALongListIsCutAtTheRowCap) {
    ordered_json list = ordered_json::array();
    // Each entry's date is its index, so the last row shown tells where the cut fell: entries 0 to
    // kMaxRows - 1 stay and the five at the end are dropped.
    for (std::size_t i = 0; i < GameHistoryScreen::kMaxRows + 5; ++i)
        list.push_back(Game(std::to_string(i), 10, "Won", 8));
    history->OpenGameHistory(2, false, list.dump());
    EXPECT_EQ(history->rows.size(), GameHistoryScreen::kMaxRows);
    EXPECT_EQ(history->rows.back()->date->GetText(), std::to_string(GameHistoryScreen::kMaxRows - 1));
}

}  // namespace
