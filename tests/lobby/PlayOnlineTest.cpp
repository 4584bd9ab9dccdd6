// The table listing on the whole app with a fake game server: opening and leaving, the pawn-count
// filter with its cache, the rows and their live counts, entering a table with its guard against a
// second seat request, the refusals, and joining without a colour.
#include <cmath>

#include "engine/Image.h"
#include "session/Lobby.h"
#include "shell/AnswerWait.h"
#include "tests/lobby/PlayOnlineFixture.h"

namespace lobbytest {
namespace {

using qirova::AnswerWaits;
using qirova::GameStaticData;
using qirova::GamesType;
using qirova::MyExtension;

// ---- opening and leaving ----

TEST_F(ListingTest, AHomeTileOpensTheListingOfItsSizeWithOnePawnAskedAndJoined) {
    OpenHome();
    // What the home screen sent while opening is dropped here, so the exact comparison of
    // ListingRequests below sees just the requests caused by the tile.
    Root().ClearEmits();
    Tap("HomeScreen/PlayOnline/ThreePlayers/Face");
    app->Run(1.0 / 60);
    EXPECT_TRUE(ListingShown());
    EXPECT_FALSE(HomeShown());
    EXPECT_EQ(GameStaticData::playerCount, 3);
    EXPECT_EQ(GameStaticData::numberGoties, 1);
    EXPECT_EQ(GameStaticData::gamesType, GamesType::QuickPlay);
    EXPECT_EQ(listing->title->GetText(), "3 Players");
    // The helper writes event, table size and pawn count in the order of sending. "3/1" is three
    // seats and one pawn, and the exact match also shows that a first opening sends no
    // LeaveTableListing.
    EXPECT_EQ(ListingRequests(), (std::vector<std::string>{"getAllTable 3/1", "JoinTableListing 3/1"}));
    const auto* ask = Root().LastEmit("getAllTable");
    EXPECT_EQ(ask->arg["playerId"], "P-42");
    EXPECT_TRUE(ListLoaderShown());
    EXPECT_FALSE(listing->emptyText->GetNode().ActiveInHierarchy());
    EXPECT_TRUE(Root().HasHandler("UpdateTableListingData"));
    EXPECT_EQ(listing->balanceText->GetText(), "250.75");

    // the namespace of the answer becomes the game namespace
    ASSERT_TRUE(AnswerTables(3, 1, {Table("T-1", 2, 10, 25)}, "success", "normal"));
    // The list loader covers the time between the request and its answer, so the first answer for
    // the shown filter has to end it.
    EXPECT_FALSE(ListLoaderShown());
    // The answer names the namespace as "normal", and this call returns it with a leading slash,
    // the form in which DirectJoinGame's test looks up the game socket.
    EXPECT_EQ(qirova::Game::Lobby::SetSocketNamespace(), "/normal");
    EXPECT_EQ(RowIds(), std::vector<std::string>{"T-1"});
}

TEST_F(ListingTest, LeavingGoesHomeLeavesTheShownFilterAndResetsToOnePawnWithoutAsking) {
    // This fills the cache for two seats and one pawn with T-1 and T-2. The end of the test relies
    // on those rows after the filter has moved on and the listing was closed.
    OpenWithTables(2);
    listing->goti3->OnClick({});
    ASSERT_TRUE(AnswerTables(2, 3, {Table("T-9", 1, 5, 9)}));
    Root().ClearEmits();

    Tap("PlayOnline/TitleBar/Back");
    app->Run(1.0 / 60);
    EXPECT_FALSE(ListingShown());
    EXPECT_TRUE(HomeShown());
    // The leave request must name the filter that was shown, 2/3, although the toggles go back to
    // one pawn. The exact match also proves that this reset sends neither getAllTable nor
    // JoinTableListing for 2/1.
    EXPECT_EQ(ListingRequests(), std::vector<std::string>{"LeaveTableListing 2/3"});
    EXPECT_FALSE(Root().HasHandler("UpdateTableListingData"));
    EXPECT_TRUE(listing->TableDataObjectList.empty());
    // RowsInScene runs one frame before counting, because destroyed rows leave the scene late. An
    // empty TableDataObjectList alone would not show that the nodes are gone.
    EXPECT_EQ(RowsInScene(), 0u);
    EXPECT_TRUE(listing->goti1->IsOn());
    EXPECT_FALSE(listing->goti3->IsOn());

    // the next opening asks for one pawn and shows what it has from before at once
    Root().ClearEmits();
    OpenListing(2);
    EXPECT_EQ(ListingRequests(), (std::vector<std::string>{"getAllTable 2/1", "JoinTableListing 2/1"}));
    // No answer has been given since the reopening, so these rows can come only from the cache.
    // With rows to show, the list loader stays off even though a request is out.
    EXPECT_EQ(RowIds(), (std::vector<std::string>{"T-1", "T-2"}));
    EXPECT_FALSE(ListLoaderShown());
}

// ---- the filter ----

TEST_F(ListingTest, ChangingThePawnCountLeavesThePreviousFilterBeforeJoiningTheNewOne) {
    OpenWithTables(1);
    Root().ClearEmits();
    listing->goti2->OnClick({});
    listing->goti4->OnClick({});
    // Neither the two-pawn nor the four-pawn request has been answered, yet the second change
    // still leaves 2/2. Leaving follows the filter that was joined, not the arrival of its tables.
    EXPECT_EQ(ListingRequests(),
              (std::vector<std::string>{"LeaveTableListing 2/1", "getAllTable 2/2", "JoinTableListing 2/2",
                                        "LeaveTableListing 2/2", "getAllTable 2/4", "JoinTableListing 2/4"}));
    EXPECT_EQ(GameStaticData::numberGoties, 4);
    // tapping the toggle that is on asks nothing
    Root().ClearEmits();
    // The call goes straight to the toggle that is already on, so the guard against a needless
    // leave and join has to sit behind OnClick.
    listing->goti4->OnClick({});
    EXPECT_TRUE(ListingRequests().empty());
}

TEST_F(ListingTest, ALateAnswerForAnEarlierFilterOnlyFillsTheCache) {
    OpenListing(2);
    // Two getAllTable requests are now out, 2/1 and then 2/2. AnswerTables answers the oldest
    // first, which is what makes the next answer a late one.
    listing->goti2->OnClick({});  // before the one-pawn answer came
    EXPECT_TRUE(ListLoaderShown());

    // the one-pawn answer arrives now: it is kept, not shown, and the wait for two pawns goes on
    ASSERT_TRUE(AnswerTables(2, 1, {Table("T-1", 4, 10, 18), Table("T-2", 0, 0, 0)}));
    EXPECT_TRUE(listing->TableDataObjectList.empty());
    // The loader belongs to the newest request. Ending it on the 2/1 answer would present an empty
    // list as the result for two pawns.
    EXPECT_TRUE(ListLoaderShown());
    EXPECT_EQ(RowsInScene(), 0u);

    ASSERT_TRUE(AnswerTables(2, 2, {Table("T-5", 1, 50, 90)}));
    EXPECT_EQ(RowIds(), std::vector<std::string>{"T-5"});
    EXPECT_FALSE(ListLoaderShown());

    // back to one pawn: the cached rows at once, then refreshed by the new answer
    listing->goti1->OnClick({});
    // Both tables come from the late answer that was not shown when it arrived, which proves that
    // it was stored under its own filter.
    EXPECT_EQ(RowIds(), (std::vector<std::string>{"T-1", "T-2"}));
    EXPECT_FALSE(ListLoaderShown());
    // The fresh answer has the last word over the cache: T-1 is missing from it, so its row goes
    // and T-2 remains.
    ASSERT_TRUE(AnswerTables(2, 1, {Table("T-2", 3, 0, 0)}));
    EXPECT_EQ(RowIds(), std::vector<std::string>{"T-2"});

    // an answer naming another filter than the one asked only fills the cache too
    listing->goti3->OnClick({});
    // The request was for two seats and three pawns, but the answer says four seats. Its table
    // must not appear under 2/3. The loader still ends, because this time no newer request is
    // waiting.
    ASSERT_TRUE(AnswerTables(4, 3, {Table("T-8", 1, 5, 9)}));
    EXPECT_TRUE(listing->TableDataObjectList.empty());
    EXPECT_FALSE(ListLoaderShown());
}

TEST_F(ListingTest, AnAnswerAfterTheListingClosedOnlyFillsTheCache) {
    OpenListing(2);
    // The request is still out when the listing closes. Its answer may not build rows in a closed
    // listing, but the next opening can use the tables at once.
    MyExtension::Close(listing);
    ASSERT_TRUE(AnswerTables(2, 1, {Table("T-3", 1, 10, 18)}));
    EXPECT_TRUE(listing->TableDataObjectList.empty());
    OpenListing(2);
    EXPECT_EQ(RowIds(), std::vector<std::string>{"T-3"});
}

// ---- the rows ----

TEST_F(ListingTest, RowTextsShowFreeZeroAndEmptyCounts) {
    // One table record with the texts its row must show, and whether the node around the player
    // count is active.
    struct Case {
        const char* what;
        ordered_json table;
        const char* entry;
        const char* prize;
        const char* players;
        bool pill;
    };
    // Whole amounts are written without decimals and others with two, so 12.5 becomes "12.50" and
    // 10 stays "10". A fee of 0 reads "Free", while a prize of 0 stays "0". A count of 0 leaves
    // the text empty and hides its pill.
    const Case cases[] = {
        {"all zero", Table("T-1", 0, 0, 0), "Free", "0", "", false},
        {"paid", Table("T-2", 7, 10, 18), "Entry \u20B910", "18", "Players : 7", true},
        {"decimals", Table("T-3", 1, 12.5, 1850.5), "Entry \u20B912.50", "1850.50", "Players : 1", true},
    };
    OpenListing(2);
    std::vector<ordered_json> tables;
    // The cases travel in a single answer and each row is then found by its id, so one row taking
    // over the texts of another would show up as well.
    for (const Case& c : cases) tables.push_back(c.table);
    ASSERT_TRUE(AnswerTables(2, 1, tables));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TableData* row = Row(c.table["_id"].get<std::string>());
        ASSERT_NE(row, nullptr);
        EXPECT_EQ(row->entryFees->GetText(), c.entry);
        EXPECT_EQ(row->winAmount->GetText(), c.prize);
        EXPECT_EQ(row->onlinePlayers->GetText(), c.players);
        EXPECT_EQ(row->onlinePlayersPill->ActiveInHierarchy(), c.pill);
        EXPECT_TRUE(row->JoinButton->interactable);
    }

    // a broadcast count is shown, 0 too; an unknown table, a bad count or a broken packet changes nothing
    Root().Broadcast("UpdateTableListingData", {{"tableId", "T-1"}, {"onlinePlayer", 5}});
    EXPECT_EQ(Row("T-1")->onlinePlayers->GetText(), "Players : 5");
    // T-1 came with a count of 0 and its pill hidden, so a live count has to switch the pill on as
    // well as set the text.
    EXPECT_TRUE(Row("T-1")->onlinePlayersPill->ActiveInHierarchy());
    Root().Broadcast("UpdateTableListingData", {{"tableId", "T-2"}, {"onlinePlayer", 0}});
    // A 0 in a broadcast is written out, unlike a 0 in the listing answer, which leaves the text
    // empty.
    EXPECT_EQ(Row("T-2")->onlinePlayers->GetText(), "Players : 0");
    Root().Broadcast("UpdateTableListingData", {{"tableId", "T-404"}, {"onlinePlayer", 9}});
    Root().Broadcast("UpdateTableListingData", {{"tableId", "T-3"}, {"onlinePlayer", -4}});
    // The payload here is an array where an object with tableId and onlinePlayer is expected. The
    // handler has to survive it and leave the rows as they were.
    Root().BroadcastRaw("UpdateTableListingData", "[\"UpdateTableListingData\",[1,2]]");
    EXPECT_EQ(Row("T-3")->onlinePlayers->GetText(), "Players : 1");
    EXPECT_EQ(RowIds(), (std::vector<std::string>{"T-1", "T-2", "T-3"}));
}

TEST_F(ListingTest, AnswersRefreshKeptRowsAppendNewOnesAndRemoveVanishedOnes) {
    OpenWithTables(3);
    listing->CallTableListEvent();  // the cached rows at once, then the answer
    // The pointer is taken after CallTableListEvent has put up the cached rows. The comparison
    // below therefore tests what the answer does to a row, not what the request does.
    TableData* kept = Row("T-3");
    ASSERT_TRUE(
        AnswerTables(2, 1, {Table("T-3", 9, 30, 54), Table("T-4", 1, 5, 9), Table("T-1", 0, 10, 18)}));
    // The answer lists T-3, T-4, T-1, but kept rows hold their places and new ones go to the end.
    // From T-1, T-2, T-3 the vanished T-2 is removed and T-4 is appended.
    EXPECT_EQ(RowIds(), (std::vector<std::string>{"T-1", "T-3", "T-4"}));
    EXPECT_EQ(Row("T-3"), kept) << "a row of a table still there is refreshed in place";
    EXPECT_EQ(kept->onlinePlayers->GetText(), "Players : 9");
    EXPECT_EQ(Row("T-1")->onlinePlayers->GetText(), "");
    EXPECT_EQ(RowsInScene(), 3u);

    // An empty success and a refusal must end alike: rows removed, empty text shown, no message.
    // Each pass finishes with T-1 listed, so the next one starts with a row to remove.
    for (const char* status : {"success", "fail"}) {
        SCOPED_TRACE(status);
        listing->CallTableListEvent();
        ASSERT_FALSE(listing->TableDataObjectList.empty());
        ASSERT_TRUE(AnswerTables(2, 1, {}, status));
        EXPECT_TRUE(listing->TableDataObjectList.empty());
        EXPECT_EQ(RowsInScene(), 0u);
        EXPECT_TRUE(listing->emptyText->GetNode().ActiveInHierarchy());
        EXPECT_FALSE(PanelShown()) << "an empty or refused listing shows no message";
        // A listing that has gone empty must recover: the next answer with a table brings the row
        // back and hides the empty text.
        listing->CallTableListEvent();
        ASSERT_TRUE(AnswerTables(2, 1, {Table("T-1", 0, 10, 18)}));
        EXPECT_EQ(RowIds(), std::vector<std::string>{"T-1"});
        EXPECT_FALSE(listing->emptyText->GetNode().ActiveInHierarchy());
    }
}

TEST_F(ListingTest, BadTableRecordsAreSkippedAndTheRestIsShown) {
    OpenListing(2);
    ordered_json noId = Table("", 1, 10, 18);
    // The same id again with other amounts. The first record wins, so T-1 keeps its fee of 10
    // rather than 99.
    ordered_json repeated = Table("T-1", 5, 99, 99);
    ordered_json negativeFee = Table("T-3", 1, -10, 18);
    ordered_json negativePrize = Table("T-4", 1, 10, -18);
    ordered_json negativeCount = Table("T-5", -3, 10, 18);
    ordered_json wrongType = Table("T-6", 1, 10, 18);
    wrongType["entryFee"] = "ten";  // read as 0: a free table
    ASSERT_TRUE(AnswerTables(2, 1,
                             {Table("T-1", 2, 10, 18), noId, repeated, negativeFee, negativePrize,
                              negativeCount, "not a table", wrongType, Table("T-7", 1, 1, 1)}));
    // Nine records leave four rows. A missing id, a repeated id, a negative fee, a negative prize
    // and a plain string each cost the record its row. A negative count or an unreadable fee does
    // not.
    EXPECT_EQ(RowIds(), (std::vector<std::string>{"T-1", "T-5", "T-6", "T-7"}));
    EXPECT_EQ(Row("T-1")->entryFees->GetText(), "Entry \u20B910");
    // The count of -3 is treated like 0, so the row stays and its count text is empty.
    EXPECT_EQ(Row("T-5")->onlinePlayers->GetText(), "");
    EXPECT_EQ(Row("T-6")->entryFees->GetText(), "Free");
}

TEST_F(ListingTest, AHugeAnswerIsCutToTheRowLimit) {
    OpenListing(2);
    std::vector<ordered_json> tables;
    // Each id is different, so the skipping of repeated ids cannot explain the cut. With 40 tables
    // too many, only the limit itself brings the list down to kMaxTables.
    for (std::size_t i = 0; i < PlayOnline::kMaxTables + 40; ++i)
        tables.push_back(Table("T-" + std::to_string(i), 1, 1, 2));
    ASSERT_TRUE(AnswerTables(2, 1, tables));
    EXPECT_EQ(listing->TableDataObjectList.size(), PlayOnline::kMaxTables);
}

// ---- entering a table ----

TEST_F(ListingTest, TheJoinButtonRestsThreeSecondsAndWhileTheSeatRequestIsOut) {
    OpenWithTables(2);
    TableData* row = Row("T-1");
    row->JoinButton->Click();
    const auto* enter = Root().LastEmit("enterRoom");
    ASSERT_NE(enter, nullptr);
    EXPECT_EQ(enter->arg["tableId"], "T-1");
    EXPECT_EQ(enter->arg["playerId"], "P-42");
    EXPECT_EQ(enter->arg["deviceId"], "DEVICE-TEST");
    EXPECT_EQ(enter->arg["osName"], "android");
    EXPECT_TRUE(LoaderShown());
    EXPECT_FALSE(row->JoinButton->interactable);
    // The block covers the whole listing, not just the tapped row, because a second request could
    // take a seat at another table before the first answer is known.
    EXPECT_FALSE(Row("T-2")->JoinButton->interactable) << "one seat request at a time";

    // taps and a refresh of the rows while the request is out change nothing
    row->JoinButton->interactable = true;  // even a tap that got through
    row->JoinButton->Click();
    // OnOpenGame is called directly as well, passing by the button. The count of one enterRoom
    // shows that the guard lies in the request path and does not depend on a disabled button.
    row->OnOpenGame();
    Row("T-2")->OnOpenGame();
    EXPECT_EQ(Count("enterRoom"), 1u);
    listing->CallTableListEvent();  // the rows are made anew
    ASSERT_TRUE(AnswerTables(2, 1, {Table("T-1", 3, 10, 18), Table("T-2", 3, 20, 36)}));
    // The row has to be looked up again, since the pointer from before the refresh may belong to a
    // row that no longer exists.
    row = Row("T-1");
    EXPECT_FALSE(row->JoinButton->interactable);
    // This passes the three seconds of rest. The buttons stay off for the other reason alone, the
    // seat request without an answer.
    app->Run(3.1);
    EXPECT_FALSE(row->JoinButton->interactable) << "the answer is still out";
    EXPECT_FALSE(Row("T-2")->JoinButton->interactable);

    // a refusal ends the request, shown by the row of that table; the buttons work again
    ASSERT_TRUE(app->Answer("enterRoom", Envelope("fail", {}, "Table is full")));
    EXPECT_FALSE(LoaderShown());
    EXPECT_EQ(PanelText(), "Table is full");
    EXPECT_TRUE(Row("T-2")->JoinButton->interactable);
    EXPECT_TRUE(row->JoinButton->interactable);  // its three seconds are over
    Panel().Hide();

    row->JoinButton->Click();
    // The refusal comes at once, so now the rest alone holds the button. It counts from the tap:
    // still off after 2.9 seconds, on again at 3.1.
    ASSERT_TRUE(app->Answer("enterRoom", Envelope("fail", {}, "Table is full")));
    EXPECT_FALSE(row->JoinButton->interactable);
    app->Run(2.9);
    EXPECT_FALSE(row->JoinButton->interactable);
    row->JoinButton->Click();
    // The tap at 2.9 seconds sent nothing. The two requests are the first one and the one made
    // after the first refusal.
    EXPECT_EQ(Count("enterRoom"), 2u);
    app->Run(0.2);
    EXPECT_TRUE(row->JoinButton->interactable);
}

TEST_F(ListingTest, ASilentServerIsToldAndNoSecondSeatIsAskedUntilTheFirstAnswerEnds) {
    OpenWithTables(2);
    Row("T-1")->JoinButton->Click();
    // Giving up ends the loader and tells the player, but it does not end the request. The server
    // may still grant the seat, so the other rows stay blocked until an answer or a failure comes.
    app->Run(AnswerWaits::kDefaultGiveUpSeconds + 0.1);
    EXPECT_FALSE(LoaderShown());
    ASSERT_TRUE(PanelShown());
    EXPECT_EQ(PanelText(), AnswerWaits::kNoAnswerText);
    EXPECT_FALSE(Row("T-1")->JoinButton->interactable) << "the first request may still take the fee";
    EXPECT_FALSE(Row("T-2")->JoinButton->interactable);
    Panel().Hide();

    // the late answer is applied as any answer
    ASSERT_TRUE(app->Answer("enterRoom", Envelope("success", Seat({}, {"yellow", "blue"}, {0, 1}))));
    EXPECT_TRUE(SelectorShown());
    // The late answer, not the timeout, clears the outstanding request, and that frees the other
    // rows.
    EXPECT_TRUE(Row("T-2")->JoinButton->interactable);
}

TEST_F(ListingTest, ALostRequestEndsTheWaitWithAMessageAndTheButtonsWorkAgain) {
    OpenWithTables(2);
    Row("T-1")->JoinButton->Click();
    // A lost connection counts as the end of the request, unlike mere silence. T-2 therefore works
    // at once, while T-1 still has to finish its three seconds.
    ASSERT_GE(Root().FailPending(net::AckFailure::ConnectionLost), 1u);
    EXPECT_FALSE(LoaderShown());
    EXPECT_EQ(PanelText(), AnswerWaits::kNoConnectionText);
    EXPECT_TRUE(Row("T-2")->JoinButton->interactable);
    app->Run(3.1);
    EXPECT_TRUE(Row("T-1")->JoinButton->interactable);
    EXPECT_FALSE(SelectorShown());
}

TEST_F(ListingTest, AGrantedSeatOpensTheSelectorWithOnlyTheFreeColoursClickable) {
    OpenWithTables(1);
    // The taken names hold an unknown colour and a repeat, and the free ids hold 7, which is
    // outside 0 to 3, and a second 0. Blue is index 1, so the taken list becomes {1}, and the
    // usable free ids are 0 and 2.
    EnterTable("T-1", Envelope("success", Seat({"blue", "purple", "blue"}, {"yellow", "red"}, {0, 2, 7, 0})));
    EXPECT_FALSE(LoaderShown());
    EXPECT_EQ(Ui().assetOfGame->uniqueId, "U-77");
    EXPECT_EQ(Row("T-1")->selectedColors, std::vector<int>{1}) << "unknown and repeated names skipped";
    ASSERT_TRUE(SelectorShown());
    EXPECT_EQ(Selector()->tableId, "T-1");
    EXPECT_EQ(Selector()->selectData.TableId, "T-1");
    // Being granted a seat chooses no colour yet; -1 stands for no choice.
    EXPECT_EQ(Selector()->colorIndex, -1);
    // Clickable follows the free ids and selected follows the taken names. Index 3 is in neither
    // list, so it is neither clickable nor selected: a colour not reported as taken is not assumed
    // to be free.
    const bool clickable[] = {true, false, true, false};
    const bool selected[] = {false, true, false, false};
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(Selector()->IsClickable(i), clickable[i]);
        EXPECT_EQ(Selector()->IsSelected(i), selected[i]);
        EXPECT_EQ(Selector()->btnColorSelector[i]->GetNode().GetComponent<eng::Image>()->GetSprite(),
                  listing->colorsOfPlayers[i].colorSprite);
    }
}

TEST_F(ListingTest, RefusedSeatsShowTheDepositPopupOnlyForInsufficientBalanceWithAWallet) {
    struct Case {
        const char* what;
        bool wallet;
        std::string message;
        bool popup;
    };
    // The popup needs both the wallet and the exact message. The third text differs only in a
    // small b and the missing full stop, and it already falls back to the ordinary message panel.
    const Case cases[] = {
        {"wallet and the exact text", true, "Insufficient Balance.", true},
        {"no wallet", false, "Insufficient Balance.", false},
        {"another text", true, "Insufficient balance", false},
        {"another refusal", true, "You already have a game running", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto user = User();
        user.isWalletEnable = c.wallet;
        SignIn(user);
        OpenWithTables(1);
        EnterTable("T-1", Envelope("fail", {}, c.message));
        EXPECT_EQ(PopupShown(), c.popup);
        // Exactly one of the two is shown for a refusal, so the popup replaces the message instead
        // of lying over it.
        EXPECT_EQ(PanelShown(), !c.popup);
        if (!c.popup) {
            EXPECT_EQ(PanelText(), c.message);
        }
        EXPECT_FALSE(SelectorShown());
        // The passes share one app, so the panel and the listing are closed here to keep what one
        // case shows out of the checks of the next.
        Panel().Hide();
        MyExtension::Close(listing);
    }
}

TEST_F(ListingTest, TheInsufficientBalancePopupOpensTheDepositScreenOrJustCloses) {
    OpenWithTables(1);
    EnterTable("T-1", Envelope("fail", {}, "Insufficient Balance."));
    ASSERT_TRUE(PopupShown());
    Tap("PlayOnline/InsufficientBalancePopup/Card/Buttons/NotNow");
    EXPECT_FALSE(PopupShown());
    EXPECT_TRUE(ListingShown());

    // no deposit screen: the popup closes and the player stays on the listing
    Ui().storeScreen = nullptr;
    MyExtension::Open(listing->insufficientBalancePopup);
    Tap("PlayOnline/InsufficientBalancePopup/Card/Buttons/AddCash");
    EXPECT_FALSE(PopupShown());
    EXPECT_TRUE(ListingShown());

    eng::Node* store = Fill(Ui().storeScreen, "StoreStandIn");
    MyExtension::Open(listing->insufficientBalancePopup);
    Tap("PlayOnline/InsufficientBalancePopup/Card/Buttons/AddCash");
    EXPECT_FALSE(PopupShown());
    EXPECT_TRUE(store->ActiveInHierarchy());
    Ui().storeScreen = nullptr;

    // each opening of the listing starts without the popup
    MyExtension::Open(listing->insufficientBalancePopup);
    MyExtension::Close(listing);
    OpenListing(2);
    EXPECT_FALSE(PopupShown());
}

TEST_F(ListingTest, ASeatGrantedAfterItsRowWasGoneIsGivenBack) {
    OpenWithTables(2);
    Row("T-2")->JoinButton->Click();
    MyExtension::Close(listing);  // e.g. left after the wait was given up
    app->Run(1.0 / 60);
    // The seat is granted, but no row is left to open the selector for it. The listing itself has
    // to send exitroom with the table id of the request, or the player would keep a seat at a
    // table not on screen.
    ASSERT_TRUE(app->Answer("enterRoom", Envelope("success", Seat({}, {"red"}, {2}))));
    EXPECT_FALSE(SelectorShown());
    const auto* exit = Root().LastEmit("exitroom");
    ASSERT_NE(exit, nullptr);
    EXPECT_EQ(exit->arg["tableId"], "T-2");
    // The request must count as finished even without its row, otherwise the rows of the next
    // opening would stay blocked.
    EXPECT_FALSE(listing->EnterRoomOutstanding());
}

// ---- the colour through the row ----

TEST_F(ListingTest, AColourChosenThroughTheRowIsSentAndItsAnswerRebuildsTheTakenColours) {
    OpenWithTables(1);
    EnterTable("T-1", Envelope("success", Seat({}, {"yellow", "blue", "red", "green"}, {0, 1, 2, 3})));
    TableData* row = Row("T-1");
    // The colour goes in as an index and leaves as a name: 2 is sent as "red", in the order
    // yellow, blue, red, green that starts at 0.
    row->SetPlayerColor(2);
    EXPECT_EQ(listing->playerSelectedColor, 2);
    EXPECT_EQ(listing->playersColors, std::vector<int>{2});
    EXPECT_EQ(listing->playerColor->GetSprite(), listing->colorsOfPlayers[2].colorSprite);
    const auto* pick = Root().LastEmit("userSelectGoti");
    ASSERT_NE(pick, nullptr);
    EXPECT_EQ(pick->arg["tableId"], "T-1");
    EXPECT_EQ(pick->arg["userSelectGoti"], "red");
    EXPECT_EQ(pick->arg["playerId"], "P-42");
    EXPECT_TRUE(LoaderShown());

    ASSERT_TRUE(app->Answer("userSelectGoti", Envelope("fail", {}, "This colour is already taken")));
    EXPECT_FALSE(LoaderShown());
    EXPECT_EQ(PanelText(), "This colour is already taken");
    Panel().Hide();

    // success while the selector is closed opens it again with the free colours it knew
    MyExtension::Close(Selector());
    row->SetPlayerColor(3);
    // The taken colours are rebuilt from the players in their order: green gives 3, the unknown
    // pink is skipped and yellow gives 0, hence {3, 0}. The pink player still counts among the
    // three stored players.
    ordered_json players = ordered_json::array({{{"timer", 0},
                                                 {"selectedGoti", "green"},
                                                 {"socketId", ""},
                                                 {"playerId", "P-42"},
                                                 {"userSelectTableId", "T-1"}},
                                                {{"timer", 0},
                                                 {"selectedGoti", "pink"},
                                                 {"socketId", ""},
                                                 {"playerId", "P-7"},
                                                 {"userSelectTableId", "T-1"}},
                                                {{"timer", 0},
                                                 {"selectedGoti", "yellow"},
                                                 {"socketId", ""},
                                                 {"playerId", "P-8"},
                                                 {"userSelectTableId", "T-1"}}});
    ASSERT_TRUE(
        app->Answer("userSelectGoti",
                    Envelope("success", {{"TableId", "T-1"}, {"uniqueId", "U-77"}, {"players", players}})));
    EXPECT_EQ(row->selectedColors, (std::vector<int>{3, 0}));
    EXPECT_EQ(row->selectData.players.size(), 3u);
    ASSERT_TRUE(SelectorShown());
    EXPECT_TRUE(Selector()->IsSelected(3));
    EXPECT_TRUE(Selector()->IsSelected(0));
    // This answer carries no free colours, so blue is clickable only because the row kept the free
    // ids from the enterRoom answer.
    EXPECT_TRUE(Selector()->IsClickable(1));

    // out-of-range colours go nowhere
    const std::size_t sent = Count("userSelectGoti");
    // The values 4 and -1 lie just outside the range 0 to 3. Nothing is sent for them, and the
    // earlier choice of 3 stays as it was.
    row->SetPlayerColor(4);
    row->SetPlayerColor(-1);
    listing->SelectColor(9);
    EXPECT_EQ(Count("userSelectGoti"), sent);
    EXPECT_EQ(listing->playerSelectedColor, 3);
}

TEST_F(ListingTest, TheSelectedColorPropertyReplacesThePreviousChoice) {
    OpenWithTables(1);
    TableData* row = Row("T-1");
    // A taken colour is already in the list, but SelectedColor reports the row's own choice, which
    // is still -1.
    row->selectedColors = {1};
    EXPECT_EQ(row->SelectedColor(), -1);
    row->SetSelectedColor(2);
    EXPECT_EQ(row->selectedColors, (std::vector<int>{1, 2}));
    // Only the row's own entry is exchanged: 2 gives way to 3, and the 1 that was there before
    // stays. The 7 below is out of range and changes neither the list nor the choice.
    row->SetSelectedColor(3);
    EXPECT_EQ(row->selectedColors, (std::vector<int>{1, 3}));
    row->SetSelectedColor(7);
    EXPECT_EQ(row->selectedColors, (std::vector<int>{1, 3}));
    EXPECT_EQ(row->SelectedColor(), 3);
}

// ---- joining without a colour ----

TEST_F(ListingTest, DirectJoinWaitsForTheStartOnSuccessAndStaysOtherwise) {
    std::vector<std::string> waits;
    // The call that opens the waiting screen is replaced by a recorder, so the test can check both
    // that it happens and with which text.
    Ui().calls.openWaitForGame = [&waits](const std::string& text) { waits.push_back(text); };
    OpenWithTables(1);  // names the game namespace "normal"
    app->fake->ConnectAll();
    // JoinRoom is sent on the game's own socket and not on the root one used by the listing. That
    // is why a listing answer must have named the namespace, and the sockets must be connected,
    // before this lookup.
    net::FakeSocket* game = app->fake->Find("/normal");
    ASSERT_NE(game, nullptr);

    listing->DirectJoinGame("T-1");
    listing->DirectJoinGame("T-1");  // one at a time
    ASSERT_EQ(game->EmitsOf("JoinRoom").size(), 1u);
    EXPECT_EQ(game->LastEmit("JoinRoom")->arg["tableId"], "T-1");
    EXPECT_EQ(game->LastEmit("JoinRoom")->arg["userSelectGoti"], "");
    // This socket is answered with the raw text of the argument list, so the envelope is wrapped
    // in an array by hand.
    ASSERT_TRUE(game->Answer("JoinRoom", "[" + Envelope("fail", {}, "Table is full").dump() + "]"));
    EXPECT_TRUE(ListingShown());
    EXPECT_TRUE(waits.empty());

    // The refusal has released the guard that swallowed the second call above, so the same table
    // can be tried again.
    listing->DirectJoinGame("T-1");
    ASSERT_TRUE(game->Answer("JoinRoom", "[" + Envelope("success", {}).dump() + "]"));
    EXPECT_EQ(waits, std::vector<std::string>{"Game will join Soon"});
    // The listing closes only on success; after the refusal it stayed open and no wait was
    // started.
    EXPECT_FALSE(ListingShown());
}

}  // namespace
}  // namespace lobbytest
