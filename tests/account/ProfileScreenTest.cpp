// The profile screen on the whole app with a fake game server: the statistics behind the busy
// indicator, the game histories kept per opening, and the ways out.
#include <gtest/gtest.h>

#include "lobby/TournamentList.h"
#include "standings/GameHistoryData.h"
#include "standings/GameHistoryScreen.h"
#include "tests/account/ProfileFixture.h"

using namespace profiletest;
using qirova::GameHistoryScreen;

namespace {

// Two requests feed these tests: PlayerProfileInfo for the statistics, which are kept from visit
// to visit and refreshed, and GetGameDetails for the game histories, which are kept until the
// profile closes.
class ProfileScreenTest : public ProfileTest {
protected:
    GameHistoryScreen* History() { return Ui().GameHistoryPanel; }
    std::vector<int> HistoryKindsAsked() {
        std::vector<int> out;
        // A request without gameType is listed as -1, so the comparison with the expected kinds
        // fails on it.
        for (const auto* e : Root().EmitsOf("GetGameDetails")) out.push_back(e->arg.value("gameType", -1));
        return out;
    }
    std::vector<std::string> HistoryDates() {
        std::vector<std::string> out;
        for (auto* row : History()->rows) out.push_back(row->date->GetText());
        return out;
    }
};

// On a first visit the loader is up until the answer, which both fills the lines and shows the
// screen. Once an answer has been taken for this player, a visit shows the kept lines at once and
// the request runs behind them without the loader.
TEST_F(ProfileScreenTest, FirstVisitWaitsBehindTheIndicatorAndTheAnswerFillsEveryLine) {
    OpenHome();
    home->OpenProfilePanel();
    app->Run(1.0 / 60);
    EXPECT_TRUE(LoaderShown());
    EXPECT_FALSE(Shown(profile)) << "a first visit shows the screen with the answer";
    ASSERT_EQ(Root().EmitsOf("PlayerProfileInfo").size(), 1u);

    ASSERT_TRUE(app->Answer("PlayerProfileInfo", Envelope("success", Stats())));
    app->Run(1.0 / 60);
    EXPECT_FALSE(LoaderShown());
    EXPECT_TRUE(Shown(profile));
    EXPECT_FALSE(HomeShown());
    EXPECT_EQ(Root().EmitsOf("PlayerProfileInfo").size(), 1u) << "showing the screen asks nothing more";
    // The total earning is written with two decimals, 1250.5 as 1250.50, while texts such as 58%
    // go through as they came.
    const std::pair<eng::Text*, std::string> lines[] = {
        {profile->playerName, "Rahul Sharma"}, {profile->txtRefferal, "RAHUL42"},
        {profile->txtTotalEarning, "1250.50"}, {profile->txtTotalGamesWon, "7"},
        {profile->txtwinRate, "58%"},          {profile->txtTwoPlayersWin, "4"},
        {profile->txtThreePlayersWin, "2"},    {profile->txtFourPlayersWin, "1"},
        {profile->txtTournamentWin, "3"},      {profile->txtReferEarn, "40"},
        {profile->txtPlayerId, "P-42"}};
    for (const auto& [line, want] : lines) EXPECT_EQ(TextOf(line), want);
    EXPECT_EQ(profile->previousEventCallPlayerId, "P-42");

    // back: home again; the next visit shows the old lines at once and refreshes them
    Tap("PlayerProfile/TitleBar/Back");
    EXPECT_FALSE(Shown(profile));
    EXPECT_TRUE(HomeShown());
    home->OpenProfilePanel();
    app->Run(1.0 / 60);
    EXPECT_TRUE(Shown(profile));
    EXPECT_FALSE(LoaderShown());
    EXPECT_EQ(TextOf(profile->txtTotalGamesWon), "7");
    ASSERT_EQ(Root().EmitsOf("PlayerProfileInfo").size(), 2u);
    // The figure 9 can come only from this second answer, since the kept lines say 7.
    ASSERT_TRUE(app->Answer("PlayerProfileInfo", Envelope("success", Stats(9))));
    EXPECT_EQ(TextOf(profile->txtTotalGamesWon), "9");
}

// Filling the lines and showing the screen are separate steps here. The answer to a first visit
// shows the screen, but a refresh must not, or the profile would come up again for a player who is
// back at home.
TEST_F(ProfileScreenTest, ALaterVisitClosedBeforeItsAnswerStaysClosed) {
    OpenProfile();
    Tap("PlayerProfile/TitleBar/Back");
    home->OpenProfilePanel();
    app->Run(1.0 / 60);
    ASSERT_TRUE(Shown(profile));
    Tap("PlayerProfile/TitleBar/Back");
    ASSERT_TRUE(HomeShown());
    // the refresh answers after the player has gone home: the lines change, the screen stays shut
    ASSERT_TRUE(app->Answer("PlayerProfileInfo", Envelope("success", Stats(9))));
    app->Run(1.0 / 60);
    EXPECT_FALSE(Shown(profile));
    EXPECT_TRUE(HomeShown());
    EXPECT_EQ(TextOf(profile->txtTotalGamesWon), "9");
}

TEST_F(ProfileScreenTest, AnotherSignedInPlayerWaitsAgain) {
    OpenProfile();
    Tap("PlayerProfile/TitleBar/Back");
    // Changing the id is enough to make this a first visit again, so the lines of P-42 are not
    // shown to P-77.
    Saved().playerId = "P-77";
    home->OpenProfilePanel();
    app->Run(1.0 / 60);
    EXPECT_TRUE(LoaderShown());
    EXPECT_FALSE(Shown(profile));
}

// A refusal still opens the screen but leaves previousEventCallPlayerId empty, so the next visit
// waits behind the loader once more. That second wait is the one left without an answer until it
// gives up.
TEST_F(ProfileScreenTest, ARefusalShowsTheMessageAndStillTheScreenASilentServerFreesTheIndicator) {
    OpenHome();
    home->OpenProfilePanel();
    ASSERT_TRUE(app->Answer("PlayerProfileInfo", Envelope("fail", nullptr, "Profile unavailable")));
    app->Run(1.0 / 60);
    EXPECT_FALSE(LoaderShown());
    EXPECT_TRUE(Shown(profile));
    EXPECT_EQ(PanelText(), "Profile unavailable");
    EXPECT_EQ(profile->previousEventCallPlayerId, "") << "a refusal does not count as a visit";
    ClosePanel();

    Tap("PlayerProfile/TitleBar/Back");
    home->OpenProfilePanel();
    EXPECT_TRUE(LoaderShown());
    // One second over the limit, so the wait has ended when the loader is checked.
    app->Run(qirova::AnswerWaits::kDefaultGiveUpSeconds + 1);
    EXPECT_FALSE(LoaderShown());
    EXPECT_EQ(PanelText(), qirova::AnswerWaits::kNoAnswerText);
    // a late answer refreshes the lines but does not pop the screen up by itself
    ClosePanel();
    ASSERT_TRUE(app->Answer("PlayerProfileInfo", Envelope("success", Stats())));
    EXPECT_FALSE(Shown(profile));
    EXPECT_EQ(TextOf(profile->txtTotalGamesWon), "7");
}

TEST_F(ProfileScreenTest, EachHistoryIsFetchedOncePerOpeningAndOpensTheHistoryScreen) {
    OpenProfile();
    // Drops what opening the profile sent, so the list of requests starts with the histories.
    Root().ClearEmits();
    Tap("PlayerProfile/ThreePlayers");
    EXPECT_TRUE(LoaderShown());
    ASSERT_EQ(HistoryKindsAsked(), std::vector<int>{3});
    const auto* sent = Root().LastEmit("GetGameDetails");
    // The fallbacks here and in the next two checks differ from the expected values, so a field
    // left out fails just as a wrong one does.
    EXPECT_EQ(sent->arg.value("filterData", "?"), "");
    EXPECT_EQ(sent->arg.value("earningflag", "?"), "");
    EXPECT_EQ(sent->arg.value("isTournament", true), false);
    ASSERT_TRUE(
        app->Answer("GetGameDetails",
                    Envelope("success", ordered_json::array({Game("24 Dec 2026", 50, "Won", 40),
                                                             Game("23 Dec 2026", 12.5, "Lost", -12.5)}))));
    app->Run(1.0 / 60);
    EXPECT_FALSE(LoaderShown());
    ASSERT_TRUE(Shown(History()));
    EXPECT_TRUE(Shown(profile)) << "the history opens over the profile";
    EXPECT_EQ(History()->titleText->GetText(), "3 Player Games");
    EXPECT_EQ(HistoryDates(), (std::vector<std::string>{"24 Dec 2026", "23 Dec 2026"}));
    EXPECT_EQ(History()->rows[0]->Game->GetText(), "50");
    EXPECT_EQ(History()->rows[1]->coins->GetText(), "-12.5");

    // again while the profile stays open: the kept list, no request
    Tap("GameHistory/TitleBar/Back");
    EXPECT_FALSE(Shown(History()));
    EXPECT_TRUE(Shown(profile));
    Tap("PlayerProfile/ThreePlayers");
    EXPECT_EQ(HistoryKindsAsked(), std::vector<int>{3});
    EXPECT_TRUE(Shown(History()));
    EXPECT_EQ(HistoryDates().size(), 2u);

    // the profile closes: the histories are forgotten
    Tap("GameHistory/TitleBar/Back");
    Tap("PlayerProfile/TitleBar/Back");
    home->OpenProfilePanel();
    // The second 3 proves that closing the profile, not closing the history, drops the kept list.
    Tap("PlayerProfile/ThreePlayers");
    EXPECT_EQ(HistoryKindsAsked(), (std::vector<int>{3, 3}));
}

// Two requests are open at once, and only the one asked for last may open the history screen. Each
// answer is stored by the table size of its own request, so the 2-player list does not turn up in
// place of the 4-player one.
TEST_F(ProfileScreenTest, AnEarlierHistoryAnswerIsKeptUnderItsTableSizeOnly) {
    OpenProfile();
    Root().ClearEmits();
    profile->Open2PlayerWinningResult();
    profile->Open4PlayerWinningResult();
    ASSERT_EQ(HistoryKindsAsked(), (std::vector<int>{2, 4}));
    // the 2-player answer comes last-but-one: kept, not shown, and the indicator waits for the 4
    ASSERT_TRUE(Root().AnswerAt(
        0, "[" + Envelope("success", ordered_json::array({Game("d2", 10, "Won", 8)})).dump() + "]"));
    EXPECT_FALSE(Shown(History()));
    EXPECT_TRUE(LoaderShown());
    // The index counts requests in the order they were sent, and answering the first does not move
    // the second down: the 4-player request is still 1.
    ASSERT_TRUE(Root().AnswerAt(
        1, "[" + Envelope("success", ordered_json::array({Game("d4", 20, "Lost", -20)})).dump() + "]"));
    EXPECT_FALSE(LoaderShown());
    ASSERT_TRUE(Shown(History()));
    EXPECT_EQ(HistoryDates(), std::vector<std::string>{"d4"});
    ASSERT_TRUE(profile->winningHistory2Player.has_value());
    Tap("GameHistory/TitleBar/Back");
    profile->Open2PlayerWinningResult();
    EXPECT_EQ(HistoryKindsAsked().size(), 2u) << "the kept 2-player list is used";
    EXPECT_EQ(HistoryDates(), std::vector<std::string>{"d2"});
}

TEST_F(ProfileScreenTest, AHistoryRefusalShowsTheMessageAndKeepsNothing) {
    OpenProfile();
    Tap("PlayerProfile/TwoPlayers");
    ASSERT_TRUE(app->Answer("GetGameDetails", Envelope("fail", nullptr, "History is resting")));
    EXPECT_FALSE(LoaderShown());
    EXPECT_EQ(PanelText(), "History is resting");
    EXPECT_FALSE(Shown(History()));
    // The optional stays empty, so a refused history is not mistaken for a kept list with no
    // games.
    EXPECT_FALSE(profile->winningHistory2Player.has_value());
}

// The histories belong to one opening of the profile. An answer stored after the closing would
// turn up as a ready list at the next opening, so it must be dropped.
TEST_F(ProfileScreenTest, AHistoryAnswerAfterTheProfileClosedIsNotKept) {
    OpenProfile();
    Tap("PlayerProfile/FourPlayers");
    app->Run(qirova::AnswerWaits::kDefaultGiveUpSeconds + 1);  // the wait gives up
    EXPECT_FALSE(LoaderShown());
    ClosePanel();
    Tap("PlayerProfile/TitleBar/Back");
    ASSERT_TRUE(
        app->Answer("GetGameDetails", Envelope("success", ordered_json::array({Game("d", 1, "Won", 1)}))));
    EXPECT_FALSE(profile->winningHistory4Player.has_value());
    EXPECT_FALSE(Shown(History()));
}

TEST_F(ProfileScreenTest, TournamentWinsAreComingSoonAndTheOtherButtonsLeadOn) {
    OpenProfile();
    Tap("PlayerProfile/TournamentWins");
    EXPECT_EQ(PanelText(), PlayerProfile::kComingSoon);
    ClosePanel();

    Tap("PlayerProfile/PlayerCard/EditProfile");
    EXPECT_FALSE(Shown(profile));
    EXPECT_TRUE(Shown(editor));
    Tap("UpdateProfile/TitleBar/Back");
    EXPECT_TRUE(Shown(profile));
    EXPECT_FALSE(HomeShown()) << "home stays behind the profile";

    // the referral list: the profile gives way to it
    eng::Node* refer = Fill(Ui().referAndEarn, "ReferStandIn");
    Tap("PlayerProfile/ReferAndEarn");
    EXPECT_TRUE(refer->ActiveSelf());
    EXPECT_FALSE(Shown(profile));
}

// The tournament list reaches the profile through calls.openProfile, without home being opened
// first, and the statistics request shows that the call got there.
TEST_F(ProfileScreenTest, TheTournamentListsProfileButtonOpensIt) {
    ASSERT_TRUE(Ui().calls.openProfile);
    Ui().tournamentList->OpenProfilePanel();
    EXPECT_EQ(Root().EmitsOf("PlayerProfileInfo").size(), 1u);
}

}  // namespace
