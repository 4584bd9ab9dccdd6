// The leaderboard screen on the whole app with a fake game server: the winners' periods, rows and
// their looks, answers for a period no longer shown, the referral month panels with their
// unchanged-answer rule, and the waits that end on their own.
#include <thread>

#include "shell/AnswerWait.h"
#include "tests/standings/LeaderBoardFixture.h"

using namespace standingstest;
using qirova::MyExtension;
using qirova::WinnerPanel;

namespace {

// ---- the winners' periods ----

TEST_F(LeaderBoardTest, HomeOpensTheWinnersOnTodayAndEachPeriodAsksForItsOwn) {
    OpenBoard();
    ASSERT_TRUE(MyExtension::IsShown(board));
    // The comparison is with the whole list, so a second request sent on opening would fail it
    // too.
    EXPECT_EQ(Asked(), std::vector<std::string>{"win/daily"});
    EXPECT_TRUE(board->IsActiveLook(board->btnDaily));
    EXPECT_FALSE(Shown(board->currentMonth)) << "the referral section asks nothing until it is chosen";

    const struct {
        const char* button;
        int tab;
        const char* asked;
    } periods[] = {{"ThisMonth", 1, "win/monthly"}, {"AllTime", 2, "win/all"}, {"Today", 0, "win/daily"}};
    // The board opens on today, so that period comes last; this way each tap really changes the
    // tab.
    for (const auto& p : periods) {
        Root().ClearEmits();
        Tap(std::string("LeaderBoard/Winners/WinnerPanel/Periods/") + p.button);
        EXPECT_EQ(Asked(), std::vector<std::string>{p.asked}) << p.button;
        EXPECT_EQ(board->winnerPanel->SelectedGames, p.tab);
        // The order follows the tab numbers 0, 1 and 2, so i == p.tab picks the one button that
        // should look active and checks that the other two don't.
        eng::Image* buttons[] = {board->btnDaily, board->btnMonthly, board->btnAllTime};
        for (int i = 0; i < 3; ++i) {
            EXPECT_EQ(board->IsActiveLook(buttons[i]), i == p.tab) << p.button << " button " << i;
            EXPECT_EQ(board->winnerPanel->SelectedGame[std::size_t(i)]->ActiveSelf(), i == p.tab);
        }
    }
    EXPECT_EQ(WinnerPanel::RecordType(7), "daily") << "an unknown tab asks for today";
}

TEST_F(LeaderBoardTest, WinnerRowsShowTheAnswerAndARefusalKeepsThem) {
    OpenBoard();
    ASSERT_TRUE(Shown(board->winnerPanel->rows.loader)) << "an empty list waits behind its loader";
    ASSERT_TRUE(AnswerBoard(Board({Row(1, "Asha", 1500, "98XXXXXX01"), Row(2, "Ravi", 12.5),
                                   Row(3, "Meera", 0.1), Row(4, "Kabir", 7)})));
    // This is a reference to the panel's live rows, so the checks after the refusal see the
    // current state and not a copy.
    const auto& rows = board->winnerPanel->rows;
    EXPECT_FALSE(Shown(rows.loader));
    ASSERT_EQ(Names(rows), (std::vector<std::string>{"Asha", "Ravi", "Meera", "Kabir"}));
    WinnerData* first = rows.Items()[0];
    EXPECT_EQ(first->PlayerRank->GetText(), "1");
    EXPECT_EQ(first->PlayerMobile->GetText(), "98XXXXXX01");
    EXPECT_EQ(first->PlayerChips->GetText(), "1500");
    EXPECT_EQ(rows.Items()[1]->PlayerChips->GetText(), "12.5");
    EXPECT_EQ(rows.Items()[2]->PlayerChips->GetText(), "0.1");
    // three backgrounds: the fourth row wears the first again
    ASSERT_EQ(first->ranks.size(), 3u);
    // The background goes by position, wrapping after three: index 3 comes back to background 0,
    // and index 1 takes background 1.
    EXPECT_EQ(rows.Items()[3]->Bg->GetSprite(), first->ranks[0]);
    EXPECT_EQ(rows.Items()[1]->Bg->GetSprite(), first->ranks[1]);
    EXPECT_NE(rows.Items()[1]->Bg->GetSprite(), rows.Items()[2]->Bg->GetSprite());

    // Asks again while four rows are on screen, so the refusal has something it could wrongly
    // clear.
    board->winnerPanel->CallTableListApi();
    ASSERT_TRUE(AnswerBoard(Refusal("Leaderboard is updating")));
    EXPECT_TRUE(PanelShown());
    EXPECT_EQ(PanelText(), "Leaderboard is updating");
    EXPECT_EQ(Names(rows).size(), 4u) << "the rows shown before stay";
    EXPECT_FALSE(Shown(rows.loader));
}

TEST_F(LeaderBoardTest, ALateAnswerForAPeriodNoLongerShownIsRememberedNotDrawn) {
    OpenBoard();  // asks "daily"
    // The daily request is left unanswered on purpose, so two requests are now waiting at once.
    Tap("LeaderBoard/Winners/WinnerPanel/Periods/ThisMonth");
    ASSERT_EQ(Asked(), (std::vector<std::string>{"win/daily", "win/monthly"}));
    ASSERT_TRUE(AnswerOldest(Board({Row(1, "Daily Dev", 10)})));  // the late daily one
    // The daily rows must not appear under the monthly tab, and their arrival must not end the
    // monthly wait either.
    EXPECT_TRUE(board->winnerPanel->rows.Items().empty());
    EXPECT_TRUE(Shown(board->winnerPanel->rows.loader)) << "still waiting for this month";
    // The monthly request is the one still waiting, so this answer belongs to the period on screen
    // and is drawn.
    ASSERT_TRUE(AnswerBoard(Board({Row(1, "Monthly Mira", 99)})));
    EXPECT_EQ(Names(board->winnerPanel->rows), std::vector<std::string>{"Monthly Mira"});

    // back on today, the remembered rows stand until the new answer
    Tap("LeaderBoard/Winners/WinnerPanel/Periods/Today");
    // The new daily request has no answer yet, so these rows come from the late answer that was
    // kept earlier. With rows to show, the loader stays hidden.
    EXPECT_EQ(Names(board->winnerPanel->rows), std::vector<std::string>{"Daily Dev"});
    EXPECT_FALSE(Shown(board->winnerPanel->rows.loader));
    ASSERT_TRUE(AnswerBoard(Board({Row(1, "Daily Dev", 10), Row(2, "New Nia", 5)})));
    EXPECT_EQ(Names(board->winnerPanel->rows), (std::vector<std::string>{"Daily Dev", "New Nia"}));

    // leaving the screen destroys the rows
    Tap("LeaderBoard/TitleBar/Back");
    EXPECT_FALSE(MyExtension::IsShown(board));
    EXPECT_TRUE(HomeShown());
    EXPECT_TRUE(board->winnerPanel->rows.Items().empty());
}

TEST_F(LeaderBoardTest, ASilentServerOrALostConnectionEndsTheLoader) {
    OpenBoard();
    ASSERT_TRUE(Shown(board->winnerPanel->rows.loader));
    // One second past the limit is enough for the wait to end without an answer.
    app->Run(qirova::AnswerWaits::kDefaultGiveUpSeconds + 1);
    EXPECT_FALSE(Shown(board->winnerPanel->rows.loader));

    Tap("LeaderBoard/Sections/Referrals");
    auto* month = board->currentMonth;
    ASSERT_TRUE(Shown(month));
    ASSERT_TRUE(Shown(month->rows.loader));
    // A lost connection is played in two steps: the socket reports itself down, then the waiting
    // requests fail with that reason. The loader has to go without waiting for the time limit.
    Root().SetConnected(false);
    Root().FailPending(net::AckFailure::ConnectionLost);
    EXPECT_FALSE(Shown(month->rows.loader));
}

// ---- the referral months ----

TEST_F(LeaderBoardTest, MonthButtonsSwitchPanelsAndEachAsksForItsMonth) {
    OpenBoard();
    // Drops the daily request sent on opening, so the list below holds just what the Referrals tap
    // caused.
    Root().ClearEmits();
    Tap("LeaderBoard/Sections/Referrals");
    EXPECT_EQ(Asked(), std::vector<std::string>{"refer/current"});
    EXPECT_TRUE(Shown(board->currentMonth));
    EXPECT_FALSE(Shown(board->lastMonth));
    EXPECT_FALSE(Shown(board->winnerPanel));
    EXPECT_TRUE(board->IsActiveLook(board->btnCurrentMonth));
    EXPECT_FALSE(board->IsActiveLook(board->btnLastMonth));

    Root().ClearEmits();
    Tap("LeaderBoard/Referrals/Months/LastMonth");
    EXPECT_EQ(Asked(), std::vector<std::string>{"refer/last"});
    EXPECT_TRUE(Shown(board->lastMonth));
    EXPECT_FALSE(Shown(board->currentMonth));
    EXPECT_TRUE(board->IsActiveLook(board->btnLastMonth));
    EXPECT_FALSE(Shown(board->currentMonth->LoaderImg)) << "a hidden panel hides its banner spinner";
}

TEST_F(LeaderBoardTest, AnUnchangedMonthAnswerKeepsTheRowsAndARefusalIsNeverKept) {
    OpenBoard();
    Tap("LeaderBoard/Sections/Referrals");
    auto* month = board->currentMonth;
    const ordered_json answer = Board({Row(1, "Asha", 300), Row(2, "Ravi", 120)});
    ASSERT_TRUE(AnswerBoard(answer));
    ASSERT_EQ(Names(month->rows), (std::vector<std::string>{"Asha", "Ravi"}));
    // The pointer is kept as the row's identity: if the list were drawn again, its rows would be
    // new objects even with the same texts.
    WinnerData* firstRow = month->rows.Items()[0];
    // the banner text stands for a missing banner
    EXPECT_TRUE(Shown(month->txtBanner));
    EXPECT_FALSE(Shown(month->BannerImg));
    EXPECT_FALSE(Shown(month->LoaderImg));

    // shown again with the same answer: nothing is redrawn
    Tap("LeaderBoard/Referrals/Months/LastMonth");
    Tap("LeaderBoard/Referrals/Months/ThisMonth");
    // Coming back to this month sent a new request, and as the newest it gets this answer; the
    // last month's request stays waiting.
    ASSERT_TRUE(AnswerBoard(answer));
    ASSERT_EQ(month->rows.Items().size(), 2u);
    // The same object in first place shows that the equal answer left the rows untouched, which
    // equal names alone would not.
    EXPECT_EQ(month->rows.Items()[0], firstRow);
    EXPECT_FALSE(Shown(month->rows.loader));

    // a refusal empties the list and says why; the same refusal again says it again
    for (int i = 0; i < 2; ++i) {
        // The message panel is closed first, so finding it open below means that this refusal
        // opened it and not the one before.
        Panel().GetNode().SetActive(false);
        month->GetNode().SetActive(false);
        month->GetNode().SetActive(true);
        ASSERT_TRUE(AnswerBoard(Refusal("Try later")));
        EXPECT_TRUE(PanelShown()) << i;
        EXPECT_EQ(PanelText(), "Try later");
        EXPECT_TRUE(month->rows.Items().empty());
    }
    // after the refusal the old answer draws again
    month->GetNode().SetActive(false);
    month->GetNode().SetActive(true);
    // This equals the answer drawn before the refusals. Had it still been kept, it would count as
    // unchanged and the list would stay empty.
    ASSERT_TRUE(AnswerBoard(answer));
    EXPECT_EQ(Names(month->rows), (std::vector<std::string>{"Asha", "Ravi"}));
}

TEST_F(LeaderBoardTest, AnotherPlayerNeverMatchesTheKeptAnswer) {
    OpenBoard();
    Tap("LeaderBoard/Sections/Referrals");
    auto* month = board->currentMonth;
    const ordered_json answer = Board({Row(1, "Asha", 300)});
    ASSERT_TRUE(AnswerBoard(answer));
    WinnerData* firstRow = month->rows.Items()[0];

    // Changes just the player id of the usual user, so the id is what has to tell the two players
    // apart.
    auto other = User();
    other.playerId = "P-77";
    SignIn(other);
    month->GetNode().SetActive(false);
    month->GetNode().SetActive(true);
    // The rows go as soon as the panel is shown for the other player, before an answer has come.
    EXPECT_TRUE(month->rows.Items().empty()) << "the first player's rows are gone";
    EXPECT_TRUE(Shown(month->rows.loader));
    // The content is the same as the first player got, so it has to be drawn because of the
    // player, not because of a difference in the data.
    ASSERT_TRUE(AnswerBoard(answer));
    ASSERT_EQ(month->rows.Items().size(), 1u);
    EXPECT_NE(month->rows.Items()[0], firstRow);

    // an answer asked for one player that lands after another signed in is dropped
    month->GetNode().SetActive(false);
    month->GetNode().SetActive(true);
    // The request went out while "P-77" was signed in, and the player changes back before the
    // answer lands.
    SignIn(User());
    // Success here means just that a request was waiting and got its answer; the check below is
    // what shows that the row was dropped.
    ASSERT_TRUE(AnswerBoard(Board({Row(1, "Stale", 1)})));
    EXPECT_NE(Names(month->rows), std::vector<std::string>{"Stale"});
}

TEST_F(LeaderBoardTest, ThePreviousMonthNamesItsWinnerCutToAName) {
    OpenBoard();
    Tap("LeaderBoard/Sections/Referrals");
    Tap("LeaderBoard/Referrals/Months/LastMonth");
    // The empty name still gets the fixed words with their trailing space. The long one has 3 + 60
    // = 63 characters and is cut with a limit of 32, which applies to the name and not to the
    // words before it.
    const struct {
        std::string winner;
        std::string shown;
    } cases[] = {
        {"Asha", "Winner Of Month Asha"},
        {"", "Winner Of Month "},
        {"<b>" + std::string(60, 'x'), "Winner Of Month " + eng::CutText("<b>" + std::string(60, 'x'), 32)}};
    for (const auto& c : cases) {
        // Hiding and showing makes the panel ask again, so each case has a request to answer.
        board->lastMonth->GetNode().SetActive(false);
        board->lastMonth->GetNode().SetActive(true);
        ASSERT_TRUE(AnswerBoard(Board({Row(1, c.winner.empty() ? "n" : c.winner, 5)}, "", c.winner)));
        EXPECT_EQ(board->lastMonth->winnerOfMonth->GetText(), c.shown);
        // With rich text off, the "<b>" in a name is shown as plain characters instead of changing
        // the style.
        EXPECT_FALSE(board->lastMonth->winnerOfMonth->richText);
    }
}

TEST_F(LeaderBoardTest, ABadOrHugeListIsBoundedAndBadRowsSkipped) {
    OpenBoard();
    std::vector<ordered_json> rows;
    for (int i = 0; i < int(qirova::standings::kMaxRows) + 5; ++i)
        rows.push_back(Row(i + 1, "P" + std::to_string(i), i));
    // The bad entry goes in at index 1, between "P0" and "P1", so "P1" has to move up into second
    // place when it is skipped.
    rows.insert(rows.begin() + 1, ordered_json("not a row"));
    ASSERT_TRUE(AnswerBoard(Board(rows)));
    const auto& shown = board->winnerPanel->rows.Items();
    // A full count shows that the skipped entry used up no place under the cap; cutting first and
    // skipping later would leave one row fewer.
    ASSERT_EQ(shown.size(), qirova::standings::kMaxRows);
    EXPECT_EQ(shown[0]->PlayerName->GetText(), "P0");
    EXPECT_EQ(shown[1]->PlayerName->GetText(), "P1");
    // an answer that is not an envelope leaves the list as it was
    board->winnerPanel->CallTableListApi();
    // The request just sent is the last emit, so it is answered by its index. The argument is a
    // string where an object is expected.
    ASSERT_TRUE(Root().AnswerAt(Root().Emits().size() - 1, "[\"junk\"]"));
    EXPECT_EQ(board->winnerPanel->rows.Items().size(), qirova::standings::kMaxRows);
}

// ---- a row on its own ----

TEST_F(LeaderBoardTest, ARowWithoutBackgroundsKeepsItsOwnAndResetEmptiesIt) {
    OpenBoard();
    ASSERT_TRUE(AnswerBoard(Board({Row(1, "Asha", 5)})));
    WinnerData* row = board->winnerPanel->rows.Items().at(0);
    const eng::SpriteRef before = row->Bg->GetSprite();
    // With the list of backgrounds empty there is nothing to choose from, so SetData must leave
    // the sprite alone and still write the new texts.
    row->ranks.clear();
    row->SetData(qirova::LeaderboardResult{"id", 3, "Ravi", "9", 2}, 5);
    EXPECT_EQ(row->Bg->GetSprite(), before);
    EXPECT_EQ(row->PlayerName->GetText(), "Ravi");
    EXPECT_EQ(row->PlayerRank->GetText(), "3");
    row->Reset();
    for (eng::Text* t : {row->PlayerRank, row->PlayerName, row->PlayerMobile, row->PlayerChips})
        EXPECT_EQ(t->GetText(), "");
}

}  // namespace
