// The winner screen and the result list on the whole app with a fake game server: what they
// show, their five-second leave, play again into the search, the share text, and bad results.
#include <cmath>
#include <limits>

#include "engine/Image.h"
#include "match/BotPlayersWinnerObjec.h"
#include "shell/AnswerWait.h"
#include "shell/TextLimits.h"
#include "tests/matchend/MatchEndFixture.h"

namespace matchendtest {
namespace {

using qirova::PlayerGameWinBots;
using qirova::Winners;
using qirova::WinnerScreen;

// The defaults describe a first-ranked finisher with no mobile and no commission, so a test spells
// out only the fields it is about. Rank comes before mobile and commission in the argument order,
// so a call that sets the mobile has to give the rank too.
Winners Finisher(const std::string& id, const std::string& name, double amount, int rank = 1,
                 const std::string& mobile = "", int commission = 0) {
    Winners w;
    w.playerId = id;
    w.playerName = name;
    w.mobile = mobile;
    w.amount = amount;
    w.rank = rank;
    w.commission = commission;
    return w;
}

// The cutting tests see a real cut only while this is longer than qirova::limits::kName, so
// lengthen it if that limit grows.
const std::string kLongName = "Venkatanarasimharajuvaripeta Lakshminarayana";  // 44 characters

// ---- the winner screen ----

struct WinnerCase {
    // Becomes the suffix of the generated test name, so it may hold only letters, digits and
    // underscores and has to be unique in its table.
    const char* name;
    std::string playerId;
    // True expects the banner and no losing picture, false the reverse; one of the two is on show
    // in each case.
    bool banner;
};

class WinnerShows : public MatchEndTest, public ::testing::WithParamInterface<WinnerCase> {};

TEST_P(WinnerShows, TheBannerOrTheLosingPictureWithTheWinnersDetails) {
    WinnerScreen& w = Winner();
    // The fixture signs in "P-42", so OwnWin is the one case whose id matches. The name, mobile,
    // amount and commission stay the same in all cases, which shows that the details do not depend
    // on who won.
    w.SetData(Finisher(GetParam().playerId, "Meera Nair", 45, 1, "98XXXXXX21", 5));
    app->Run(1.0 / 60);
    EXPECT_TRUE(Shown(w));
    EXPECT_EQ(Shown(w.Banner), GetParam().banner);
    EXPECT_EQ(Shown(w.LosePlayer), !GetParam().banner);
    EXPECT_EQ(w.PlayerName->GetText(), "Meera Nair");
    EXPECT_EQ(w.Playermobile->GetText(), "98XXXXXX21");
    EXPECT_EQ(w.PlayerWon->GetText(), "45");
    EXPECT_EQ(w.commision->GetText(), "5");
    // Both texts come from the server, so markup inside them must not be interpreted.
    for (eng::Text* t : {w.PlayerName, w.Playermobile}) EXPECT_FALSE(t->richText);
}

INSTANTIATE_TEST_SUITE_P(Winner, WinnerShows,
                         ::testing::Values(WinnerCase{"OwnWin", "P-42", true},
                                           WinnerCase{"OtherWinner", "P-7", false},
                                           // no id is nobody's win, even for a record without one
                                           WinnerCase{"NoId", "", false}),
                         [](const auto& info) { return std::string(info.param.name); });

// AmountText is static, so this needs neither the app nor the fixture. Shortest means as few
// digits as still give the same double: 0.3 stays "0.3", while 0.1 + 0.2 is a different double,
// 0.30000000000000004, and needs all its digits to read back.
TEST(WinnerAmount, IsTheShortestTextThatReadsBackToTheSameNumber) {
    // The edges of the format: a whole amount has no decimal point, 1e15 is written out while 1e16
    // takes an exponent, negative zero loses its sign, and infinity, which has no digits to show,
    // becomes "0".
    const struct {
        double amount;
        const char* text;
    } cases[] = {
        {45, "45"},
        {12.5, "12.5"},
        {0.1, "0.1"},
        {100000, "100000"},
        {1250.75, "1250.75"},
        {-0.0, "0"},
        {1e15, "1000000000000000"},
        {1e16, "1e+16"},
        {1e20, "1e+20"},
        {-3.25, "-3.25"},
        {0.3, "0.3"},
        {std::numeric_limits<double>::infinity(), "0"},
    };
    for (const auto& c : cases) EXPECT_EQ(WinnerScreen::AmountText(c.amount), c.text) << c.amount;
    // what it writes reads back as the same number
    for (double v : {0.1 + 0.2, 1.0 / 3, 123456.789}) EXPECT_EQ(std::stod(WinnerScreen::AmountText(v)), v);
}

TEST_F(MatchEndTest, ServerTextOnTheWinnerScreenIsCutToItsPlace) {
    // The tag counts as ordinary characters: the expected name is cut with "<b>" still in front,
    // so its three characters use up part of the limit. The long name is passed a second time as
    // the mobile, which has the same limit.
    Winner().SetData(Finisher("P-7", "<b>" + kLongName, 10, 1, kLongName));
    EXPECT_EQ(Winner().PlayerName->GetText(), eng::CutText("<b>" + kLongName, qirova::limits::kName));
    EXPECT_EQ(Winner().Playermobile->GetText(), eng::CutText(kLongName, qirova::limits::kName));
    EXPECT_FALSE(Winner().PlayerName->richText);
}

TEST_F(MatchEndTest, TheWinnerScreenLeavesTheMatchFiveSecondsAfterItOpens) {
    Winner().SetData(Finisher("P-42", "Rahul", 45));
    // 4.9 seconds is just short of the wait and 4.9 + 0.2 = 5.1 just past it, so the leave is
    // pinned to a narrow window without relying on the exact frame it falls in.
    app->Run(4.9);
    EXPECT_EQ(calls.leaveRoomDone, 0);
    app->Run(0.2);
    EXPECT_EQ(calls.leaveRoomDone, 1);
    // This runs to 11.1 seconds after opening, past the ten-second mark where a wait that started
    // itself again would have counted a second leave.
    app->Run(6);
    EXPECT_EQ(calls.leaveRoomDone, 1);  // one wait per opening
}

TEST_F(MatchEndTest, ClosingTheWinnerScreenCancelsTheLeaveAndClearsIt) {
    WinnerScreen& w = Winner();
    w.SetData(Finisher("P-42", "Rahul", 45, 1, "98XXXXXX21", 5));
    app->Run(3);
    MyExtension::Close(&w);
    // Three seconds before closing and five after make eight, so a wait that outlived the screen
    // would have run out by now.
    app->Run(5);
    EXPECT_EQ(calls.leaveRoomDone, 0);
    for (eng::Text* t : {w.PlayerName, w.Playermobile, w.PlayerWon, w.commision}) EXPECT_EQ(t->GetText(), "");
    // ActiveSelf reads the node's own flag. Shown would be false here in any case, because the
    // screen above the node is closed, and so could not tell whether the picture itself was reset.
    EXPECT_FALSE(w.Banner->ActiveSelf());
    EXPECT_FALSE(w.LosePlayer->ActiveSelf());
    // opened again, it waits its own five seconds
    w.SetData(Finisher("P-7", "Meera", 5));
    app->Run(4.9);
    EXPECT_EQ(calls.leaveRoomDone, 0);
    app->Run(0.2);
    EXPECT_EQ(calls.leaveRoomDone, 1);
}

TEST_F(MatchEndTest, TheCloseControlLeavesTheMatchAtOnce) {
    Winner().SetData(Finisher("P-7", "Meera", 5));
    app->Run(1);
    // The leave is counted before any more time runs, so it comes from the tap and not from the
    // timer.
    Tap("WinnerScreen/Close");
    EXPECT_EQ(calls.leaveRoomDone, 1);
    // 1 + 6 = 7 seconds after opening: the tap also has to end the pending five-second wait, or
    // the match would be left twice.
    app->Run(6);
    EXPECT_EQ(calls.leaveRoomDone, 1);
}

// ---- play again ----

TEST_F(MatchEndTest, ASuccessfulPlayAgainGoesBackToTheSearchWithoutLeavingTheMatch) {
    Winner().SetData(Finisher("P-42", "Rahul", 45));
    app->Run(1);
    Tap("WinnerScreen/PlayAgain");
    auto sent = Game().EmitsOf("PlayAgain");
    // Fatal on purpose, because the lines below index the first emit.
    ASSERT_EQ(sent.size(), 1u);
    // The table id comes from the currentTableId function and the board id from
    // qirova::Ludo::boardId, both set in the fixture's SetUp. The winner record passed to the
    // screen holds neither.
    EXPECT_EQ(sent[0]->arg["tableId"], "T-7");
    EXPECT_EQ(sent[0]->arg["boardId"], "B-77");
    EXPECT_EQ(sent[0]->arg["playerId"], "P-42");

    // the answer is out: no second request, and no leaving behind its back
    EXPECT_FALSE(Button("WinnerScreen/PlayAgain")->interactable);
    // Two ways in are tried: the button, and a direct call that does not pass through it.
    // Disabling the button cannot stop the direct call, so PlayAgain has to hold back by itself
    // while a request is out.
    Tap("WinnerScreen/PlayAgain");
    Winner().PlayAgain();
    EXPECT_EQ(Game().EmitsOf("PlayAgain").size(), 1u);
    // Seven seconds after opening in all, so sending the request has also ended the five-second
    // leave.
    app->Run(6);
    EXPECT_EQ(calls.leaveRoomDone, 0);

    // The new table "T-9" differs from the current "T-7", so the check on openSearchAndJoin proves
    // that the answer's table is used. The goti count travels as text and is handed on as text.
    ordered_json again = {{"playerId", "P-42"}, {"tableId", "T-9"}, {"userSelectGoti", "4"}};
    // An acknowledgement's arguments form a JSON array, hence the brackets around the single
    // envelope.
    ASSERT_TRUE(Game().Answer("PlayAgain", "[" + Envelope("success", again).dump() + "]"));
    EXPECT_FALSE(Shown(Winner()));
    EXPECT_FALSE(Shown(matchScreen));
    ASSERT_EQ(calls.openSearchAndJoin.size(), 1u);
    EXPECT_EQ(calls.openSearchAndJoin[0], (std::pair<std::string, std::string>{"T-9", "4"}));
    // Counted over all sockets, since a leave sent on another namespace would take the player out
    // just the same.
    EXPECT_EQ(EmitsAnywhere("LeaveRoom"), 0u);
    app->Run(6);
    EXPECT_EQ(calls.leaveRoomDone, 0);
}

struct RefusedCase {
    const char* name;
    std::string answer;  // the acknowledgement's arguments
    // The exact panel text. When it is empty the panel still has to open, because its OK button is
    // the way out of the match.
    std::string shown;
};

class PlayAgainRefused : public MatchEndTest, public ::testing::WithParamInterface<RefusedCase> {};

// A refusal, a success without a table and an answer that is no envelope all end the same way: no
// search, and a leave that waits for OK and does not start when the answer arrives.
TEST_P(PlayAgainRefused, ShowsTheServersMessageAndOkLeavesTheMatch) {
    Winner().SetData(Finisher("P-42", "Rahul", 45));
    Tap("WinnerScreen/PlayAgain");
    ASSERT_TRUE(Game().Answer("PlayAgain", GetParam().answer));
    EXPECT_TRUE(PanelShown());
    EXPECT_EQ(PanelText(), GetParam().shown);
    EXPECT_TRUE(calls.openSearchAndJoin.empty());
    EXPECT_EQ(calls.leaveRoomDone, 0);
    PressOk();
    EXPECT_EQ(calls.leaveRoomDone, 1);
}

INSTANTIATE_TEST_SUITE_P(
    Winner, PlayAgainRefused,
    ::testing::Values(
        RefusedCase{"Fail", R"([{"status":"fail","message":"Insufficient balance","result":{}}])",
                    "Insufficient balance"},
        // a success that names no table cannot be searched on
        RefusedCase{"SuccessWithoutTable", R"([{"status":"success","message":"","result":{}}])", ""},
        RefusedCase{"NotAnEnvelope", R"(["nonsense"])", ""}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(MatchEndTest, APlayAgainWithoutAnAnswerLetsThePlayerLeaveButNeverSendsASecond) {
    Winner().SetData(Finisher("P-42", "Rahul", 45));
    Tap("WinnerScreen/PlayAgain");
    // While the screen waits for the answer the player cannot close it either, so a leave and a
    // new table cannot cross.
    EXPECT_FALSE(Button("WinnerScreen/Close")->interactable);
    app->Run(qirova::AnswerWaits::kDefaultGiveUpSeconds + 0.5);
    // the screen stopped waiting: the player is told and may leave, but the request is still out
    EXPECT_EQ(PanelText(), qirova::AnswerWaits::kNoAnswerText);
    // Hidden instead of answered with OK, so that nothing the OK button does takes part in the
    // checks below.
    Panel().Hide();
    EXPECT_TRUE(Button("WinnerScreen/Close")->interactable);
    // The two buttons come back at different moments: Close when the screen gives up waiting, play
    // again only when the socket reports the request as failed. In between the server may still
    // answer the first request, and a second one could ask for another table.
    EXPECT_FALSE(Button("WinnerScreen/PlayAgain")->interactable);
    Winner().PlayAgain();
    EXPECT_EQ(Game().EmitsOf("PlayAgain").size(), 1u);
    EXPECT_EQ(calls.leaveRoomDone, 0);  // nor did the five-second leave come back

    // the socket gives up on it: now another may go
    app->fake->FailPending(net::AckFailure::TimedOut);
    EXPECT_TRUE(Button("WinnerScreen/PlayAgain")->interactable);
    Tap("WinnerScreen/PlayAgain");
    EXPECT_EQ(Game().EmitsOf("PlayAgain").size(), 2u);
}

TEST_F(MatchEndTest, APlayAgainAnsweredAfterTheWinnerScreenClosedChangesNothing) {
    Winner().SetData(Finisher("P-42", "Rahul", 45));
    Tap("WinnerScreen/PlayAgain");
    // Closing does not withdraw the request, so the answer below still finds it pending. It is a
    // full success, which on an open screen would close the match and start the search for "T-9".
    MyExtension::Close(&Winner());
    ordered_json again = {{"playerId", "P-42"}, {"tableId", "T-9"}, {"userSelectGoti", "4"}};
    ASSERT_TRUE(Game().Answer("PlayAgain", "[" + Envelope("success", again).dump() + "]"));
    EXPECT_TRUE(calls.openSearchAndJoin.empty());
    EXPECT_TRUE(Shown(matchScreen));
    EXPECT_FALSE(PanelShown());
}

// ---- share ----

TEST_F(MatchEndTest, ShareSendsTheWinningsTextToTheShareSheet) {
    // An amount with a fraction shows that the share text uses the same short form as the screen,
    // "12.5" with no padding. The code in the text is the referral code of the signed-in user.
    Winner().SetData(Finisher("P-42", "Rahul", 12.5));
    app->Run(1.0 / 60);
    ASSERT_TRUE(Shown(&Button("WinnerScreen/Share")->GetNode()));
    Tap("WinnerScreen/Share");
    ASSERT_EQ(app->shell.shared.size(), 1u);
    EXPECT_EQ(app->shell.shared[0].second,
              "I Won 12.5 From Qirova, Use My Code RAHUL42 For Joining Bonus. Download App Click :- "
              "http://127.0.0.1:3999/store/qirova");
    // the share sheet keeps the reconnecting indicator away for two seconds
    EXPECT_TRUE(Ui().isUploadImage);
    // The screen is closed before the window runs out, so the flag's reset must not depend on the
    // screen staying open. If it did, the flag would remain set after a quick close.
    MyExtension::Close(&Winner());
    app->Run(WinnerScreen::kShareWindowSeconds + 0.1);
    EXPECT_FALSE(Ui().isUploadImage);
}

TEST_F(MatchEndTest, ShareIsHiddenWithoutTheWallet) {
    auto user = User();
    user.isWalletEnable = false;
    // User() returns a copy, so the changed record has to be stored back, and before SetData opens
    // the screen.
    Ui().assetOfGame->SavedLoginData = user;
    Winner().SetData(Finisher("P-42", "Rahul", 45));
    app->Run(1.0 / 60);
    EXPECT_FALSE(Shown(&Button("WinnerScreen/Share")->GetNode()));
    // Only sharing depends on the wallet; playing again stays on offer.
    EXPECT_TRUE(Shown(&Button("WinnerScreen/PlayAgain")->GetNode()));
}

// ---- the result list ----

struct ResultsCase {
    const char* name;
    bool tournament;
};

class ResultList : public MatchEndTest, public ::testing::WithParamInterface<ResultsCase> {};

TEST_P(ResultList, ShowsTheFinishersWithPricesAndReferOnlyInTournaments) {
    PlayerGameWinBots r;
    r.isTournament = GetParam().tournament;
    // Three finishers for four rows, so one row is left over to show that unused rows are hidden.
    r.winners = {Finisher("P-42", "Rahul", 160, 1), Finisher("BOT-2", "Meera", 25.5, 2),
                 Finisher("BOT-3", "Kabir", 0, 3)};
    Results().SetData(r);
    app->Run(1.0 / 60);
    ASSERT_TRUE(Shown(Results()));
    const auto& rows = Results().PlayersList;
    ASSERT_EQ(rows.size(), 4u);
    const char* names[] = {"Rahul", "Meera", "Kabir"};
    const char* prices[] = {"160", "25.5", "0"};
    for (size_t i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        EXPECT_TRUE(Shown(*rows[i]));
        EXPECT_EQ(rows[i]->txtPlayerName->GetText(), names[i]);
        // The price text is filled in for normal matches too; only the tag around it is limited to
        // tournaments.
        EXPECT_EQ(rows[i]->txtPlayerPrice->GetText(), prices[i]);
        EXPECT_EQ(Shown(rows[i]->priceTag), GetParam().tournament);
        EXPECT_TRUE(Shown(&rows[i]->rankBadge->GetNode()));
        // Badges are indexed from zero by rank, so rank 1 takes badges[0]. Here the finishers are
        // listed in rank order, which makes the row index equal to rank - 1.
        EXPECT_EQ(rows[i]->rankBadge->GetSprite(), rows[i]->badges[i]);
    }
    EXPECT_FALSE(Shown(*rows[3]));
    EXPECT_EQ(Shown(Results().Refer), GetParam().tournament);
    EXPECT_FALSE(Shown(&Results().emptyText->GetNode()));
    // the signed-in player's row is marked
    EXPECT_EQ(rows[0]->ownMark->GetColor(), rows[0]->ownColor);
    // "BOT-2" is not the signed-in "P-42", so this row takes the other colour.
    EXPECT_EQ(rows[1]->ownMark->GetColor(), rows[1]->otherColor);
}

INSTANTIATE_TEST_SUITE_P(Results, ResultList,
                         ::testing::Values(ResultsCase{"Normal", false}, ResultsCase{"Tournament", true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(MatchEndTest, MoreResultsThanRowsShowTheFirstAndAnEmptyListSaysSo) {
    PlayerGameWinBots r;
    // Six finishers meet four rows: "Bot 0" to "Bot 3" are shown, while "Bot 4" and "Bot 5" have
    // no row and must not write past the last one.
    for (int i = 0; i < 6; ++i)
        r.winners.push_back(Finisher("BOT-" + std::to_string(i), "Bot " + std::to_string(i), i, i + 1));
    Results().SetData(r);
    const auto& rows = Results().PlayersList;
    for (size_t i = 0; i < rows.size(); ++i)
        EXPECT_EQ(rows[i]->txtPlayerName->GetText(), "Bot " + std::to_string(i));
    EXPECT_FALSE(Shown(&Results().emptyText->GetNode()));

    // The list is still open and its rows hold the previous names, so an empty result has to clear
    // them as well as hide them.
    Results().SetData(PlayerGameWinBots{});
    for (auto* row : rows) {
        EXPECT_FALSE(Shown(*row));
        EXPECT_EQ(row->txtPlayerName->GetText(), "");
    }
    EXPECT_TRUE(Shown(&Results().emptyText->GetNode()));
}

TEST_F(MatchEndTest, ARankWithoutABadgeShowsNone) {
    PlayerGameWinBots r;
    // Ranks 0, 5 and -1 fall just outside 1 to 4, and rank 4 is the last one with a badge,
    // badges[3]. The first three rows show none although their positions are ordinary, so the
    // badge follows the rank and not the row.
    r.winners = {Finisher("A", "Asha", 1, 0), Finisher("B", "Ravi", 1, 5), Finisher("C", "Kabir", 1, -1),
                 Finisher("D", "Meera", 1, 4)};
    Results().SetData(r);
    const auto& rows = Results().PlayersList;
    for (size_t i = 0; i < 3; ++i) EXPECT_FALSE(Shown(&rows[i]->rankBadge->GetNode())) << i;
    EXPECT_TRUE(Shown(&rows[3]->rankBadge->GetNode()));
    EXPECT_EQ(rows[3]->rankBadge->GetSprite(), rows[3]->badges[3]);
}

TEST_F(MatchEndTest, ResultNamesAreCutAndRowsClearWhenHidden) {
    PlayerGameWinBots r;
    r.winners = {Finisher("A", kLongName, 1)};
    Results().SetData(r);
    EXPECT_EQ(Results().PlayersList[0]->txtPlayerName->GetText(),
              eng::CutText(kLongName, qirova::limits::kName));
    EXPECT_FALSE(Results().PlayersList[0]->txtPlayerName->richText);
    // Closing empties the row texts, so the next opening cannot start with the names of an earlier
    // match.
    MyExtension::Close(&Results());
    EXPECT_EQ(Results().PlayersList[0]->txtPlayerName->GetText(), "");
    EXPECT_EQ(Results().PlayersList[0]->txtPlayerPrice->GetText(), "");
}

TEST_F(MatchEndTest, TheResultListLeavesFiveSecondsAfterOpeningUnlessClosed) {
    PlayerGameWinBots r;
    r.winners = {Finisher("P-42", "Rahul", 1)};
    Results().SetData(r);
    app->Run(4.9);
    EXPECT_EQ(calls.leaveRoomDone, 0);
    app->Run(0.2);
    EXPECT_EQ(calls.leaveRoomDone, 1);

    Results().SetData(r);  // still open: no second wait
    app->Run(6);
    EXPECT_EQ(calls.leaveRoomDone, 1);
    // Closing is what allows a new wait: the reopened list would leave after five seconds, but it
    // is closed after two, and the five that follow pass the deadline without a second leave.
    MyExtension::Close(&Results());
    Results().SetData(r);
    app->Run(2);
    MyExtension::Close(&Results());
    app->Run(5);
    EXPECT_EQ(calls.leaveRoomDone, 1);
    Results().SetData(r);
    // Home leaves immediately, with no time run since opening, so the count goes from 1 to 2 by
    // the tap alone.
    Tap("ResultList/Card/Home");
    EXPECT_EQ(calls.leaveRoomDone, 2);
}

}  // namespace
}  // namespace matchendtest
