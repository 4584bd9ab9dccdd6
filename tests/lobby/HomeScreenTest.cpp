// The home screen on the whole app with a fake game server: the opening checks, the online counts
// and their refresh, the running-game answer, the wallet switch and the player actions.
#include <algorithm>
#include <functional>
#include <optional>

#include "board/LocalGamePlayPanel.h"
#include "engine/Image.h"
#include "lobby/JoinRoom.h"
#include "session/BackgroundEventManager.h"
#include "shell/Loader.h"
#include "shell/UtilityManager.h"
#include "tests/lobby/HomeFixture.h"

namespace lobbytest {
namespace {

using qirova::Game::Lobby;

// ---- opening ----

TEST_F(HomeTest, OpeningSendsTheChecksInOrderMarksTheSignInAndFillsTheCard) {
    // Starts from 0 so that the 1 found later can only come from the opening.
    app->prefs.SetInt("user_login", 0);
    Root().ClearEmits();
    OpenHome();
    // The whole list is compared, so a missing, repeated or reordered request fails.
    EXPECT_EQ(HomeRequests(), (std::vector<std::string>{"GetServerMaintenanceStatus", "updateUserSocketId",
                                                        "checkRunningGame", "onlineUserList"}));
    EXPECT_EQ(app->prefs.GetInt("user_login", -1), 1);
    // The card shows the first word of the user name, and the balance with two decimals.
    EXPECT_EQ(home->playerInfo->playerName->GetText(), "Rahul");
    EXPECT_EQ(home->txtChips->GetText(), "250.75");
    // the requests carry the signed-in player
    EXPECT_EQ(Root().LastEmit("onlineUserList")->arg["playerId"], "P-42");

    // the socket id acknowledgement only hides the loader
    Ui().OpenLoader(true, "Please wait");
    // Home is already open here, so the screen must still be there after the loader has gone.
    ASSERT_TRUE(app->Answer("updateUserSocketId", Envelope("success", {})));
    EXPECT_FALSE(qirova::MyExtension::IsShown(Ui().loader));
    EXPECT_TRUE(HomeShown());
}

// The registry keeps pointers to the name and the picture on the home card. Other code changes the
// card through them without knowing the home screen.
TEST_F(HomeTest, TheRegistryOpensTheHomeScreenAndItsPlacesShowTheUser) {
    OpenHome();
    EXPECT_TRUE(HomeShown());
    EXPECT_FALSE(qirova::MyExtension::IsShown(Ui().localGamePlay));
    EXPECT_EQ(Ui().places.homePlayerName, home->playerInfo->playerName);
    EXPECT_EQ(Ui().places.homePlayerPicture, home->playerInfo->profileImage);
    // Set through the registry and read from the card, which proves that both refer to the same
    // picture.
    Ui().SetProfilePic(2);
    EXPECT_EQ(home->playerInfo->profileImage->GetSprite(), Ui().assetOfGame->Avatar(2));
}

TEST_F(HomeTest, TheProfileLoopWritesTheBalanceIntoTheCard) {
    OpenHome();
    // Runs just past one refresh period, so that the background loop has sent its request by
    // itself.
    app->Run(qirova::BackgroundEventManager::instance->refreshSeconds + 0.1);
    ASSERT_GE(Count("Playerprofile"), 1u);
    ordered_json profile = {{"playerId", "P-42"}, {"totalBalance", 99.5}, {"win", 3}};
    ASSERT_TRUE(app->Answer("Playerprofile", Envelope("success", profile)));
    // The new balance must appear without reopening home, and 99.5 is again padded to two
    // decimals.
    EXPECT_EQ(home->txtChips->GetText(), "99.50");
}

// The server loses track of the socket when the connection is replaced, so an open home screen has
// to send its four opening requests again in the same order.
TEST_F(HomeTest, AReconnectionWhileOpenRunsTheChecksAgainAndKeepsTheScreen) {
    OpenHome();
    Root().ClearEmits();
    // Reset so that the repeated checks, and not the first opening, account for the 1 below.
    app->prefs.SetInt("user_login", 0);
    app->fake->SessionEvent("reconnect", "1");
    app->Run(1.0 / 60);
    EXPECT_TRUE(HomeShown());
    EXPECT_EQ(HomeRequests(), (std::vector<std::string>{"GetServerMaintenanceStatus", "updateUserSocketId",
                                                        "checkRunningGame", "onlineUserList"}));
    EXPECT_EQ(app->prefs.GetInt("user_login", -1), 1);

    // closed, a reconnection leaves it alone
    qirova::MyExtension::Close(home);
    Root().ClearEmits();
    app->fake->SessionEvent("reconnect", "1");
    app->Run(1.0 / 60);
    EXPECT_FALSE(HomeShown());
    // A closed home screen must not react, or every reconnection during a match would send these
    // requests too.
    EXPECT_TRUE(HomeRequests().empty());
}

TEST_F(HomeTest, TheSignInScreenIsClosedWhileHomeIsOpen) {
    eng::Node* login = nullptr;
    if (!Ui().loginScreen)
        login = Fill(Ui().loginScreen, "LoginStandIn");
    else
        login = &Ui().FindSlotComponent(Ui().loginScreen)->GetNode();
    OpenHome();
    Ui().OpenSlot(Ui().loginScreen);
    // Gives home two frames to notice the sign-in screen and close it.
    app->Run(2.0 / 60);
    EXPECT_FALSE(login->ActiveInHierarchy());
    qirova::MyExtension::Close(home);
    // The same opening with home closed must last. This shows that home did the closing above, and
    // that it stops once closed.
    Ui().OpenSlot(Ui().loginScreen);
    app->Run(2.0 / 60);
    EXPECT_TRUE(login->ActiveInHierarchy());
}

// ---- online counts ----

TEST_F(HomeTest, CountsShowAboveZeroAndARefusedOrBrokenAnswerChangesNothing) {
    // The steps run in order on one open screen, so a refused or broken answer is expected to show
    // the labels of the step before it. Zero hides a label instead of printing it: 5, 0, 7 leaves
    // the three-player label hidden.
    OpenHome();
    struct Step {
        const char* what;
        std::string packet;
        std::optional<std::string> two, three, four, all;  // nullopt: hidden
    };
    // Builds the packet as text, an array holding one envelope, so that the table can also contain
    // packets of the wrong shape.
    auto counts = [](int a, int b, int c, int t, const char* status = "success") {
        ordered_json r = {
            {"playerOnline2", a}, {"playerOnline3", b}, {"playerOnline4", c}, {"totalPlayers", t}};
        return "[" + Envelope(status, r).dump() + "]";
    };
    const Step steps[] = {
        {"first counts", counts(5, 0, 7, 12), "Players: 5", std::nullopt, "Players: 7",
         "Players Online : 12"},
        {"zeros hide, non-zero shows again", counts(0, 3, 0, 3), std::nullopt, "Players: 3", std::nullopt,
         "Players Online : 3"},
        {"refused", counts(9, 9, 9, 9, "fail"), std::nullopt, "Players: 3", std::nullopt,
         "Players Online : 3"},
        {"not an array", "{\"status\":\"success\"}", std::nullopt, "Players: 3", std::nullopt,
         "Players Online : 3"},
        {"success without result", "[{\"status\":\"success\"}]", std::nullopt, "Players: 3", std::nullopt,
         "Players Online : 3"},
        {"all back", counts(1, 2, 4, 7), "Players: 1", "Players: 2", "Players: 4", "Players Online : 7"},
        {"all zero", counts(0, 0, 0, 0), std::nullopt, std::nullopt, std::nullopt, std::nullopt},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.what);
        ASSERT_TRUE(Root().Answer("onlineUserList", s.packet));
        // The text of a hidden label is not compared, because nobody sees it and an old count may
        // remain there.
        auto check = [](eng::Text* label, const std::optional<std::string>& want) {
            EXPECT_EQ(label->GetNode().ActiveInHierarchy(), want.has_value());
            if (want) {
                EXPECT_EQ(label->GetText(), *want);
            }
        };
        check(home->twoPlayers, s.two);
        check(home->threePlayers, s.three);
        check(home->fourPlayers, s.four);
        check(home->allPlayers, s.all);
        home->RefreshTable();  // the next answer goes to this request
    }
}

// The opening sends the first request at once. The later ones fall 5 and 10 seconds after it,
// which the runs of 4.9, 0.2 and 5.0 seconds place on either side.
TEST_F(HomeTest, CountsRefreshEveryFiveSecondsWhileOpenAndStopWhenClosed) {
    OpenHome();
    ASSERT_EQ(Count("onlineUserList"), 1u);
    app->Run(4.9);
    EXPECT_EQ(Count("onlineUserList"), 1u);
    app->Run(0.2);
    EXPECT_EQ(Count("onlineUserList"), 2u);
    app->Run(5.0);
    EXPECT_EQ(Count("onlineUserList"), 3u);

    qirova::MyExtension::Close(home);
    EXPECT_FALSE(home->IsRefreshRunning());
    // Four full periods pass, so a timer that survived the closing would show up in the count.
    app->Run(20);
    EXPECT_EQ(Count("onlineUserList"), 3u);

    // every opening starts the wait over; a re-run of the checks restarts it instead of adding one
    OpenHome();
    EXPECT_EQ(Count("onlineUserList"), 4u);
    // The checks run again half way through a wait. If the old timer kept going beside the new
    // one, it would fire 2.5 seconds later, inside the 4.9 seconds that must stay silent.
    app->Run(2.5);
    home->OpeningChecks();
    EXPECT_EQ(Count("onlineUserList"), 5u);
    app->Run(4.9);
    EXPECT_EQ(Count("onlineUserList"), 5u);
    // Brings the time since the second run of the checks to 5.1 seconds, just past the restarted
    // wait.
    app->Run(0.2);
    EXPECT_EQ(Count("onlineUserList"), 6u);
}

// A refresh that falls while the connection is down is skipped, not queued to go out on its return.
TEST_F(HomeTest, CountsAreNotAskedWhileTheConnectionIsDown) {
    OpenHome();
    ASSERT_EQ(Count("onlineUserList"), 1u);
    app->fake->DisconnectAll();
    // Covers the refreshes due at 5, 10 and 15 seconds, all of which must be dropped.
    app->Run(16);
    EXPECT_EQ(Count("onlineUserList"), 1u);
    app->fake->ConnectAll();
    // One frame is enough for a queued request to leave, so a count still at 1 shows that none was
    // kept.
    app->Run(1.0 / 60);
    EXPECT_EQ(Count("onlineUserList"), 1u) << "nothing was waiting to go out";
    app->Run(5);
    EXPECT_EQ(Count("onlineUserList"), 2u);
    // Being recorded is not enough: the flag confirms that this request went out on the restored
    // connection.
    EXPECT_TRUE(Root().LastEmit("onlineUserList")->sent);
}

// ---- running game ----

ordered_json Room(bool started, const std::string& nameSpace, const std::string& boardId = "B-9") {
    // A room record as the server sends it. The nested "extra" key plays no part in the decisions,
    // so a test can use it to see whether the record is handed on whole.
    return {{"gameStarted", started}, {"selectedGoti", "green"}, {"playerCount", 3},
            {"tableId", "T-5"},       {"boardId", boardId},      {"tournamentId", "TR-1"},
            {"uniqueId", "U-77"},     {"nameSpace", nameSpace},  {"extra", {{"kept", true}}}};
}

// Covers the decision made from one checkRunningGame answer. A started room leads to a question,
// unless it is a normal game whose own board is already on screen. A private room asks even then.
// A room that has not started leads back to the search, and a refused or incomplete answer changes
// nothing.
TEST_F(HomeTest, RunningGameAnswers) {
    struct Case {
        const char* what;
        ordered_json envelope;
        std::string boardOnScreen;  // what the online match screen shows ("" none)
        std::string question;       // "" none
        bool search;                // back to the search
    };
    auto result = [](ordered_json room, const std::string& type) {
        return ordered_json{{"gamestart", std::move(room)}, {"gameType", type}};
    };
    // Starts from a complete room and removes one key, so the missing gameStarted is the sole
    // difference from the ordinary case.
    ordered_json noStartedKey = Room(true, "normal");
    noStartedKey.erase("gameStarted");
    const Case cases[] = {
        {"private room, whatever the game type",
         Envelope("success", result(Room(true, "private"), "Tournament")), "",
         "your private room is running\n would you like to play?", false},
        {"private room even when its board is on screen",
         Envelope("success", result(Room(true, "private"), "2 Player")), "B-9",
         "your private room is running\n would you like to play?", false},
        {"another game", Envelope("success", result(Room(true, "normal"), "4 Player game")), "",
         "your 4 Player game is running\n would you like to play?", false},
        {"another board on screen", Envelope("success", result(Room(true, "normal"), "2 Player")), "B-1",
         "your 2 Player is running\n would you like to play?", false},
        {"its board already on screen", Envelope("success", result(Room(true, "normal"), "2 Player")), "B-9",
         "", false},
        {"a record without gameStarted counts as started",
         Envelope("success", result(noStartedKey, "3 Player")), "",
         "your 3 Player is running\n would you like to play?", false},
        {"still searching", Envelope("success", result(Room(false, "normal3"), "3 Player")), "", "", true},
        {"refused", Envelope("fail", result(Room(false, "normal3"), "3 Player"), "No Running Game Found!"),
         "", "", false},
        {"no room record", Envelope("success", ordered_json{{"gameType", "2 Player"}}), "", "", false},
        {"room record not an object", Envelope("success", result("broken", "2 Player")), "", "", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A search answer changes the namespace and closes home, which would leak into the next
        // case. The hooks below are installed after SetUp because they belong to the new app's
        // registry, and home now points to the new screen.
        TearDown();  // a fresh app for every case
        SetUp();
        std::vector<std::string> searches;
        // Takes the place of the match screen and reports a board as visible only if it is the one
        // named in the case. An empty name means that no board is on screen.
        Ui().calls.onlineMatchShowsBoard = [&c](const std::string& board) {
            return !c.boardOnScreen.empty() && board == c.boardOnScreen;
        };
        Ui().calls.openSearch = [&searches](const std::string& table, const std::string& goti, int players) {
            searches.push_back(table + "/" + goti + "/" + std::to_string(players));
        };
        OpenHome();
        // Remembered before the answer, so that every outcome other than the search can be checked
        // for leaving the namespace alone.
        const std::string namespaceBefore = Lobby::SetSocketNamespace();
        ASSERT_TRUE(app->Answer("checkRunningGame", c.envelope));
        app->Run(1.0 / 60);
        EXPECT_EQ(PanelShown(), !c.question.empty());
        if (!c.question.empty()) {
            EXPECT_EQ(PanelText(), c.question);
        }
        if (c.search) {
            // The table, the colour and the player count come from the room record: T-5, green and
            // 3.
            EXPECT_EQ(searches, std::vector<std::string>{"T-5/green/3"});
            // The record says "normal3" without a slash. The slash is added when the namespace is
            // set.
            EXPECT_EQ(Lobby::SetSocketNamespace(), "/normal3");
            EXPECT_FALSE(HomeShown());
        } else {
            EXPECT_TRUE(searches.empty());
            EXPECT_EQ(Lobby::SetSocketNamespace(), namespaceBefore);
            EXPECT_TRUE(HomeShown());
        }
    }
}

// Yes passes the room record on as JSON text, with the parts that home itself doesn't use, and
// then closes home.
TEST_F(HomeTest, YesHandsTheWholeRoomToTheMatchScreenAndClosesHome) {
    std::vector<std::string> handed;
    Ui().calls.setRoomDataAndPlay = [&handed](const std::string& json) { handed.push_back(json); };
    OpenHome();
    ordered_json room = Room(true, "normal");
    ASSERT_TRUE(app->Answer("checkRunningGame",
                            Envelope("success", {{"gamestart", room}, {"gameType", "2 Player"}})));
    ASSERT_TRUE(PanelShown());
    Panel().btnYes->Click();
    ASSERT_EQ(handed.size(), 1u);
    // Both sides are parsed into the type that sorts its keys, so a different key order in the
    // text does not count as a difference.
    EXPECT_EQ(nlohmann::json::parse(handed[0]), nlohmann::json::parse(room.dump()));
    EXPECT_FALSE(HomeShown());
    // Accepting must not also send the request that gives up the running game.
    EXPECT_EQ(Count("leaveRunningGame"), 0u);
}

// Home must not close when nothing can take over, or the player would be left without a screen.
TEST_F(HomeTest, YesWithoutAMatchScreenKeepsHomeOpen) {
    Ui().calls.setRoomDataAndPlay = nullptr;  // a build without the online match screen
    OpenHome();
    ASSERT_TRUE(app->Answer("checkRunningGame", Envelope("success", {{"gamestart", Room(true, "normal")},
                                                                     {"gameType", "2 Player"}})));
    Panel().btnYes->Click();
    EXPECT_TRUE(HomeShown());
}

// No is the one answer that contacts the server. It sends the player's id with the five values
// that identify the room.
TEST_F(HomeTest, NoLeavesTheRunningGameWithTheRoomsIds) {
    OpenHome();
    ASSERT_TRUE(app->Answer("checkRunningGame",
                            Envelope("success", {{"gamestart", Room(true, "private")}, {"gameType", "x"}})));
    Panel().btnNo->Click();
    const auto* leave = Root().LastEmit("leaveRunningGame");
    ASSERT_NE(leave, nullptr);
    EXPECT_EQ(leave->arg["playerId"], "P-42");
    EXPECT_EQ(leave->arg["tableId"], "T-5");
    EXPECT_EQ(leave->arg["boardId"], "B-9");
    EXPECT_EQ(leave->arg["tournamentId"], "TR-1");
    EXPECT_EQ(leave->arg["uniqueId"], "U-77");
    // Sent as the room record has it, without the slash that the socket namespace gets.
    EXPECT_EQ(leave->arg["nameSpace"], "private");
    EXPECT_TRUE(HomeShown());
    // its answer is not looked at, whatever it says
    EXPECT_TRUE(app->Answer("leaveRunningGame", Envelope("fail", {}, "no")));
    // The refusal text "no" must not open the panel, which the click on No has already closed.
    EXPECT_FALSE(PanelShown());
    EXPECT_TRUE(HomeShown());
}

// The namespace is switched even though no search can open. Only the closing of home depends on
// the hook.
TEST_F(HomeTest, SearchingWithoutASearchScreenStaysHomeOnTheNamedNamespace) {
    Ui().calls.openSearch = nullptr;
    OpenHome();
    ASSERT_TRUE(app->Answer("checkRunningGame",
                            Envelope("success", {{"gamestart", Room(false, "normal4")}, {"gameType", "x"}})));
    EXPECT_EQ(Lobby::SetSocketNamespace(), "/normal4");
    EXPECT_TRUE(HomeShown());
}

// ---- wallet switch ----

TEST_F(HomeTest, TheWalletSwitchHidesTheWalletLinksAndPicksTheStore) {
    eng::Node* deposit = Fill(Ui().storeScreen, "DepositStandIn");
    eng::Node* purchase = Fill(Ui().inAppPurchasePanel, "PurchaseStandIn");
    Ui().calls.inAppPurchaseUnavailable = nullptr;  // the stand-ins take the wallet's place
    for (bool wallet : {true, false}) {
        SCOPED_TRACE(wallet ? "wallet user" : "no wallet");
        auto user = User();
        user.isWalletEnable = wallet;
        // The record has to be stored before home opens, since the opening decides which links to
        // show.
        SignIn(user);
        OpenHome();
        for (eng::Button* b : {home->btnNotice, home->btnPurchaseHistory, home->btnWithdrawHistory,
                               home->btnLeaderboard, home->btnWallet, home->btnWithdraw})
            EXPECT_EQ(b->GetNode().ActiveInHierarchy(), wallet) << b->GetNode().Name();
        // The profile button differs from the links above: without a wallet it stays visible and
        // merely stops reacting.
        EXPECT_EQ(home->btnProfile->interactable, wallet);
        for (eng::Button* b : {home->btnProfile, home->btnShare, home->btnWhatsApp, home->btnTelegram,
                               home->btnCallCustomerCare, home->btnStore})
            EXPECT_TRUE(b->GetNode().ActiveInHierarchy()) << b->GetNode().Name();
        // the links card keeps only the rows it needs: twelve links in three rows, six in two
        EXPECT_FLOAT_EQ(home->linksCard->RectSize().y,
                        (wallet ? 3 : 2) * home->linkRowHeight + 2 * home->linksPadding);

        // The same button leads to the deposit screen for a wallet user and to the purchase panel
        // for the others.
        home->btnStore->Click();
        EXPECT_EQ(deposit->ActiveInHierarchy(), wallet);
        EXPECT_EQ(purchase->ActiveInHierarchy(), !wallet);
        EXPECT_FALSE(HomeShown());
        // Both are hidden again so that the second round does not find the screen of the first
        // still open.
        deposit->SetActive(false);
        purchase->SetActive(false);
    }
}

// First shows that a click on a disabled button never reaches the hook, then that the same button
// works once the wallet is enabled.
TEST_F(HomeTest, AProfileButtonThatIsNotClickableDoesNothing) {
    int opened = 0;
    Ui().calls.openProfile = [&opened] { ++opened; };
    auto user = User();
    user.isWalletEnable = false;
    SignIn(user);
    OpenHome();
    home->btnProfile->Click();
    EXPECT_EQ(opened, 0);
    user.isWalletEnable = true;
    SignIn(user);
    // Home is already open, so storing the new record is not enough. Running the checks again
    // applies the wallet switch to the buttons.
    home->OpeningChecks();
    home->btnProfile->Click();
    EXPECT_EQ(opened, 1);
    // The profile opens over home and does not replace it.
    EXPECT_TRUE(HomeShown());
}

// ---- actions ----

TEST_F(HomeTest, LinksOpenTheAddressesOfTheSignedInRecord) {
    // The button is looked up by a function when the row runs, so the table can be built without
    // touching the screen.
    struct Case {
        const char* what;
        std::function<eng::Button*(HomeScreen&)> button;
        std::string opened;
    };
    const Case cases[] = {
        {"WhatsApp", [](HomeScreen& h) { return h.btnWhatsApp; }, "https://wa.me/911111111111"},
        {"Telegram", [](HomeScreen& h) { return h.btnTelegram; }, "https://t.me/qirova_support"},
        {"customer care", [](HomeScreen& h) { return h.btnCallCustomerCare; }, "tel://+911234567890"},
    };
    OpenHome();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Cleared before every click, so the comparison covers the address opened by this button
        // alone.
        app->shell.opened.clear();
        c.button(*home)->Click();
        EXPECT_EQ(app->shell.opened, std::vector<std::string>{c.opened});
        EXPECT_TRUE(HomeShown());
    }
    app->shell.opened.clear();
    // Reached by its path because the tap goes through the screen tree instead of a field of the
    // home screen.
    Tap("HomeScreen/Links/Grid/YouTube");
    EXPECT_EQ(app->shell.opened, std::vector<std::string>{"https://youtube.com/@qirova"});

    // a record without the links opens nothing
    auto user = User();
    user.whatsappUrl.clear();
    user.customerCareNumber.clear();
    // Home is neither reopened nor checked again here. The addresses must therefore be read from
    // the stored record at the moment of the click, and an empty one opens nothing.
    SignIn(user);
    app->shell.opened.clear();
    home->btnWhatsApp->Click();
    home->btnCallCustomerCare->Click();
    EXPECT_TRUE(app->shell.opened.empty());
}

TEST_F(HomeTest, ShareSendsTheWinningsText) {
    // A win and no win take different openings of the shared text: 250 names the amount, 0 falls
    // back to the general greeting.
    for (double win : {250.0, 0.0}) {
        SCOPED_TRACE(win);
        auto user = User();
        user.win = win;
        SignIn(user);
        OpenHome();
        app->shell.shared.clear();
        home->btnShare->Click();
        ASSERT_EQ(app->shell.shared.size(), 1u);
        const std::string& text = app->shell.shared[0].second;
        // The comparison with the text function proves that home shares its result unchanged. The
        // check of the opening words after it pins the wording, which the first comparison could
        // not notice changing.
        EXPECT_EQ(text, qirova::UtilityManager::Instance->GetNormalWinningShareText(win));
        EXPECT_EQ(text.rfind(win > 0 ? "I Win Rs. 250 On Qirova, Use My Code :-  (RAHUL42"
                                     : "Dear Friend, Use My Code :-  (RAHUL42",
                             0),
                  0u);
        EXPECT_EQ(app->shell.shared[0].first, app->settings.productName);
    }
}

// Follows each game tile to its screen. A tile that leads somewhere closes home, while an action
// that just announces something leaves it open.
TEST_F(HomeTest, GameModesLeadToTheirScreens) {
    std::vector<int> listings;
    Ui().calls.openPlayOnline = [&listings](int kind) { listings.push_back(kind); };
    const std::pair<const char*, int> online[] = {
        {"TwoPlayers", 1}, {"ThreePlayers", 2}, {"FourPlayers", 3}};  // GamesType Player2..Player4
    for (auto [tile, kind] : online) {
        SCOPED_TRACE(tile);
        OpenHome();
        // Emptied for each tile, so the expected list holds the one kind that this tap asked for.
        listings.clear();
        Tap(std::string("HomeScreen/PlayOnline/") + tile + "/Face");
        EXPECT_EQ(listings, std::vector<int>{kind});
        EXPECT_FALSE(HomeShown());
    }

    // pass and play opens the local setup in place of home
    OpenHome();
    Tap("HomeScreen/Modes/PassAndPlay/Face");
    EXPECT_TRUE(qirova::MyExtension::IsShown(Ui().localGamePlay));
    EXPECT_FALSE(HomeShown());
    // Closed by hand so that the next part starts with home alone on screen.
    qirova::MyExtension::Close(Ui().localGamePlay);

    // the private-room tile opens the join screen in place of home
    OpenHome();
    Tap("HomeScreen/Modes/PrivateRoom/Face");
    EXPECT_TRUE(qirova::MyExtension::IsShown(Ui().joinRoom));
    EXPECT_FALSE(HomeShown());
    EXPECT_FALSE(PanelShown());
    qirova::MyExtension::Close(Ui().joinRoom);

    // the home screen's own private-room and tournament actions only announce them
    for (void (qirova::HomeScreen::*action)() :
         {&qirova::HomeScreen::OpenPrivate, &qirova::HomeScreen::OpenTournament}) {
        // These actions are called directly, because the tiles of the same modes open real screens
        // and do not pass through them.
        OpenHome();
        (home->*action)();
        EXPECT_TRUE(PanelShown());
        EXPECT_EQ(PanelText(), "Coming Soon ! ");
        EXPECT_TRUE(HomeShown());
        // The panel has to be hidden between the two actions, or the second would find it already
        // showing the same text.
        Panel().Hide();
    }

    // the tournament tile opens the tournament list in place of home
    OpenHome();
    Tap("HomeScreen/Modes/Tournaments/Face");
    EXPECT_TRUE(Ui().IsSlotShown(Ui().tournamentList));
    EXPECT_FALSE(HomeShown());
    // The tile must open the list itself, without the announcement that the screen's own
    // tournament action shows.
    EXPECT_FALSE(PanelShown());
}

TEST_F(HomeTest, ActionsWhoseScreenIsMissingKeepHomeOpen) {
    // nothing of the online road, settings, wallet or standings is in this build's registry here
    Ui().calls.openPlayOnline = nullptr;
    // A hook that is empty and a slot that is null are the two ways in which a target can be
    // missing, and both occur among these five.
    Ui().calls.openSettings = nullptr;
    Ui().playWithComputer = nullptr;
    Ui().storeScreen = nullptr;     // as in a build without the deposit screen
    Ui().withdrawScreen = nullptr;  // a build without the withdrawal form
    OpenHome();
    Tap("HomeScreen/PlayOnline/TwoPlayers/Face");
    Tap("HomeScreen/Modes/WithComputer/Face");
    Tap("HomeScreen/TopBar/Settings");
    home->btnStore->Click();
    home->btnWithdraw->Click();
    // Checked once after five taps on a single opening. If any of them had closed home, it would
    // still be closed here.
    EXPECT_TRUE(HomeShown());
    EXPECT_FALSE(PanelShown());
}

// Pairs each button with the screen it should open and with what happens to home. The five popups
// leave home visible beneath them, while the computer game and the settings take its place.
TEST_F(HomeTest, PopupsOpenOverHomeAndFullScreensReplaceIt) {
    struct Case {
        const char* what;
        std::function<eng::Node*()> fill;  // the screen that should open
        std::function<void()> tap;
        bool homeStays;
    };
    int settingsCalls = 0;
    // Set when the settings case prepares its screen and read by the hook when the button is
    // tapped. Until then it is null, hence the check in the hook.
    eng::Node* settingsScreen = nullptr;
    Ui().calls.openSettings = [&] {
        ++settingsCalls;
        if (settingsScreen) settingsScreen->SetActive(true);
    };
    const Case cases[] = {
        {"withdrawal", [&] { return Fill(Ui().withdrawScreen, "WithdrawStandIn"); },
         [&] { home->btnWithdraw->Click(); }, true},
        {"purchase history", [&] { return Fill(Ui().purchaseHistory, "PurchaseHistoryStandIn"); },
         [&] { home->btnPurchaseHistory->Click(); }, true},
        {"withdrawal history", [&] { return Fill(Ui().withdrawalHistory, "WithdrawalHistoryStandIn"); },
         [&] { home->btnWithdrawHistory->Click(); }, true},
        {"leaderboard", [&] { return Fill(Ui().leaderBoard, "LeaderboardStandIn"); },
         [&] { home->btnLeaderboard->Click(); }, true},
        {"notice",
         [&] {
             return Ui().notice ? &Ui().FindSlotComponent(Ui().notice)->GetNode()
                                : Fill(Ui().notice, "NoticeStandIn");
         },
         [&] { home->btnNotice->Click(); }, true},
        {"computer", [&] { return Fill(Ui().playWithComputer, "ComputerStandIn"); },
         [&] { Tap("HomeScreen/Modes/WithComputer/Face"); }, false},
        {"settings",
         [&] {
             settingsScreen = Ui().screenRoot->AddChild("SettingsStandIn");
             settingsScreen->SetActive(false);
             return settingsScreen;
         },
         [&] { Tap("HomeScreen/TopBar/Settings"); }, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        eng::Node* screen = c.fill();
        OpenHome();
        c.tap();
        EXPECT_TRUE(screen->ActiveInHierarchy());
        EXPECT_EQ(HomeShown(), c.homeStays);
        // A popup left open would still lie over home in the next case.
        screen->SetActive(false);
    }
    // One call over the whole table means that no other button reached the settings hook.
    EXPECT_EQ(settingsCalls, 1);
}

}  // namespace
}  // namespace lobbytest
