/*
 * Exercises the UIManager registry from outside: its single instance, the first show, the socket
 * broadcasts, the places that show the user's name and picture, and the confirmation before
 * leaving a match. The tests build the tree through ShellFixture, call Start(), then drive the
 * registry directly, through FakeSocket deliveries or by tapping nodes. Hooks push words into a
 * shared call list, so both the calls and their order can be compared. Start() resets the screens,
 * so a screen that must be open during a test is activated after it. The closing tests check the
 * stored player record and the built-in pictures.
 */
#include "engine/InputField.h"
#include "shell/GameStaticData.h"
#include "shell/MenuScreen.h"
#include "shell/MonoTemplate.h"
#include "tests/shell/ShellFixture.h"

using namespace qirova;
using shelltest::FakeSocket;
using shelltest::LogWatch;
using shelltest::ShellFixture;

namespace {

// Swaps the registry's outside effects for recorders. Derived members are destroyed before base
// members, so the socket and the call list are gone while the scene still exists.
class RegistryTest : public ShellFixture {
protected:
    FakeSocket socket;
    std::vector<std::string> calls;

    // The base SetUp runs first because it creates the registry that the hooks are attached to.
    // The hooks must be in place before Start(), which already fires onStartSession. The timer
    // hook also records its payload, so {"timer":3} becomes the entry timer {"timer":3}.
    void SetUp() override {
        ShellFixture::SetUp();
        ui->rootSocket = &socket;
        ui->onStartSession = [this] { calls.push_back("session"); };
        ui->calls.leaveRoomDoneforTournament = [this] { calls.push_back("leaveRoom"); };
        ui->calls.hideTournamentMessage = [this] { calls.push_back("hideMessage"); };
        ui->calls.setTimerforTournament = [this](const std::string& data) {
            calls.push_back("timer " + data);
        };
        ui->calls.signOutGoogle = [this] { calls.push_back("signOut"); };
    }
    // The instance is null once a test has destroyed the registry, hence the check before the
    // hooks are cleared.
    void TearDown() override {
        // the scene outlives this fixture's members: drop hooks that point at them
        if (UIManager::instance) UIManager::instance->calls = {};
        ShellFixture::TearDown();
    }

    // Reads each child's own flag, so a screen is listed even while the screen root is hidden. The
    // result follows child order, so expected lists must be written in the order ShellFixture adds
    // the screens: background first, then for example login, then the message panel.
    std::vector<eng::Node*> ShownScreens() const {
        std::vector<eng::Node*> out;
        for (auto& c : screens->Children())
            if (c->ActiveSelf()) out.push_back(c.get());
        return out;
    }
};

// Both registries exist before Start(), so they compete in the same first frame. The second one's
// hook pushes different words, which would expose a session started by the wrong registry.
TEST_F(RegistryTest, SecondRegistryDestroysItselfAndTheFirstKeepsTheInstance) {
    eng::Node* second = app->AddChild("SecondRegistry");
    auto* duplicate = second->AddComponent<UIManager>();
    duplicate->onStartSession = [this] { calls.push_back("second session"); };
    Start();
    EXPECT_EQ(UIManager::instance, ui);
    EXPECT_EQ(app->Find("SecondRegistry"), nullptr);  // destroyed at the end of the frame
    EXPECT_EQ(calls, std::vector<std::string>{"session"});
    EXPECT_EQ(MonoTemplate::GetUIManager(), ui);
    EXPECT_EQ(MonoTemplate::GetMessagePanel(), panel);
}

// The panel and home are opened beforehand and isLogOut is set, so the checks prove that the first
// show really undoes them and not merely that they began that way.
TEST_F(RegistryTest, FirstShowStartsTheSessionResetsToTheSplashAndSwitchesTheLog) {
    ui->isLogAllEnabled = false;
    ui->isLogOut = true;
    panel->GetNode().SetActive(true);
    home->GetNode().SetActive(true);
    Start();
    EXPECT_EQ(calls, std::vector<std::string>{"session"});
    EXPECT_EQ(ShownScreens(), (std::vector<eng::Node*>{background, &splash->GetNode()}));
    EXPECT_FALSE(ui->isLogOut);
    EXPECT_FALSE(platform::DebugLog::Instance().IsEnabled());
    EXPECT_FALSE(viewer->IsLogEnabled());
    // The registry has just switched the shared log off; switching it on again keeps that state
    // out of whatever runs next in the process.
    platform::DebugLog::Instance().SetEnabled(true);
    // showing the registry again does not run the start steps twice
    ui->GetNode().SetActive(false);
    ui->GetNode().SetActive(true);
    // One hide and show cycle adds a single signOut and no second session.
    EXPECT_EQ(calls, (std::vector<std::string>{"session", "signOut"}));
}

// The flag is static, so it survives from one scene to the next. Start() acts on it by showing
// home in addition to the splash, then clears it so that a later start is a plain one.
TEST_F(RegistryTest, ComingBackFromAMatchAlsoShowsHomeAndClearsTheFlag) {
    GameStaticData::commingBackFromGame = true;
    Start();
    EXPECT_TRUE(Shown(splash));
    EXPECT_TRUE(Shown(home));
    EXPECT_FALSE(GameStaticData::commingBackFromGame);
}

// The first show ends on the splash, while Reset(false) ends on the login screen. The root and the
// backdrop are hidden beforehand because Reset has to bring them back as well as close the open
// screens.
TEST_F(RegistryTest, ResetAfterSignInShowsTheLoginScreen) {
    Start();
    home->GetNode().SetActive(true);
    tournaments->GetNode().SetActive(true);
    screens->SetActive(false);
    background->SetActive(false);
    ui->Reset(false);
    EXPECT_EQ(ShownScreens(), (std::vector<eng::Node*>{background, &login->GetNode()}));
    EXPECT_TRUE(screens->ActiveSelf());
}

// The homeScreen slot is consulted on every call: null selects the setup panel, anything else
// selects home itself. Show and hide make the same choice, so changing the slot between the two
// would address a different screen.
TEST_F(RegistryTest, HomeStandInIsTheSetupPanelWhileThereIsNoHomeScreen) {
    Start();
    ui->homeScreen = nullptr;
    ui->ShowHomeScreen();
    EXPECT_TRUE(Shown(setup));
    ui->HideHomeScreen();
    EXPECT_FALSE(Shown(setup));
    ui->homeScreen = home;
    ui->ShowHomeScreen();
    EXPECT_TRUE(Shown(home));
    EXPECT_FALSE(Shown(setup));
    // empty slots are tolerated everywhere
    ui->homeScreen = nullptr;
    // With the home, setup and online match slots all empty, the calls below have nothing to act
    // on and must simply return. There is no expectation to check; a dereferenced null would end
    // the test.
    ui->localGamePlay = nullptr;
    ui->gamePlayScreen = nullptr;
    ui->ShowHomeScreen();
    ui->HideHomeScreen();
    ui->HideOnlineMatchScreen();
}

// Checks the whole chain started by one broadcast: screens closed, login and message shown, saved
// user removed, and a log line that leaves the token out.
TEST_F(RegistryTest, ForceLogoutEndsOnTheLoginScreenWithTheFixedMessage) {
    Start();
    PlayerDetails user;
    user.phno = "9876543210";
    user.name = "Asha";
    asset.SetPlayerDetails(user);
    // Proves the number was stored, so that the later check for a missing key cannot pass merely
    // because nothing was ever written.
    ASSERT_EQ(prefs.GetString("player_number"), "9876543210");
    splash->GetNode().SetActive(false);
    home->GetNode().SetActive(true);
    loader->GetNode().SetActive(true);
    ui->OnConnected(true);
    // Created before the delivery so that it is watching when the handler logs.
    LogWatch log;

    socket.Deliver("forceLogout",
                   R"(["forceLogout",{"playerId":"p1","authToken":"abcdefghijklmnopqrstuvwxyz"}])");
    scene.Frame(1.0 / 60);

    // Home and the loader were open and must be gone. The panel comes after login because it is a
    // later child of the screen root.
    EXPECT_EQ(ShownScreens(), (std::vector<eng::Node*>{background, &login->GetNode(), &panel->GetNode()}));
    EXPECT_EQ(MessageText(), "You are block by admin. Please contact to admin.");
    EXPECT_FALSE(prefs.HasKey("player_number"));
    EXPECT_FALSE(asset.SavedLoginData.has_value());
    EXPECT_TRUE(log.Contains("Force Logout Broadcast: "));
    // The token arrives inside the packet, so logging the raw packet would fail here.
    EXPECT_FALSE(log.Contains("abcdefghijklmnopqrstuvwxyz"));
    // the session's own "forceLogOut" is a different event
    EXPECT_EQ(socket.Count("forceLogOut"), 0u);
}

// FakeSocket appends every registration, so a second connect that registered again without
// removing the first would give a count of 2 and each broadcast would be handled twice.
TEST_F(RegistryTest, ConnectingRegistersTheBroadcastsOnceAndDisconnectingRemovesThem) {
    Start();
    ui->OnConnected(true);
    ui->OnConnected(true);  // a reconnection
    for (const char* e : {"tourStartTimer", "test", "maxPlayerReached", "forceLogout"})
        EXPECT_EQ(socket.Count(e), 1u) << e;
    ui->OnConnected(false);
    // Off erases the event's key, so an empty map means that none of the registrations was left
    // behind.
    EXPECT_TRUE(socket.handlers.empty());
    ui->OnConnected(true);
    EXPECT_EQ(socket.handlers.size(), 4u);
}

// A packet is an array holding the event name and then the payload. The payload may be an object
// or a string that itself contains JSON. A missing key, a number such as 42, an absent payload and
// unreadable text all give an empty message, and the panel still opens.
TEST_F(RegistryTest, MaxPlayerReachedShowsTheServersMessageOrAnEmptyOne) {
    Start();
    ui->OnConnected(true);
    struct Case {
        const char* packet;
        const char* shown;
    } cases[] = {
        {R"(["maxPlayerReached",{"message":"Table is full"}])", "Table is full"},
        {R"(["maxPlayerReached","{\"message\":\"Room closed\"}"])", "Room closed"},
        {R"(["maxPlayerReached",{"msg":"x"}])", ""},
        {R"(["maxPlayerReached",{"message":42}])", ""},
        {R"(["maxPlayerReached"])", ""},
        {"not json at all", ""},
    };
    for (const Case& c : cases) {
        panel->Hide();
        // Plants old text so that the four cases expecting an empty message pass only if the
        // handler really overwrites the label.
        panel->message->SetText("previous");
        socket.Deliver("maxPlayerReached", c.packet);
        EXPECT_TRUE(panel->IsShown()) << c.packet;
        EXPECT_EQ(MessageText(), c.shown) << c.packet;
    }
}

// The timer hook gets the payload without the event name, written out again with sorted keys:
// tableId, timer, joiners come in and joiners, tableId, timer are recorded. The room is left and
// the message hidden before the timer opens.
TEST_F(RegistryTest, TournamentStartLeavesTheMatchClosesListsAndOpensTheTimer) {
    Start();
    ui->OnConnected(true);
    onlineMatch->GetNode().SetActive(true);
    tournaments->GetNode().SetActive(true);
    profile->GetNode().SetActive(true);
    socket.Deliver("tourStartTimer", R"(["tourStartTimer",{"tableId":"t9","timer":12,"joiners":[]}])");
    EXPECT_EQ(calls, (std::vector<std::string>{"session", "leaveRoom", "hideMessage",
                                               R"(timer {"joiners":[],"tableId":"t9","timer":12})"}));
    EXPECT_FALSE(Shown(tournaments));
    EXPECT_FALSE(Shown(profile));
    EXPECT_TRUE(Shown(onlineMatch));  // the match screen leaves the room itself

    // nothing open: only the timer; "test" is handled the same way
    calls.clear();
    // The profile was already closed by the first delivery, so after these two lines no list or
    // match is open, and neither leaveRoom nor hideMessage may run.
    tournaments->GetNode().SetActive(false);
    onlineMatch->GetNode().SetActive(false);
    socket.Deliver("test", R"(["test",{"timer":3}])");
    EXPECT_EQ(calls, (std::vector<std::string>{R"(timer {"timer":3})"}));

    // a payload that is not a record changes nothing
    calls.clear();
    tournaments->GetNode().SetActive(true);
    // One packet has no payload and the next carries the number 7. Both must be dropped before a
    // hook runs or a screen closes, which is why the list is still open at the end.
    socket.Deliver("tourStartTimer", R"(["tourStartTimer"])");
    socket.Deliver("tourStartTimer", R"(["tourStartTimer",7])");
    EXPECT_TRUE(calls.empty());
    EXPECT_TRUE(Shown(tournaments));
}

// The socket lives longer than the registry here, so a late packet must not reach a destroyed
// object.
TEST_F(RegistryTest, ABroadcastAfterTheRegistryIsGoneDoesNothing) {
    Start();
    ui->OnConnected(true);
    ui->GetNode().Destroy();
    // Destruction takes effect at the end of a frame, so one has to pass before the instance is
    // checked.
    scene.Frame(1.0 / 60);
    EXPECT_EQ(UIManager::instance, nullptr);
    socket.Deliver("forceLogout", R"(["forceLogout",{}])");
    socket.Deliver("maxPlayerReached", R"(["maxPlayerReached",{"message":"x"}])");
    // The panel hangs under the screen root and not under the registry, so it still exists and can
    // be asked.
    EXPECT_FALSE(panel->IsShown());
}

// Fills the registry's picture and name places with real components, so tests can read back what a
// setter wrote to each of them.
class UserPlacesTest : public RegistryTest {
protected:
    // Kept in creation order, which the tests index by: 0 is home, 1 the profile screen, 2 the
    // tournament and 3 to 5 the search pictures.
    std::vector<eng::Image*> pictures;
    eng::Text* homeName = nullptr;
    eng::Text* tournamentName = nullptr;
    eng::InputField* editorName = nullptr;

    eng::Image* Picture(const std::string& name) {
        auto* img = screens->AddChild(name)->AddComponent<eng::Image>();
        pictures.push_back(img);
        return img;
    }
    void SetUp() override {
        RegistryTest::SetUp();
        ui->places.homePlayerPicture = Picture("HomePic");
        ui->places.profileScreenPicture = Picture("ProfilePic");
        ui->places.tournamentPlayerPicture = Picture("TourPic");
        ui->places.searchTwoPlayerPicture = Picture("Search2");
        ui->places.searchThreePlayerPicture = Picture("Search3");
        ui->places.searchFourPlayerPicture = Picture("Search4");
        homeName = screens->AddChild("HomeName")->AddComponent<eng::Text>();
        tournamentName = screens->AddChild("TourName")->AddComponent<eng::Text>();
        editorName = screens->AddChild("Editor")->AddComponent<eng::InputField>();
        ui->places.homePlayerName = homeName;
        ui->places.tournamentPlayerName = tournamentName;
        ui->places.profileEditorName = editorName;
        // the profile screen's name label does not exist in this scene
        Start();
        // Storing a blank record gives SavedLoginData a value, which the tests then read through
        // the arrow operator.
        asset.SetPlayerDetails(PlayerDetails{});
    }
};

TEST_F(UserPlacesTest, ProfilePicShowsTheAvatarInAllSixPlacesAndStoresIt) {
    ui->SetProfilePic(3);
    EXPECT_EQ(ui->ProfilePic(), 3);
    EXPECT_EQ(asset.SavedLoginData->avatar, 3);
    for (eng::Image* img : pictures)
        EXPECT_EQ(img->GetSprite(), asset.profileAvatarList.profileAvatarSprite[3]);
}

// Empty places are passed over while the others are still updated: pictures[2] keeps its null
// sprite because its slot was cleared before the call.
TEST_F(UserPlacesTest, ProfilePicSkipsMissingPlacesAndUnknownAvatars) {
    ui->places.tournamentPlayerPicture = nullptr;
    ui->places.searchFourPlayerPicture = nullptr;
    ui->SetProfilePic(1);
    EXPECT_EQ(pictures[0]->GetSprite(), asset.profileAvatarList.profileAvatarSprite[1]);
    EXPECT_EQ(pictures[2]->GetSprite(), nullptr);
    LogWatch log;
    // No avatar has index 99. The number still goes into the record, but the pictures keep avatar
    // 1 and a warning is logged.
    ui->SetProfilePic(99);
    EXPECT_EQ(asset.SavedLoginData->avatar, 99);
    EXPECT_EQ(pictures[0]->GetSprite(), asset.profileAvatarList.profileAvatarSprite[1]);
    EXPECT_FALSE(log.Warnings().empty());
}

// The slot for the profile screen's name label is empty in this fixture, so the test also covers a
// missing name place.
TEST_F(UserPlacesTest, UsernameGoesToTheRecordAndEveryNamePlace) {
    ui->SetUsername("Ravi K");
    EXPECT_EQ(ui->Username(), "Ravi K");
    EXPECT_EQ(asset.SavedLoginData->name, "Ravi K");
    EXPECT_EQ(homeName->GetText(), "Ravi K");
    EXPECT_EQ(tournamentName->GetText(), "Ravi K");
    EXPECT_EQ(editorName->GetText(), "Ravi K");
}

// The getters fall back to the default images until something is set. Setting the picture then
// reaches the same six places that the avatar uses.
TEST_F(UserPlacesTest, UploadedPictureAndBannerPropertiesReadDefaultsAndWritePlaces) {
    EXPECT_EQ(ui->uploadimageProfilePic(), asset.spDefaultImage);
    EXPECT_EQ(ui->uploadBanner(), asset.spDefaultBannerImage);
    auto picture = eng::MakeSprite(std::make_shared<eng::Texture>(2, 2));
    ui->SetUploadimageProfilePic(picture);
    for (eng::Image* img : pictures) EXPECT_EQ(img->GetSprite(), picture);
    auto* last = screens->AddChild("Last")->AddComponent<eng::Image>();
    ui->places.lastMonthBanner = last;
    ui->SetUploadBanner(picture);
    EXPECT_EQ(last->GetSprite(), picture);
}

// The message is checked after hiding as well, because text left behind would reappear the next
// time the loader opens.
TEST_F(RegistryTest, LoaderShowsInFrontWithItsMessageAndClearsItWhenHidden) {
    Start();
    home->GetNode().SetActive(true);
    ui->OpenLoader(true, "Reconnecting...");
    EXPECT_TRUE(Shown(loader));
    EXPECT_EQ(screens->Children().back().get(), &loader->GetNode());
    EXPECT_EQ(loader->Message->GetText(), "Reconnecting...");
    float before = loader->loader->GetNode().localRotation.z;
    scene.Advance(0.5);
    float turned = before - loader->loader->GetNode().localRotation.z;
    // The spinner turns towards negative z, so before minus after is the angle covered. Adding 720
    // and reducing modulo 360 removes full turns and any wrapping. At a speed of 200, half a
    // second covers 100 degrees; if z went from 0 to a wrapped 260, then -260 + 720 = 460, which
    // reduces to 100.
    EXPECT_NEAR(std::fmod(turned + 720.0f, 360.0f), std::fmod(loader->loadingSpeed * 0.5f, 360.0f), 1.0f);
    ui->OpenLoader(false, "");
    EXPECT_FALSE(Shown(loader));
    EXPECT_EQ(loader->Message->GetText(), "");
    ui->loader = nullptr;
    ui->OpenLoader(true, "");  // tolerated
}

// Sets up a running match with the menu open over it.
class MenuScreenTest : public RegistryTest {
protected:
    MenuScreen* menu = nullptr;
    void SetUp() override {
        RegistryTest::SetUp();
        menu = BuildMenuScreen(*screens);
        ui->menuScreen = menu;
        // Must come before the screens are activated, since the first show closes everything but
        // the backdrop and the splash.
        Start();
        GameStaticData::commingBackFromGame = false;
        splash->GetNode().SetActive(false);
        localMatch->GetNode().SetActive(true);
        onlineMatch->GetNode().SetActive(true);
        menu->GetNode().SetActive(true);
    }
    // Answering Yes leaves the static flag set; without this reset, the next test's first show
    // would open home as well.
    void TearDown() override {
        GameStaticData::commingBackFromGame = false;
        RegistryTest::TearDown();
    }
};

// Tapping LeaveGame changes nothing by itself; the answer on the panel decides. No closes both the
// panel and the menu, and the match stays as it was.
TEST_F(MenuScreenTest, LeavingAsksFirstAndNoOnlyClosesTheMenu) {
    ASSERT_TRUE(scene.TapNode(menu->GetNode().Find("Card/LeaveGame")));
    EXPECT_TRUE(panel->IsShown());
    EXPECT_EQ(MessageText(), "are you sure you want to leave the game");
    EXPECT_EQ(panel->title->GetText(), "Are You Sure?");
    ASSERT_TRUE(scene.TapNode(&panel->btnNo->GetNode()));
    EXPECT_FALSE(Shown(menu));
    EXPECT_FALSE(panel->IsShown());
    EXPECT_TRUE(Shown(localMatch));
    EXPECT_FALSE(GameStaticData::commingBackFromGame);
}

// Calls the menu's method directly instead of tapping its button, then answers on the panel. Both
// match screens are closed, whichever kind of match was running.
TEST_F(MenuScreenTest, YesLeavesBothMatchScreensForHome) {
    menu->LeaveTheGame();
    ASSERT_TRUE(scene.TapNode(&panel->btnYes->GetNode()));
    EXPECT_TRUE(GameStaticData::commingBackFromGame);
    EXPECT_FALSE(Shown(menu));
    EXPECT_FALSE(Shown(localMatch));
    EXPECT_FALSE(Shown(onlineMatch));
    EXPECT_TRUE(Shown(home));
    EXPECT_FALSE(panel->IsShown());
}

TEST_F(MenuScreenTest, CloseButtonHidesTheMenu) {
    ASSERT_TRUE(scene.TapNode(menu->GetNode().Find("Card/Close")));
    EXPECT_FALSE(Shown(menu));
    EXPECT_TRUE(Shown(localMatch));
}

// The asset object was built with a pointer to prefs, which is how the number gets there.
TEST_F(RegistryTest, SetPlayerDetailsStoresThePhoneNumber) {
    Start();
    PlayerDetails d;
    d.phno = "9000000001";
    d.playerId = "p42";
    asset.SetPlayerDetails(d);
    EXPECT_EQ(asset.SavedLoginData->playerId, "p42");
    EXPECT_EQ(prefs.GetString("player_number"), "9000000001");
}

// Needs no scene, since a default AssetOfGame already carries its pictures. The ASSERTs stop the
// test before a null picture is dereferenced.
TEST(AssetOfGameArt, AvatarsAreDistinctNonBlankPictures) {
    AssetOfGame asset;
    const auto& list = asset.profileAvatarList.profileAvatarSprite;
    ASSERT_GE(list.size(), 8u);
    for (size_t i = 0; i < list.size(); ++i) {
        ASSERT_TRUE(list[i] && list[i]->texture);
        const auto& px = list[i]->texture->Pixels();
        // the round picture covers the centre and leaves the corners clear
        auto at = [&](int x, int y) { return list[i]->texture->GetPixel(x, y); };
        EXPECT_EQ(at(1, 1).a, 0) << i;
        EXPECT_EQ(at(list[i]->texture->Width() / 2, list[i]->texture->Height() / 2).a, 255) << i;
        // Compares raw pixels with each earlier picture only, so each pair is checked once; eight
        // avatars give 28 comparisons.
        for (size_t j = 0; j < i; ++j) EXPECT_NE(px, list[j]->texture->Pixels()) << i << " vs " << j;
    }
    EXPECT_TRUE(asset.spDefaultImage && asset.spDefaultImage->texture);
    EXPECT_TRUE(asset.spDefaultBannerImage && asset.spDefaultBannerImage->texture);
    // Valid indexes run from 0 to size - 1. The values just outside both ends give null, not the
    // nearest avatar.
    EXPECT_EQ(asset.Avatar(-1), nullptr);
    EXPECT_EQ(asset.Avatar(int(list.size())), nullptr);
}

}  // namespace
