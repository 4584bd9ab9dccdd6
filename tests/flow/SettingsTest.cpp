// The settings screen: the two switches, the share, the pages and the logout, tapped as a player
// would on the whole app.
#include "engine/Button.h"
#include "shell/AssetOfGame.h"
#include "shell/SoundManager.h"
#include "tests/flow/FlowFixture.h"

namespace flowtest {
namespace {

// Each test stores a user with SignIn, opens the settings from the home screen with Open and then
// works them with Tap. Taps name their button by node path, so renaming or moving a node of the
// screen breaks these tests even when its handler still works.
class SettingsTest : public FlowTest {
protected:
    int googleSignOuts = 0;  // outlives the app: the registry signs out when it is destroyed

    void SetUp() override {
        FlowTest::SetUp();
        // Starts with no screen visible, so whatever a later check finds shown was opened by the
        // test itself.
        app->HideAllScreens();
    }

    // Writes the user straight into the saved details and sets the login flag, with no request to
    // the server. The wallet flag decides whether the share button shows, and the gmail flag
    // whether a logout also signs out of Google.
    void SignIn(bool wallet, bool gmail = false) {
        qirova::PlayerDetails user;
        user.playerId = "P-1";
        user.name = "Asha";
        user.phno = "9876543210";
        user.refferal_code = "ASHA2024";
        user.refer = 5;
        user.isWalletEnable = wallet;
        user.isGmailLogin = gmail;
        Ui().assetOfGame->SetPlayerDetails(user);
        app->prefs.SetInt("user_login", 1);
    }

    // Takes the same way in as the home screen does, through the openSettings hook. A failed
    // ASSERT leaves only this helper, not the test that called it, so the test's own checks still
    // run afterwards.
    void Open() {
        Ui().ShowHomeScreen();
        ASSERT_TRUE(Ui().calls.openSettings);
        Ui().calls.openSettings();
        ASSERT_TRUE(Shown(Ui().settings));
    }

    // Finds the node below the settings screen's own node and calls Click on its button directly,
    // with no touch position involved. The path is added to each failure message because one test
    // may tap several rows.
    void Tap(const std::string& path) {
        eng::Node* n = SettingsScreen().GetNode().Find(path);
        ASSERT_NE(n, nullptr) << path;
        auto* button = n->GetComponent<eng::Button>();
        ASSERT_NE(button, nullptr) << path;
        button->Click();
    }
};

TEST_F(SettingsTest, EachSwitchFlipsItsKeyAndMarkAndTwoTapsRestoreIt) {
    struct Case {
        const char* key;
        const char* row;
        // A pointer to member lets the table name the mark without a screen object. It is resolved
        // against the current settings screen once that has been opened.
        eng::Node* qirova::Settings::*mark;
    };
    const Case cases[] = {{"Sound", "Content/Switches/Sound", &qirova::Settings::SoundButton},
                          {"Vibration", "Content/Switches/Vibration", &qirova::Settings::VibrationButton}};
    SignIn(true);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        // Stored before Open so that the mark must start as shown, and the first tap must then
        // write 0.
        app->prefs.SetInt(c.key, 1);
        Open();
        eng::Node* mark = SettingsScreen().*c.mark;
        EXPECT_TRUE(mark->ActiveSelf());
        Tap(c.row);
        // The default of -1 tells a missing key from a stored 0.
        EXPECT_EQ(app->prefs.GetInt(c.key, -1), 0);
        EXPECT_FALSE(mark->ActiveSelf());
        Tap(c.row);
        EXPECT_EQ(app->prefs.GetInt(c.key, -1), 1);
        EXPECT_TRUE(mark->ActiveSelf());
    }
}

// A key that is not stored yet shows as off here, and the first tap turns it on.
TEST_F(SettingsTest, AMissingKeyShowsOffAndTheFirstTapTurnsItOn) {
    SignIn(true);
    app->prefs.DeleteKey("Sound");
    Open();
    EXPECT_FALSE(SettingsScreen().SoundButton->ActiveSelf());
    Tap("Content/Switches/Sound");
    EXPECT_EQ(app->prefs.GetInt("Sound", -1), 1);
}

// Sound back on must make the cues audible again, not leave their volumes at 0.
TEST_F(SettingsTest, SoundBackOnRestoresTheVolumes) {
    SignIn(true);
    app->prefs.SetInt("Sound", 1);
    Open();
    auto* sound = Ui().soundManager;
    Tap("Content/Switches/Sound");
    // The first tap goes from the stored 1 to off, so a volume of 0 here proves that the second
    // tap has something to restore.
    EXPECT_EQ(sound->Volume(qirova::SoundManager::TokenMove), 0.0f);
    Tap("Content/Switches/Sound");
    EXPECT_EQ(sound->Volume(qirova::SoundManager::TokenMove), 1.0f);
}

TEST_F(SettingsTest, TheShareButtonIsOnlyForWalletUsers) {
    // Going back to true at the end shows that the button is decided anew at each opening: it must
    // return after having been hidden.
    for (bool wallet : {true, false, true}) {
        SCOPED_TRACE(wallet);
        SignIn(wallet);
        Open();
        EXPECT_EQ(SettingsScreen().shareButton->ActiveInHierarchy(), wallet);
        SettingsScreen().ClosePanel();
    }
}

TEST_F(SettingsTest, ShareSendsTheInvitationAndHoldsOffTheReconnectIndicatorForTwoSeconds) {
    SignIn(true);
    Open();
    Tap("Content/ShareCard/Share");
    // The flag must be up as soon as the tap returns, before a frame has run.
    EXPECT_TRUE(Ui().isUploadImage);
    // closing the screen at once must not leave the window open
    SettingsScreen().ClosePanel();
    // One frame is run before the share is looked for in the shell.
    app->Run(1.0 / 60);
    ASSERT_EQ(app->shell.shared.size(), 1u);
    EXPECT_EQ(app->shell.shared[0].first, "Qirova");
    // The text is compared whole, with its spacing, and the code in it is the refferal_code given
    // in SignIn.
    EXPECT_EQ(app->shell.shared[0].second,
              "Dear Friend, Use My Code ASHA2024  & Get 10 Joining Bonus For Real Game Play, Download Qirova "
              "Mobile "
              "App Click On Link - http://127.0.0.1:3999/store/qirova Reffer & Earn 5% Life Time Commission "
              "On Game "
              "Played.");
    // With the frame above, about 1.82 s have passed, so the two seconds are not over. The further
    // 0.3 s makes about 2.12 s, and the flag must have dropped.
    app->Run(1.8);
    EXPECT_TRUE(Ui().isUploadImage);
    app->Run(0.3);
    EXPECT_FALSE(Ui().isUploadImage);
}

TEST_F(SettingsTest, ThePagesOpenOverOrInsteadOfTheSettings) {
    struct Case {
        const char* row;
        // An untyped pointer, because the pages belong to different screen classes and IsSlotShown
        // needs only the address.
        const void* page;
        bool settingsStay;
    };
    SignIn(true);
    const Case cases[] = {{"Content/Pages/GameRules", Ui().gameRules, true},
                          {"Content/Pages/PrivacyPolicy", Ui().policy, false},
                          {"Content/Pages/TermsAndConditions", Ui().tnc, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.row);
        // Closes the page left by the previous case, which would otherwise still be shown.
        app->HideAllScreens();
        Open();
        Tap(c.row);
        EXPECT_TRUE(Ui().IsSlotShown(c.page));
        // The game rules lie over the settings and leave both them and the home screen up. The
        // other two pages replace both.
        EXPECT_EQ(Shown(Ui().settings), c.settingsStay);
        EXPECT_EQ(Shown(Ui().homeScreen), c.settingsStay);
    }
}

TEST_F(SettingsTest, BackShowsTheHomeScreen) {
    SignIn(true);
    Open();
    Tap("TitleBar/Back");
    EXPECT_FALSE(Shown(Ui().settings));
    EXPECT_TRUE(Shown(Ui().homeScreen));
}

TEST_F(SettingsTest, LogoutForgetsTheUserReconnectsAndShowsTheLoginScreen) {
    for (bool gmail : {false, true}) {
        SCOPED_TRACE(gmail);
        // Builds a new app for each kind of login, because the logout in the first round has
        // already changed the screens, the preferences and the connection.
        TearDown();
        SetUp();
        // Reset only after the old app is gone, since its destruction can itself count as a
        // sign-out.
        googleSignOuts = 0;
        Ui().calls.signOutGoogle = [this] { ++googleSignOuts; };
        app->ConnectServer();
        SignIn(true, gmail);
        // Any picture other than 0 will do. It makes the reset to 0 after the logout visible.
        Ui().SetProfilePic(4);
        Open();
        const int connections = app->connectionsMade;
        // Kept only to compare addresses. The logout replaces the connection, so this pointer must
        // not be dereferenced after the tap.
        net::FakeConnection* old = app->fake;
        Tap("Logout");
        EXPECT_FALSE(app->prefs.HasKey("player_number"));
        EXPECT_EQ(app->prefs.GetInt("user_login", -1), 0);
        EXPECT_EQ(app->connectionsMade, connections + 1);
        EXPECT_NE(app->fake, old);
        EXPECT_TRUE(Shown(Ui().loginScreen));
        EXPECT_FALSE(Shown(Ui().settings));
        EXPECT_FALSE(Shown(Ui().homeScreen));
        EXPECT_EQ(Ui().ProfilePic(), 0);
        EXPECT_EQ(Ui().assetOfGame->SavedLoginData->name, "");
        EXPECT_EQ(googleSignOuts, gmail ? 1 : 0);
    }
}

}  // namespace
}  // namespace flowtest
