// The tournament list on the whole app with a fake game server: opening from the home tile, the
// tabs, merging answers into rows, the countdown, joining, the prize popup, the header and the
// registry's "tourStartTimer" around it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/Button.h"
#include "engine/Node.h"
#include "engine/Text.h"
#include "lobby/PrizeDistribution.h"
#include "lobby/TmntListItem.h"
#include "lobby/TopPlayerInfo.h"
#include "lobby/TournamentList.h"
#include "lobby/TournamentType.h"
#include "match/GamePlayScreen.h"
#include "match/TournamentTimer.h"
#include "shell/AnswerWait.h"
#include "shell/GameStaticData.h"
#include "tests/lobby/HomeFixture.h"

using namespace lobbytest;
using qirova::MyExtension;
using qirova::PrizeDistribution;
using qirova::TmntListItem;
using qirova::TournamentList;
using qirova::TournamentListItemData;

namespace {

// The defaults describe a tournament not yet joined that starts in two minutes, with its whole
// pool going to the first rank. Tests name only the fields they change, and C++ wants such names
// in the order of declaration, so moving a field here can break the calls.
struct EntryFields {
    // Seconds left until the start, not a time of day: 75 is shown on the row as "01:15".
    double startTime = 120;
    bool joined = false;
    double fee = 10;
    double pool = 18;
    double first = 18;
    double second = 0;
    int players = 1;
};

ordered_json Entry(const std::string& id, const std::string& name, EntryFields f = {}) {
    return {{"_id", id},
            {"name", name},
            {"entry_fee", f.fee},
            {"price_pool", f.pool},
            {"firstRank", f.first},
            {"secondRank", f.second},
            {"playerOnline", f.players},
            {"startTime", f.startTime},
            {"joinTable", f.joined},
            {"createdAt", "2026-12-24T10:00:00.000Z"},
            {"time", 0}};
}

class TournamentListTest : public HomeTest {
protected:
    TournamentList* list = nullptr;

    void SetUp() override {
        HomeTest::SetUp();
        // The list belongs to the app that the base SetUp builds, so it can only be fetched after
        // that call.
        list = Ui().tournamentList;
        ASSERT_NE(list, nullptr);
    }

    // Home, then its tournament tile, as a player opens the list.
    void OpenList() {
        OpenHome();
        Tap("HomeScreen/Modes/Tournaments/Face");
        app->Run(1.0 / 60);
    }
    bool ListShown() { return MyExtension::IsShown(list); }

    // Answers a "getTournamentsData" request that is still out, and returns whether that worked.
    // One request takes one answer, so tests call RefreshTable before they send the next. When
    // several are out, the oldest is answered first.
    bool AnswerList(std::vector<ordered_json> entries, const std::string& status = "success",
                    const std::string& message = "") {
        // Building the JSON from the vector makes an array even when there are no entries, so an
        // empty list reaches the app as [] and not as null.
        return app->Answer("getTournamentsData", Envelope(status, ordered_json(std::move(entries)), message));
    }
    // Gives the tab names asked for since the last ClearEmits, in the order they were sent. A
    // request without a name appears as "?", so it fails the comparison and does not go unnoticed.
    std::vector<std::string> TabsAsked() {
        std::vector<std::string> out;
        for (const auto* e : Root().EmitsOf("getTournamentsData"))
            out.push_back(e->arg.value("tabName", "?"));
        return out;
    }
    std::vector<std::string> RowIds() {
        std::vector<std::string> ids;
        for (TmntListItem* row : list->items) ids.push_back(row->Id());
        return ids;
    }
    TmntListItem* Row(const std::string& id) { return list->RowOf(id); }
    // Counts the row nodes under the list's parent and not list->items, so a row dropped from the
    // list but left in the scene is noticed. The frame run first gives removed rows the chance to
    // go.
    std::size_t RowsInScene() {
        app->Run(1.0 / 60);
        std::size_t n = 0;
        for (const auto& child : list->SelectedGameParent->Children())
            if (child->GetComponent<TmntListItem>() && !child->IsDestroyed()) ++n;
        return n;
    }
    // Returns every lit tab, so a comparison with one index also proves that no second highlight
    // stayed on.
    std::vector<int> HighlightsShown() {
        std::vector<int> out;
        for (int i = 0; i < TournamentList::kTabs; ++i)
            if (list->SelectedGame[std::size_t(i)]->ActiveSelf()) out.push_back(i);
        return out;
    }
    // Relies on the label being the first child of the join button's node.
    static std::string JoinLabel(TmntListItem* row) {
        return row->btnJoin->GetNode().Child(0)->GetComponent<eng::Text>()->GetText();
    }
    // A null pointer counts as not shown. ActiveInHierarchy also needs every parent to be active,
    // unlike the ActiveSelf used in places where only the node's own switch matters.
    static bool Shown(const eng::Node* n) { return n && n->ActiveInHierarchy(); }
    static bool Shown(const eng::Component* c) { return c && c->GetNode().ActiveInHierarchy(); }
    bool MessageShown() { return Shown(list->tournamentMessage); }
};

// ---- opening and tabs ----

TEST_F(TournamentListTest, TheHomeTileOpensTheListOnAllAndEachTabAsksForItsName) {
    OpenList();
    ASSERT_TRUE(ListShown());
    EXPECT_FALSE(HomeShown());
    EXPECT_EQ(TabsAsked(), std::vector<std::string>{"all"});
    EXPECT_EQ(HighlightsShown(), std::vector<int>{0});
    // the home screen's own action still only says it is coming
    home->OpenTournament();
    EXPECT_EQ(PanelText(), HomeScreen::kComingSoon);
    Panel().GetNode().SetActive(false);

    // The scene's name, the index and the name sent to the server differ for each tab. "All" comes
    // last because it is the tab shown at the start, and tapping it only proves something after
    // another tab was chosen.
    const struct {
        const char* tab;
        int index;
        const char* name;
    } tabs[] = {{"OneVsOne", 1, "1v1"}, {"TwoWinners", 2, "2winner"}, {"All", 0, "all"}};
    for (const auto& t : tabs) {
        // Clearing first makes TabsAsked hold only what this tap sends.
        Root().ClearEmits();
        AnswerList({});  // the tab before answers empty
        Tap(std::string("TournamentList/Tabs/") + t.tab);
        EXPECT_EQ(TabsAsked(), std::vector<std::string>{t.name}) << t.tab;
        EXPECT_EQ(HighlightsShown(), std::vector<int>{t.index}) << t.tab;
        EXPECT_EQ(list->SelectedGames, t.index);
    }
    // a tab the list does not have asks nothing
    Root().ClearEmits();
    list->ResetSelectedgameButtons(5);
    EXPECT_TRUE(TabsAsked().empty());
    // An index out of range also puts out the highlight of the tab before, so no tab looks chosen.
    EXPECT_TRUE(HighlightsShown().empty());
}

TEST_F(TournamentListTest, TheBackButtonGoesHomeAndStopsTheRefresh) {
    OpenList();
    ASSERT_TRUE(list->IsRefreshRunning());
    // The notice is switched on by hand, so that its being off afterwards is the work of the back
    // button.
    list->tournamentMessage->SetActive(true);
    Tap("TournamentList/TitleBar/Back");
    EXPECT_FALSE(ListShown());
    EXPECT_TRUE(HomeShown());
    EXPECT_FALSE(list->IsRefreshRunning());
    EXPECT_FALSE(list->tournamentMessage->ActiveSelf());
    Root().ClearEmits();
    // Eleven seconds would hold two rounds of the five-second refresh, if it were still running.
    app->Run(11);
    EXPECT_TRUE(TabsAsked().empty());
}

// ---- merging answers ----

TEST_F(TournamentListTest, SameIdsRefreshInPlaceOneNewIdReplacesAllAndEmptyRemovesAll) {
    OpenList();
    ASSERT_TRUE(AnswerList({Entry("A", "1v1"), Entry("B", "2winner")}));
    ASSERT_EQ(RowIds(), (std::vector<std::string>{"A", "B"}));
    // The row pointers are kept to tell a row updated in place from one made anew under the same
    // id.
    TmntListItem* a = Row("A");
    TmntListItem* b = Row("B");

    list->RefreshTable(false);
    // The same ids come back in the other order with new player counts. The counts have to change
    // while the rows keep both their objects and their places.
    ASSERT_TRUE(AnswerList({Entry("B", "2winner", {.players = 3}), Entry("A", "1v1", {.players = 2})}));
    EXPECT_EQ(Row("A"), a);
    EXPECT_EQ(Row("B"), b);
    EXPECT_EQ(RowIds(), (std::vector<std::string>{"A", "B"})) << "rows keep their place";
    EXPECT_EQ(a->playersJoined->GetText(), "2 Joined");
    EXPECT_EQ(b->playersJoined->GetText(), "3 Joined");

    list->RefreshTable(false);
    // B is gone and C is new. The new id makes the list rebuild all its rows, so from here on the
    // old pointers may only be compared, not read.
    ASSERT_TRUE(AnswerList({Entry("A", "1v1"), Entry("C", "1v1")}));
    EXPECT_EQ(RowIds(), (std::vector<std::string>{"A", "C"}));
    EXPECT_NE(Row("A"), a) << "one new id makes every row anew";
    EXPECT_EQ(RowsInScene(), 2u);

    list->RefreshTable(false);
    // Here nothing is new and one id is missing: the row of A has to leave both the list and the
    // scene.
    ASSERT_TRUE(AnswerList({Entry("C", "1v1")}));
    EXPECT_EQ(RowIds(), std::vector<std::string>{"C"});
    EXPECT_EQ(RowsInScene(), 1u);

    list->RefreshTable(false);
    ASSERT_TRUE(AnswerList({}));
    EXPECT_TRUE(list->items.empty());
    EXPECT_EQ(RowsInScene(), 0u);
    EXPECT_TRUE(Shown(list->emptyText));
}

TEST_F(TournamentListTest, ARefusedAnswerShowsTheMessageAndBadEntriesAreSkipped) {
    OpenList();
    ordered_json noId = Entry("", "1v1");
    ordered_json negative = Entry("N", "1v1", {.startTime = -30, .fee = -5});
    ordered_json notAnObject = "nonsense";
    // Of the five entries two become rows. The one without an id and the plain string are dropped,
    // and the second A is ignored as a duplicate, so the row keeps the type "1v1" of the first.
    ASSERT_TRUE(AnswerList({Entry("A", "1v1"), noId, Entry("A", "2winner"), negative, notAnObject}));
    EXPECT_EQ(RowIds(), (std::vector<std::string>{"A", "N"}));
    EXPECT_EQ(Row("A")->type->GetText(), "1v1");
    // A negative fee is shown as zero behind the rupee sign, and the start time of -30 counts as
    // already reached, which is why the veil lies over the row.
    EXPECT_EQ(JoinLabel(Row("N")), "\u20B90");
    EXPECT_TRUE(Shown(Row("N")->Fade));

    list->RefreshTable(false);
    // A refusal carries an empty list too, but it must not be taken for "no tournaments": the rows
    // stay as they were.
    ASSERT_TRUE(AnswerList({}, "fail", "Tournaments are closed today"));
    EXPECT_TRUE(PanelShown());
    EXPECT_EQ(PanelText(), "Tournaments are closed today");
    EXPECT_EQ(RowIds(), (std::vector<std::string>{"A", "N"}));
}

TEST_F(TournamentListTest, FeesAndPrizesKeepTheirFractions) {
    OpenList();
    ASSERT_TRUE(
        AnswerList({Entry("A", "2winner", {.fee = 12.5, .pool = 22.75, .first = 15.25, .second = 7.5})}));
    TmntListItem* row = Row("A");
    ASSERT_NE(row, nullptr);
    // The button pads a fraction to two decimals while the popup writes it as short as it can, so
    // the fee of 12.5 appears as "12.50" here and as "12.5" there.
    EXPECT_EQ(JoinLabel(row), "\u20B912.50");
    EXPECT_EQ(row->pricePool->GetText(), "22.75");
    row->OpenPrizeDistribution();
    PrizeDistribution* popup = list->distribution;
    EXPECT_EQ(popup->plr1->GetText(), "15.25");
    EXPECT_EQ(popup->plr2->GetText(), "7.5");
    EXPECT_EQ(popup->entryFee->GetText(), "12.5");
}

// ---- the countdown ----

TEST_F(TournamentListTest, CountdownTextShowsMinutesAndSecondsAndTotalMinutesPastAnHour) {
    // Minutes are not wrapped at the hour: 3725 seconds are 62 minutes and 5 seconds, "62:05".
    // Fractions are cut off and not rounded, so 59.9 gives "00:59", and negative times give zero.
    const struct {
        double seconds;
        const char* text;
    } cases[] = {{75, "01:15"}, {3725, "62:05"}, {59.9, "00:59"},
                 {0, "00:00"},  {-3, "00:00"},   {600, "10:00"}};
    for (const auto& c : cases) EXPECT_EQ(TmntListItem::CountdownText(c.seconds), c.text) << c.seconds;
}

TEST_F(TournamentListTest, ARowCountsDownAndRestsUnderTheVeilAtZero) {
    OpenList();
    ASSERT_TRUE(
        AnswerList({Entry("A", "1v1", {.startTime = 75}), Entry("H", "2winner", {.startTime = 3725})}));
    TmntListItem* row = Row("A");
    EXPECT_EQ(row->tableCloseTimer->GetText(), "01:15");
    EXPECT_EQ(Row("H")->tableCloseTimer->GetText(), "62:05");
    EXPECT_FALSE(Shown(row->Fade));
    // 75 less 1.5 leaves 73.5 seconds, and the cut-off fraction makes that "01:13".
    app->Run(1.5);
    EXPECT_EQ(row->tableCloseTimer->GetText(), "01:13");
    Root().ClearEmits();
    // past the start with the refreshes unanswered
    app->Run(74);
    // After 75.5 seconds in all the count rests at exactly zero and does not go on below it.
    EXPECT_EQ(row->totalSeconds, 0);
    // The waiting text is set on the timer although the timer itself is hidden, so the text and
    // its visibility are checked apart.
    EXPECT_EQ(row->tableCloseTimer->GetText(), TmntListItem::kPleaseWait);
    EXPECT_FALSE(Shown(row->tableCloseTimer));
    EXPECT_TRUE(Shown(row->Fade));
    // the server's next answer sets the time again
    Root().ClearEmits();
    list->RefreshTable(false);
    ASSERT_TRUE(
        AnswerList({Entry("A", "1v1", {.startTime = 20}), Entry("H", "2winner", {.startTime = 3000})}));
    EXPECT_EQ(row->tableCloseTimer->GetText(), "00:20");
    EXPECT_FALSE(Shown(row->Fade));
}

// ---- refresh ----

TEST_F(TournamentListTest, TheListRefreshesEveryFiveSecondsButNotWhileDisconnected) {
    OpenList();
    ASSERT_TRUE(AnswerList({Entry("A", "1v1")}));
    // Leaving the first tab shows that the refresh asks for the tab now shown and not for "all"
    // each time.
    Tap("TournamentList/Tabs/TwoWinners");
    Root().ClearEmits();
    app->Run(5.1);
    EXPECT_EQ(TabsAsked(), std::vector<std::string>{"2winner"});
    app->Run(5);
    EXPECT_EQ(TabsAsked(), (std::vector<std::string>{"2winner", "2winner"}));

    app->fake->DisconnectAll();
    Root().ClearEmits();
    // Twelve seconds hold two refresh rounds. The timer goes on running, as checked below, but
    // neither round may send or store a request.
    app->Run(12);
    EXPECT_TRUE(TabsAsked().empty()) << "nothing is queued for the way back";
    EXPECT_TRUE(list->IsRefreshRunning());
    app->fake->ConnectAll();
    app->Run(5.1);
    // Just one request after the connection is back: had the two offline rounds been stored, there
    // would be three.
    EXPECT_EQ(TabsAsked(), std::vector<std::string>{"2winner"});
}

TEST_F(TournamentListTest, AnAnswerForATabNoLongerShownIsOnlyCached) {
    OpenList();
    // The tab is changed while the request for "all" is still unanswered, so two requests are out
    // at once.
    Tap("TournamentList/Tabs/OneVsOne");
    ASSERT_EQ(TabsAsked(), (std::vector<std::string>{"all", "1v1"}));
    // the answer to "all" comes while "1v1" is shown
    ASSERT_TRUE(
        AnswerList({Entry("A", "1v1", {.startTime = 100}), Entry("B", "2winner", {.startTime = 100})}));
    // The answer belongs to "all", so it must not fill the "1v1" tab, where B has no place.
    EXPECT_TRUE(list->items.empty());
    ASSERT_TRUE(AnswerList({Entry("A", "1v1", {.startTime = 100})}));
    EXPECT_EQ(RowIds(), std::vector<std::string>{"A"});

    // back on "all", its cached rows show at once, their countdowns gone on meanwhile
    app->Run(10);
    Tap("TournamentList/Tabs/All");
    EXPECT_EQ(RowIds(), (std::vector<std::string>{"A", "B"}));
    // B came only with the answer for "all", which was stored while hidden. Its 100 seconds less
    // the 10 run since leave about 90, with 0.2 allowed for the frames in between.
    EXPECT_NEAR(Row("B")->totalSeconds, 90, 0.2);
    // Stored rows spare the player the loading state, although the tap still asks the server for
    // fresh ones.
    EXPECT_FALSE(list->IsLoading());
    EXPECT_EQ(TabsAsked().back(), "all");
}

// ---- joining ----

TEST_F(TournamentListTest, JoinSendsOnceUntilTheAnswerAndShowsJoined) {
    OpenList();
    ASSERT_TRUE(AnswerList({Entry("A", "1v1", {.startTime = 60})}));
    TmntListItem* row = Row("A");
    // The list holds a single row, so this path can only mean the join button of A.
    Tap("TournamentList/Tournaments/ScrollList/Content/Tournament/Join");
    ASSERT_EQ(Root().EmitsOf("JoinTournament").size(), 1u);
    EXPECT_EQ(Root().LastEmit("JoinTournament")->arg.value("tournamentId", ""), "A");
    EXPECT_FALSE(row->btnJoin->interactable);
    row->btnJoin->Click();
    // The click above is stopped by the disabled button, but this call goes round the button, so
    // JoinTournament itself has to refuse while an answer is out.
    row->JoinTournament();
    EXPECT_EQ(Root().EmitsOf("JoinTournament").size(), 1u) << "a second join could take the fee twice";

    // The answer brings the entry back with joinTable set, and this swaps the join button for the
    // one that stands for a joined tournament.
    ASSERT_TRUE(app->Answer("JoinTournament", Envelope("success", Entry("A", "1v1", {.joined = true}),
                                                       "You joined the tournament")));
    EXPECT_FALSE(Shown(row->btnJoin));
    EXPECT_TRUE(Shown(row->btnOpenTournament));
    EXPECT_FALSE(MessageShown()) << "a minute before the start needs no notice";
    // the joined button tells the player to wait here
    row->btnOpenTournament->Click();
    EXPECT_TRUE(MessageShown());
}

TEST_F(TournamentListTest, JoiningCloseToTheStartShowsTheNotice) {
    OpenList();
    ASSERT_TRUE(AnswerList({Entry("A", "1v1", {.startTime = 8})}));
    Row("A")->btnJoin->Click();
    // The entry in this answer carries the default 120 seconds, yet the notice appears, so the
    // eight seconds left on the row are what counts.
    ASSERT_TRUE(app->Answer("JoinTournament", Envelope("success", Entry("A", "1v1", {.joined = true}))));
    EXPECT_TRUE(MessageShown());
    // closing the list hides it
    list->GoHome();
    // The notice's own switch is checked, since a notice merely hidden along with the list would
    // be back when the list opens again.
    EXPECT_FALSE(list->tournamentMessage->ActiveSelf());
}

TEST_F(TournamentListTest, ARefusedOrUnansweredJoinKeepsTheJoinButton) {
    OpenList();
    ASSERT_TRUE(AnswerList({Entry("A", "1v1")}));
    TmntListItem* row = Row("A");
    row->btnJoin->Click();
    ASSERT_TRUE(
        app->Answer("JoinTournament", Envelope("fail", ordered_json::object(), "Insufficient Balance.")));
    EXPECT_EQ(PanelText(), "Insufficient Balance.");
    EXPECT_TRUE(Shown(row->btnJoin));
    // Being visible is not enough after a refusal: the button was disabled when the join went out
    // and has to be enabled again for another try.
    EXPECT_TRUE(row->btnJoin->interactable);
    Panel().GetNode().SetActive(false);

    // a silent server: the wait gives up and the button works again
    row->btnJoin->Click();
    EXPECT_FALSE(row->btnJoin->interactable);
    // One second beyond the limit makes sure that the wait has ended whatever the frame steps are.
    app->Run(qirova::AnswerWaits::kDefaultGiveUpSeconds + 1);
    EXPECT_TRUE(row->btnJoin->interactable);
    EXPECT_EQ(PanelText(), qirova::AnswerWaits::kNoAnswerText);
    EXPECT_TRUE(Shown(row->btnJoin));
}

// ---- prize popup ----

TEST_F(TournamentListTest, ThePrizePopupOfAOneWinnerTournamentShowsTwoRows) {
    OpenList();
    // The "1v1" entry has a second prize of 5 on purpose. That kind has one winner, so the popup
    // must show "0" for the second rank whatever the server sends.
    ASSERT_TRUE(AnswerList({Entry("A", "1v1", {.fee = 10, .first = 18, .second = 5}),
                            Entry("B", "2winner", {.fee = 25, .first = 60, .second = 30})}));
    PrizeDistribution* popup = list->distribution;
    const struct {
        const char* id;
        const char* title;
        const char* second;
        bool lowerRanks;
        const char* fee;
    } cases[] = {{"A", "1v1", "0", false, "10"}, {"B", "2winner", "30", true, "25"}};
    for (const auto& c : cases) {
        Row(c.id)->OpenPrizeDistribution();
        ASSERT_TRUE(MyExtension::IsShown(popup)) << c.id;
        EXPECT_EQ(popup->title->GetText(), c.title);
        EXPECT_EQ(popup->entryFee->GetText(), c.fee);
        // One side is a std::string so that the ids are compared by their text and not by the
        // addresses of two literals.
        EXPECT_EQ(popup->plr1->GetText(), c.id == std::string("A") ? "18" : "60");
        EXPECT_EQ(popup->plr2->GetText(), c.second);
        // Ranks three and four have the text "0" in both kinds; what differs is only whether their
        // rows are visible.
        EXPECT_EQ(popup->plr3->GetText(), "0");
        EXPECT_EQ(popup->plr4->GetText(), "0");
        EXPECT_TRUE(Shown(popup->player1) && Shown(popup->player2));
        EXPECT_EQ(Shown(popup->player3), c.lowerRanks) << c.id;
        EXPECT_EQ(Shown(popup->player4), c.lowerRanks) << c.id;
        // Each round closes the popup by its own button, so the next round has to open it again.
        Tap("TournamentList/PrizeDistribution/Card/Close");
        EXPECT_FALSE(MyExtension::IsShown(popup));
    }
}

TEST_F(TournamentListTest, TournamentKindsByName) {
    using qirova::TournamentType;
    EXPECT_EQ(TournamentType::GetTournamentTypeFromName("1v1").displayName, "1V1 Battle");
    EXPECT_EQ(TournamentType::GetTournamentTypeFromName("1v1").number, 1);
    EXPECT_EQ(TournamentType::GetTournamentTypeFromName("2winner").displayName, "2 Winners");
    EXPECT_EQ(TournamentType::GetTournamentTypeFromName("2winner").number, 2);
    // The lookup minds upper and lower case: "1V1" is as unknown as the empty name. An unknown
    // name gives the display name "ERROR" and the number 0, not a failure.
    EXPECT_EQ(TournamentType::GetTournamentTypeFromName("1V1").displayName, "ERROR");
    EXPECT_EQ(TournamentType::GetTournamentTypeFromName("").number, 0);

    TournamentListItemData d;
    d.createdAt = "2026-12-24T10:30:05.000Z";
    ASSERT_TRUE(d.GetTimeOfCreating());
    // The remainder after whole days is the time of day in seconds: 10:30:05 is 36000 + 1800 + 5 =
    // 37805. This holds only while the time point counts in seconds and is read as UTC.
    EXPECT_EQ(d.GetTimeOfCreating()->time_since_epoch().count() % 86400, 10 * 3600 + 30 * 60 + 5);
    // Besides empty and wordy text these are dates the calendar does not have, month 13 and the
    // 30th of February, and a wrong letter between date and time.
    for (const char* bad : {"", "yesterday", "2026-13-01", "2026-02-30", "2026-12-24X10:00"}) {
        d.createdAt = bad;
        EXPECT_FALSE(d.GetTimeOfCreating()) << bad;
    }
}

// ---- header and actions ----

TEST_F(TournamentListTest, TheHeaderShowsTheShortNameAndTheBalanceFollowsThePoll) {
    // The header shortens names by the same rule as the player card: nine letters already get
    // dots, eight do not.
    const struct {
        const char* name;
        const char* shown;
    } cases[] = {{"Rahul Sharma", "Rahul"},
                 {"Abhimanyuu", "Abhimanyu..."},
                 {"Priyadars", "Priyadars..."},
                 {"Devendra", "Devendra"}};
    for (const auto& c : cases) {
        auto user = User();
        user.username = c.name;
        SignIn(user);
        // The list is switched off before each round so that OpenList really opens it again and
        // the header is filled for the user just signed in.
        list->GetNode().SetActive(false);
        OpenList();
        EXPECT_EQ(list->playerInfo->playerName->GetText(), c.shown) << c.name;
        // The place registered for the tournament player's name has to point at this very text
        // object, not at one that merely shows the same words.
        EXPECT_EQ(Ui().places.tournamentPlayerName, list->playerInfo->playerName);
    }
    EXPECT_EQ(list->txtChips->GetText(), "250.75");
    ASSERT_TRUE(qirova::Game::Lobby::calls.tournamentChips);
    // The balance poll reaches the header through this callback, so calling it by hand stands for
    // a poll result without another sign-in.
    qirova::Game::Lobby::calls.tournamentChips(99.5);
    EXPECT_EQ(list->txtChips->GetText(), "99.50");
}

TEST_F(TournamentListTest, AddCashFollowsTheWalletSwitch) {
    eng::Node* store = Fill(Ui().storeScreen, "StoreStandIn");
    eng::Node* purchase = Fill(Ui().inAppPurchasePanel, "PurchaseStandIn");
    Ui().calls.inAppPurchaseUnavailable = nullptr;  // the stand-ins take the wallet's place
    for (bool wallet : {true, false}) {
        auto user = User();
        user.isWalletEnable = wallet;
        SignIn(user);
        // One of the two screens is still open from the round before, so both are closed first;
        // otherwise the second round would find the store active.
        store->SetActive(false);
        purchase->SetActive(false);
        OpenList();
        Tap("TournamentList/PlayerCard/AddCash");
        EXPECT_EQ(store->ActiveSelf(), wallet);
        EXPECT_EQ(purchase->ActiveSelf(), !wallet);
        EXPECT_FALSE(ListShown());
    }
}

TEST_F(TournamentListTest, TheProfileButtonAsksForTheProfileWhenThereIsOne) {
    OpenList();
    Tap("TournamentList/PlayerCard/Picture");  // no profile screen yet: only logged
    EXPECT_TRUE(ListShown());
    int asked = 0;
    Ui().calls.openProfile = [&asked] { ++asked; };
    Tap("TournamentList/PlayerCard/Picture");
    EXPECT_EQ(asked, 1);
    // The callback holds a reference to the local variable asked, so it has to be removed before
    // this test returns.
    Ui().calls.openProfile = nullptr;
}

TEST_F(TournamentListTest, OpenGameGoesToTheLocalMatchAsATournament) {
    eng::Node* local =
        Ui().LocalGameScreen
            ? &reinterpret_cast<eng::Component*>(Ui().FindSlotComponent(Ui().LocalGameScreen))->GetNode()
            : nullptr;
    ASSERT_NE(local, nullptr);
    OpenList();
    // OpenGame is called directly here, not through a tap, and has to close the list, open the
    // local match and set the game type.
    list->OpenGame();
    EXPECT_FALSE(ListShown());
    EXPECT_TRUE(local->ActiveSelf());
    EXPECT_EQ(qirova::GameStaticData::gamesType, qirova::GamesType::Tournament);
}

// ---- "tourStartTimer" ----

class TournamentStartTest : public TournamentListTest {
protected:
    qirova::GamePlayScreen* match = nullptr;

    void SetUp() override {
        TournamentListTest::SetUp();
        match = Ui().gamePlayScreen;
        ASSERT_NE(match, nullptr);
    }
    void TearDown() override {
        // The game type is a static value that outlives the app, so it is set back here and later
        // tests do not start as a tournament.
        qirova::GameStaticData::gamesType = qirova::GamesType::Player2;
        TournamentListTest::TearDown();
    }
    void StartTimer(const std::string& tableId, int timer) {
        // The countdown is sent on the root socket, which is heard whether the list or a match is
        // open; the extra frame lets the screens settle.
        Root().Broadcast("tourStartTimer",
                         {{"tableId", tableId}, {"timer", timer}, {"joiners", ordered_json::array()}});
        app->Run(1.0 / 60);
    }
    // The online match screen on a tournament's match.
    void PlayMatch(const std::string& tableId, const std::string& tournamentId) {
        ordered_json room = {{"gameStarted", true}, {"selectedGoti", "red"},
                             {"playerCount", 2},    {"tableId", tableId},
                             {"boardId", "B-1"},    {"tournamentId", tournamentId},
                             {"uniqueId", "U-1"},   {"nameSpace", "tournament"}};
        // The room goes through the app's own callback as text, the same way in which a search
        // hands over its room.
        Ui().calls.setRoomDataAndPlay(room.dump());
        // The room names the "tournament" namespace, so its socket is connected only after the
        // room is set.
        app->fake->ConnectAll();
        app->Run(1.0 / 60);
        ASSERT_TRUE(MyExtension::IsShown(match));
    }
    bool TimerShown() { return MyExtension::IsShown(Ui().TournamentTimerScreen); }
    std::size_t LeaveRooms() {
        net::FakeSocket* game = app->fake->Find("/tournament");
        // Before the first match there may be no socket for this namespace, and that counts as no
        // "LeaveRoom" sent.
        return game ? game->EmitsOf("LeaveRoom").size() : 0;
    }
};

TEST_F(TournamentStartTest, TheStartClosesTheListWithItsNoticeAndOpensTheTimer) {
    OpenList();
    // The notice is opened first so that closing the list has something to hide.
    list->ShowTournamentMessage();
    StartTimer("TR-1", 30);
    EXPECT_FALSE(ListShown());
    EXPECT_FALSE(list->tournamentMessage->ActiveSelf());
    ASSERT_TRUE(TimerShown());
    EXPECT_EQ(Ui().TournamentTimerScreen->Timer->GetText(), "30");
    // A second broadcast for the same table has to update the timer already open; the number is
    // shown as plain seconds, without minutes.
    StartTimer("TR-1", 29);
    EXPECT_EQ(Ui().TournamentTimerScreen->Timer->GetText(), "29");
}

TEST_F(TournamentStartTest, ALateCountdownNeverLeavesTheMatchOfItsOwnTableOrTournament) {
    // A countdown belongs to the running match if its tableId equals the match's table or its
    // tournament. The last case guards the comparison itself: two empty ids are equal as text but
    // must not count as a match.
    const struct {
        const char* tableId;
        const char* tournamentId;
        const char* broadcast;
        bool keeps;
    } cases[] = {
        {"TR-7", "TR-7", "TR-7", true},  // the tournament's own match
        {"T-3", "TR-7", "TR-7", true},   // named by the tournament
        {"TR-7", "", "TR-7", true},      // named by the table
        {"T-3", "TR-7", "TR-8", false},  // another tournament starts: the player goes there
        {"", "", "", false},             // an unnamed countdown matches nothing
    };
    for (const auto& c : cases) {
        const std::string what = std::string(c.tableId) + "/" + c.tournamentId + " <- " + c.broadcast;
        // All cases share one app, so the screens are closed and the recorded messages cleared;
        // otherwise a "LeaveRoom" from an earlier case would be counted again.
        app->HideAllScreens();
        if (auto* game = app->fake->Find("/tournament")) game->ClearEmits();
        // A failed ASSERT inside PlayMatch only leaves that helper, so this wrapper is needed to
        // stop the test as well.
        ASSERT_NO_FATAL_FAILURE(PlayMatch(c.tableId, c.tournamentId));
        StartTimer(c.broadcast, 3);
        // Going to another tournament sends one "LeaveRoom" and opens the timer. Staying sends
        // none and keeps the timer shut, so the player does not lose a running match.
        EXPECT_EQ(LeaveRooms(), c.keeps ? 0u : 1u) << what;
        EXPECT_EQ(TimerShown(), !c.keeps) << what;
        if (c.keeps) {
            EXPECT_TRUE(MyExtension::IsShown(match)) << what;
        }
    }
}

}  // namespace
