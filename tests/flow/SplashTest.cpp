// The splash: the 2.5 s wait, the automatic sign-in request, the four kinds of answer and the
// post-sign-in sequence, on the whole app with a fake game server.
#include <nlohmann/json.hpp>

#include "engine/Button.h"
#include "shell/AnswerWait.h"
#include "shell/AssetOfGame.h"
#include "tests/flow/FlowFixture.h"

namespace flowtest {
namespace {

using nlohmann::ordered_json;

// Builds the user part of a successful answer. Later checks look for its values again: avatar 3 as
// the profile picture, 125.5 as the home chips and "Welcome back" as the notice. An empty promos
// list means that the sequence has no pictures to wait for.
ordered_json User(const std::string& profilePic, std::vector<std::string> promos = {}) {
    return {{"playerId", "P-1"},     {"name", "Asha"},
            {"phno", "9876543210"},  {"profilePic", profilePic},
            {"avatar", 3},           {"totalBalance", 125.5},
            {"IscheatEnable", true}, {"noticeText", "Welcome back"},
            {"promoImages", promos}, {"loginToken", "secret-login-token"}};
}

// Wraps a result the way the server answers. Failure, maintenance and update answers leave the
// result as an empty object.
ordered_json Envelope(const std::string& status, const std::string& message,
                      ordered_json result = ordered_json::object()) {
    return {{"status", status}, {"message", message}, {"result", result}};
}

// Replaces the promotion, notice and panel hooks with recorders, so the tests can check the order
// of the sequence without those screens. The usual path is RequestSent, which ends with one
// sign-in request waiting, followed by app->Answer or a failure for that request.
class SplashTest : public FlowTest {
protected:
    std::vector<std::string> steps;  // what the post-sign-in sequence did, in order
    // Read afresh at each call of isAllImagesDownloaded, so a test can let the pictures arrive in
    // the middle of a run.
    bool imagesReady = false;

    // The base SetUp must come first, because the hooks belong to the app it creates. A test that
    // rebuilds the app through SetUp gets them installed again.
    void SetUp() override {
        FlowTest::SetUp();
        auto& calls = Ui().calls;
        calls.downloadPromoImages = [this](const std::vector<std::string>& images) {
            steps.push_back("download " + std::to_string(images.size()));
        };
        calls.isAllImagesDownloaded = [this] { return imagesReady; };
        calls.openNotice = [this](const std::string& text) {
            // The prefix records whether the home screen was already visible when the notice was
            // opened. "home, notice Hello" therefore proves the order of the two steps.
            steps.push_back(std::string(Shown(Ui().homeScreen) ? "home, " : "") + "notice " + text);
        };
        calls.openPromoPanel = [this] { steps.push_back("promo panel"); };
    }

    // Signs in from the stored number and leaves the request waiting for its answer.
    void RequestSent() {
        // Both the login flag and the number have to be stored before the wait ends, or the login
        // screen opens instead of a request being sent.
        SignedInBefore("9876543210");
        app->ConnectServer();
        app->Run(SplashScreenDelay());
        ASSERT_EQ(EmitCount("checkMobileNumberSocket"), 1u);
    }
    // Runs 0.05 s past the wait, 2.55 s for a wait of 2.5 s, so that the timer has surely fired.
    static double SplashScreenDelay() { return qirova::SplashScreen::kLoginDelaySeconds + 0.05; }
};

// Without a remembered user and number the login screen opens after the wait; nothing is sent.
TEST_F(SplashTest, WithoutAStoredSignInTheLoginScreenOpensAfterTheWait) {
    struct Case {
        const char* name;
        std::function<void(platform::PreferenceStore&)> prefs;
    };
    // Each case lacks a part of what the automatic sign-in needs: the login flag, the number, or a
    // number of full length. A stored number alone is not enough when the flag is 0.
    const std::vector<Case> cases = {
        {"first start", [](auto&) {}},
        {"signed in, no number", [](auto& p) { p.SetInt("user_login", 1); }},
        {"logged out, number kept",
         [](auto& p) {
             p.SetInt("user_login", 0);
             p.SetString("player_number", "9876543210");
         }},
        {"number too short",
         [](auto& p) {
             p.SetInt("user_login", 1);
             p.SetString("player_number", "98765");
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new app puts the splash at the start of its wait again. Without this, the second case
        // would begin on the login screen left by the first.
        TearDown();
        SetUp();
        c.prefs(app->prefs);
        app->ConnectServer();
        // Checks just before and just after the limit: at 2.4 s the splash must still be up, and
        // at 2.6 s the login screen must have replaced it.
        app->Run(2.4);
        EXPECT_TRUE(Shown(Ui().splashScreen));
        EXPECT_FALSE(Shown(Ui().loginScreen));
        app->Run(0.2);
        EXPECT_TRUE(Shown(Ui().loginScreen));
        EXPECT_FALSE(Shown(Ui().splashScreen));
        EXPECT_EQ(EmitCount("checkMobileNumberSocket"), 0u);
    }
}

TEST_F(SplashTest, AStoredNumberIsSentWithEmptyAccountFieldsAndNoBusyIndicator) {
    // Stored before the request goes out, because the same value is expected back in its fcmId
    // field.
    app->prefs.SetString("FCMToken", "push-token-123");
    SignedInBefore("9876543210");
    app->ConnectServer();
    app->Run(2.4);
    EXPECT_EQ(EmitCount("checkMobileNumberSocket"), 0u);
    app->Run(0.2);
    const net::FakeSocket::SentEmit* emit = app->Root()->LastEmit("checkMobileNumberSocket");
    ASSERT_NE(emit, nullptr);
    EXPECT_TRUE(emit->wantsAck);
    // Compares the names as well as their order, so adding, dropping or moving a field of the
    // request fails here. The order is not alphabetical and would be lost in a JSON type that
    // sorts its keys.
    std::vector<std::string> keys;
    for (auto& [k, v] : emit->arg.items()) keys.push_back(k);
    EXPECT_EQ(keys, (std::vector<std::string>{"name", "phno", "email", "token", "profilePic", "isGmail",
                                              "deviceId", "fcmId", "osName", "appVersion", "authToken"}));
    EXPECT_EQ(emit->arg["name"], "");
    EXPECT_EQ(emit->arg["phno"], "9876543210");
    EXPECT_EQ(emit->arg["email"], "");
    EXPECT_EQ(emit->arg["token"], "");
    EXPECT_EQ(emit->arg["profilePic"], "");
    EXPECT_EQ(emit->arg["isGmail"], false);
    EXPECT_EQ(emit->arg["deviceId"], "DEVICE-TEST");
    EXPECT_EQ(emit->arg["fcmId"], "push-token-123");
    EXPECT_EQ(emit->arg["osName"], "android");
    EXPECT_EQ(emit->arg["appVersion"], "1.4");
    EXPECT_EQ(Splash().strPhone, "9876543210");
    EXPECT_FALSE(LoaderShown());  // the splash's own bar serves
    EXPECT_TRUE(Splash().panelLoader->ActiveInHierarchy());
}

// Away from the splash (a sign-in screen sending the same request) the busy indicator shows.
TEST_F(SplashTest, TheBusyIndicatorShowsOnlyWhenTheSplashIsHidden) {
    app->ConnectServer();
    // The splash must be hidden before the call, since whether it is visible decides if the
    // indicator appears.
    qirova::MyExtension::Close(&Splash());
    Splash().CallcheckMobileNumberSocket("9876543210");
    EXPECT_TRUE(LoaderShown());
    // Even a failed answer has to take the indicator down.
    ASSERT_TRUE(app->Answer("checkMobileNumberSocket", Envelope("fail", "Register first")));
    EXPECT_FALSE(LoaderShown());
}

TEST_F(SplashTest, AFailedAnswerGoesToTheSignInScreensHandler) {
    std::vector<std::string> handed;
    // Stands in for the sign-in screen's handler and keeps the raw text, so the test can check
    // that the whole packet is handed on.
    Ui().calls.handelFailedResponse = [&](const std::string& packet) { handed.push_back(packet); };
    RequestSent();
    ASSERT_TRUE(app->Answer("checkMobileNumberSocket", Envelope("fail", "Number not registered")));
    ASSERT_EQ(handed.size(), 1u);
    // A packet is a JSON array whose first element is the envelope, hence the index 0 below.
    auto packet = nlohmann::json::parse(handed[0]);
    EXPECT_EQ(packet[0]["status"], "fail");
    EXPECT_EQ(packet[0]["message"], "Number not registered");
    // A failed answer must leave no user behind, not even an empty one.
    EXPECT_FALSE(Ui().assetOfGame->SavedLoginData.has_value());
}

TEST_F(SplashTest, MaintenanceStaysOnTheSplashUntilItEndsThenWaitsAgain) {
    RequestSent();
    ASSERT_TRUE(app->Answer("checkMobileNumberSocket", Envelope("maintenance", "Back at 10:00")));
    EXPECT_TRUE(PopupShown());
    EXPECT_EQ(PopupText(), "Back at 10:00");
    EXPECT_FALSE(Splash().panelLoader->ActiveInHierarchy());
    EXPECT_TRUE(Splash().txtMaintenanceMessage->GetNode().ActiveInHierarchy());
    EXPECT_EQ(Splash().txtMaintenanceMessage->GetText(), "Back at 10:00");
    // Four times the normal wait: if the timer were still running during maintenance, a second
    // request would have been counted.
    app->Run(10);
    EXPECT_TRUE(Shown(Ui().splashScreen));
    EXPECT_EQ(EmitCount("checkMobileNumberSocket"), 1u);

    // The end of maintenance brings the bar back and starts a complete new wait. Nothing is sent
    // after 2.4 s, and the second request is out after 2.6 s.
    app->Root()->Broadcast("maintenanceOver", {{"message", "We are back"}});
    EXPECT_TRUE(Splash().panelLoader->ActiveInHierarchy());
    EXPECT_FALSE(Splash().txtMaintenanceMessage->GetNode().ActiveInHierarchy());
    app->Run(2.4);
    EXPECT_EQ(EmitCount("checkMobileNumberSocket"), 1u);
    app->Run(0.2);
    EXPECT_EQ(EmitCount("checkMobileNumberSocket"), 2u);
}

// A reconnection during the wait starts the 2.5 s over.
TEST_F(SplashTest, AReconnectionRestartsTheWait) {
    SignedInBefore("9876543210");
    app->ConnectServer();
    // Stops 0.5 s short of the limit. After the reconnection another 2.0 s pass, 4.0 s in all, and
    // still nothing may be sent. The last 0.6 s makes 2.6 s since the reconnection, and exactly
    // one request goes out.
    app->Run(2.0);
    app->fake->SessionEvent("reconnect", "1");
    app->Run(2.0);
    EXPECT_EQ(EmitCount("checkMobileNumberSocket"), 0u);
    app->Run(0.6);
    EXPECT_EQ(EmitCount("checkMobileNumberSocket"), 1u);
}

TEST_F(SplashTest, ForceUpdateOkOpensTheStorePageAndTheSplashStays) {
    RequestSent();
    ASSERT_TRUE(app->Answer("checkMobileNumberSocket", Envelope("forceUpdate", "Please update the app")));
    EXPECT_TRUE(PopupShown());
    EXPECT_EQ(PopupText(), "Please update the app");
    // The store page must wait for Ok and not open along with the message.
    EXPECT_TRUE(app->shell.opened.empty());
    Ui().messagePanel->btnYes->Click();
    ASSERT_EQ(app->shell.opened.size(), 1u);
    EXPECT_EQ(app->shell.opened[0], "http://127.0.0.1:3999/store/qirova");
    // Long enough for another wait to run out, so the unchanged request count shows that Ok did
    // not restart the sign-in.
    app->Run(5);
    EXPECT_TRUE(Shown(Ui().splashScreen));
    EXPECT_FALSE(Shown(Ui().homeScreen));
    EXPECT_EQ(EmitCount("checkMobileNumberSocket"), 1u);
}

// A connected server that never answers the sign-in: after 20 s the player is told and Ok leads to
// the sign-in screen; nothing is sent again, and a success that comes later still signs in.
TEST_F(SplashTest, ASilentServerIsGivenUpOkLeadsToTheSignInScreenAndALateSuccessSignsIn) {
    RequestSent();
    // The request left about 0.05 s before this point, so its age is now about 19.55 s, just under
    // the limit. The next 0.6 s takes it to about 20.15 s.
    app->Run(19.5);
    EXPECT_FALSE(PopupShown());
    EXPECT_TRUE(Shown(Ui().splashScreen));
    app->Run(0.6);
    ASSERT_TRUE(PopupShown());
    EXPECT_EQ(PopupText(), qirova::AnswerWaits::kNoAnswerText);
    EXPECT_FALSE(LoaderShown());
    // Another full period must neither send the request again nor take the message away.
    app->Run(20);
    EXPECT_EQ(EmitCount("checkMobileNumberSocket"), 1u);
    EXPECT_TRUE(Shown(Ui().splashScreen)) << "the message waits for the player";

    // Goes through the scene instead of calling Click directly, and a frame is run before the
    // result is checked.
    ASSERT_TRUE(app->Scene().TapNode(&Ui().messagePanel->btnYes->GetNode()));
    app->Run(1.0 / 60);
    EXPECT_FALSE(PopupShown());
    EXPECT_FALSE(Shown(Ui().splashScreen));
    EXPECT_TRUE(Shown(Ui().loginScreen));
    EXPECT_EQ(EmitCount("checkMobileNumberSocket"), 1u);

    // Only one request was ever sent, so this answers the one already given up. Giving up must
    // therefore tell the player without discarding the handler of the answer.
    ASSERT_TRUE(app->Answer("checkMobileNumberSocket", Envelope("success", "", User("default.png"))));
    app->Run(0.5);
    EXPECT_TRUE(Shown(Ui().homeScreen));
    ASSERT_TRUE(Ui().assetOfGame->SavedLoginData.has_value());
    EXPECT_EQ(Ui().assetOfGame->SavedLoginData->playerId, "P-1");
}

// The late success may also come while the message is still up: it signs in and takes the message away.
TEST_F(SplashTest, ALateSuccessUnderTheMessageSignsIn) {
    RequestSent();
    // With the 0.05 s from RequestSent, the request is about 20.15 s old, so the message is up
    // when the answer comes.
    app->Run(20.1);
    ASSERT_TRUE(PopupShown());
    ASSERT_TRUE(app->Answer("checkMobileNumberSocket", Envelope("success", "", User("default.png"))));
    EXPECT_FALSE(PopupShown());
    EXPECT_TRUE(Shown(Ui().homeScreen));
    EXPECT_FALSE(Shown(Ui().splashScreen));
}

// A sign-in request that fails says so at once, and Ok leads to the sign-in screen.
TEST_F(SplashTest, AFailedSignInRequestSaysSoAndOkLeadsToTheSignInScreen) {
    const net::AckFailure failures[] = {net::AckFailure::NoSocket, net::AckFailure::Closed,
                                        net::AckFailure::ConnectionLost, net::AckFailure::TimedOut};
    // Supplies the request for the first failure. Each round then ends by sending the one that the
    // next round fails.
    RequestSent();
    for (net::AckFailure failure : failures) {
        SCOPED_TRACE(net::Describe(failure));
        // The count of 1 proves that exactly one request was waiting, so none is left over from
        // the round before.
        ASSERT_EQ(app->Root()->FailPending(failure), 1u);
        ASSERT_TRUE(PopupShown());
        // Only a timeout is reported as a missing answer. The other three failures mean that the
        // connection was not there, and they get the other text.
        EXPECT_EQ(PopupText(), failure == net::AckFailure::TimedOut ? qirova::AnswerWaits::kNoAnswerText
                                                                    : qirova::AnswerWaits::kNoConnectionText);
        Ui().messagePanel->btnYes->Click();
        EXPECT_TRUE(Shown(Ui().loginScreen));
        EXPECT_FALSE(Shown(Ui().splashScreen));
        // Longer than the 20 s limit, so a give-up timer left running after the failure would show
        // its message here.
        app->Run(25);
        EXPECT_FALSE(PopupShown()) << "no give-up after the failure";
        // the next start of the splash asks again
        Ui().CloseSlot(Ui().loginScreen);
        // Opening the slot again has to start the wait afresh, which is what produces the next
        // request.
        Ui().OpenSlot(Ui().splashScreen);
        // Counted just before the wait, because requests add up over the rounds.
        const size_t before = EmitCount("checkMobileNumberSocket");
        app->Run(SplashScreenDelay());
        ASSERT_EQ(EmitCount("checkMobileNumberSocket"), before + 1);
    }
}

TEST_F(SplashTest, SuccessWithoutPromotionsOpensHomeAtOnceWithTheAvatar) {
    std::vector<double> chips;
    qirova::Game::Lobby::calls.homeChips = [&](double v) { chips.push_back(v); };
    RequestSent();
    // Puts up an unrelated message first, to show that a successful sign-in clears whatever popup
    // is open.
    Ui().messagePanel->DisplayMessage("an old message");
    // With "default.png" there is nothing to download, so the avatar number in the answer is used.
    // No frame is run before the checks: without promotions the sequence finishes inside the
    // answer.
    ASSERT_TRUE(app->Answer("checkMobileNumberSocket", Envelope("success", "", User("default.png"))));

    EXPECT_TRUE(Shown(Ui().homeScreen));
    EXPECT_FALSE(Shown(Ui().splashScreen));
    EXPECT_FALSE(PopupShown());
    EXPECT_EQ(steps, (std::vector<std::string>{"home, notice Welcome back", "promo panel"}));
    const auto& saved = Ui().assetOfGame->SavedLoginData;
    ASSERT_TRUE(saved.has_value());
    EXPECT_EQ(saved->playerId, "P-1");
    // The number is still stored after the sign-in, so the next start can sign in by itself.
    EXPECT_EQ(app->prefs.GetString("player_number"), "9876543210");
    EXPECT_TRUE(Ui().IscheatEnable);
    // The balance must reach the home screen exactly once; a second call would make the list
    // longer.
    EXPECT_EQ(chips, std::vector<double>{125.5});
    EXPECT_EQ(Ui().ProfilePic(), 3);
    EXPECT_EQ(Ui().places.homePlayerPicture->GetSprite(), Ui().assetOfGame->Avatar(3));
    EXPECT_FALSE(LoaderShown());
}

// An uploaded picture is downloaded into the home card with the small spinner; the avatar is not used.
TEST_F(SplashTest, SuccessWithAnUploadedPictureDownloadsItIntoTheHomeCard) {
    RequestSent();
    ASSERT_TRUE(app->Answer("checkMobileNumberSocket", Envelope("success", "", User("/uploads/p1.png"))));
    eng::Node& picture = Ui().places.homePlayerPicture->GetNode();
    EXPECT_NE(picture.Find("DownloadSpinner"), nullptr);
    // The answer also carries avatar 3, so a 0 here shows that it was left alone in favour of the
    // upload.
    EXPECT_EQ(Ui().ProfilePic(), 0);
}

TEST_F(SplashTest, SuccessWithPromotionsWaitsForThePictures) {
    RequestSent();
    ASSERT_TRUE(
        app->Answer("checkMobileNumberSocket", Envelope("success", "", User("", {"a.png", "b.png"}))));
    // Only the download may have started. The notice and the panel have to wait until the pictures
    // are there.
    EXPECT_EQ(steps, std::vector<std::string>{"download 2"});
    app->Run(3);
    EXPECT_TRUE(Shown(Ui().splashScreen));
    EXPECT_FALSE(Shown(Ui().homeScreen));
    imagesReady = true;
    // The sequence must notice the arrival within 0.25 s, so a slower check for the pictures would
    // fail here.
    app->Run(0.25);
    EXPECT_TRUE(Shown(Ui().homeScreen));
    EXPECT_FALSE(Shown(Ui().splashScreen));
    EXPECT_EQ(steps, (std::vector<std::string>{"download 2", "home, notice Welcome back", "promo panel"}));
}

TEST_F(SplashTest, PicturesThatNeverArriveAreGivenUpAfterTenSeconds) {
    RequestSent();
    // Created before the answer so that the message logged at the end of the wait is caught.
    LogWatch log;
    ASSERT_TRUE(app->Answer("checkMobileNumberSocket", Envelope("success", "", User("", {"never.png"}))));
    // The limit lies between the two checks: 9.8 s is too early, and at 10.3 s the home screen
    // must be open although imagesReady never became true.
    app->Run(9.8);
    EXPECT_FALSE(Shown(Ui().homeScreen));
    app->Run(0.5);
    EXPECT_TRUE(Shown(Ui().homeScreen));
    EXPECT_FALSE(Shown(Ui().splashScreen));
    EXPECT_TRUE(log.Contains("still missing after 10 s"));
}

// The one-time-password screen runs the sequence while the splash is hidden, with its own last step.
TEST_F(SplashTest, TheSequenceRunsFromAnotherScreenWithItsAfterPanelStep) {
    qirova::MyExtension::Close(&Splash());
    // Leaves the busy indicator up, as a screen waiting for its answer would, so the sequence has
    // something to close.
    Ui().OpenLoader(true, "");
    ASSERT_TRUE(Ui().calls.downloadPromoImage);
    // An empty list skips the download altogether, so no "download" step is recorded. The callback
    // has to run last, after the promotion panel.
    Ui().calls.downloadPromoImage("Hello", {}, [this] { steps.push_back("after panel"); });
    EXPECT_EQ(steps, (std::vector<std::string>{"home, notice Hello", "promo panel", "after panel"}));
    EXPECT_FALSE(LoaderShown());
}

// Missing screens of other subsystems are skipped: the sequence still ends on the home screen.
TEST_F(SplashTest, MissingPromotionAndNoticeScreensAreSkipped) {
    auto& calls = Ui().calls;
    calls.downloadPromoImages = nullptr;
    calls.isAllImagesDownloaded = nullptr;
    calls.openNotice = nullptr;
    calls.openPromoPanel = nullptr;
    RequestSent();
    // The answer names a picture, but with no hook to fetch it or ask about it there must be no
    // wait: home has to be open without running a frame.
    ASSERT_TRUE(app->Answer("checkMobileNumberSocket", Envelope("success", "", User("", {"a.png"}))));
    EXPECT_TRUE(Shown(Ui().homeScreen));
    EXPECT_FALSE(Shown(Ui().splashScreen));
}

// Broken answers change nothing: no sign-in, the splash stays.
TEST_F(SplashTest, BrokenAnswersAreIgnored) {
    RequestSent();
    // Each packet breaks at a deeper level: text that is no JSON, an array without an envelope, an
    // envelope that is no object, and a success whose result is a string instead of a user.
    for (const char* packet : {"not json", "[]", "[42]", R"([{"status":"success","result":"nope"}])"}) {
        SCOPED_TRACE(packet);
        // Called directly because the handler takes raw text, which makes it possible to feed it
        // something that is not JSON at all.
        Splash().ResponseOfcheckMobileNumberSocket(packet);
        EXPECT_FALSE(Ui().assetOfGame->SavedLoginData.has_value());
        EXPECT_TRUE(Shown(Ui().splashScreen));
        EXPECT_FALSE(Shown(Ui().homeScreen));
    }
}

}  // namespace
}  // namespace flowtest
