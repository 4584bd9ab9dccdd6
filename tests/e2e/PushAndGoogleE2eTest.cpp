// The headless app with its desktop push and Google sign-in adapters against the local game
// server: a notification published through the control interface shows in the app, and a new
// Google account goes through the authorisation page, the social registration and the one-time
// password to the home screen.
#include <gtest/gtest.h>

#include "DevServer.h"
#include "E2eApp.h"
#include "IdentityTestSupport.h"
#include "account/LoginScreen.h"
#include "account/OTP.h"
#include "account/RegisterPanel.h"
#include "engine/InputField.h"
#include "engine/Text.h"
#include "platform/identity/DesktopGoogleSignIn.h"
#include "platform/identity/OidcIdentityService.h"
#include "platform/log/DebugLog.h"
#include "platform/push/MqttPushService.h"
#include "shell/AssetOfGame.h"
#include "shell/MessagePanel.h"
#include "shell/UIManager.h"

using namespace qirova;
using namespace qirova::e2e;

namespace {

// Can be polled from the first frame: a missing panel or label counts as not shown. Text left in a
// closed panel does not count either.
bool MessageShows(E2eApp& app, const std::string& part) {
    MessagePanel* panel = app.Registry().messagePanel;
    return panel && panel->IsShown() && panel->message &&
           panel->message->GetText().find(part) != std::string::npos;
}

// The last stretch shared by the normal and the social registration. The phone must be the one
// typed into the form, as the server's pending code is looked up by it.
void VerifyOtp(E2eApp& app, DevServer& server, const std::string& phone) {
    UIManager& ui = app.Registry();
    ASSERT_TRUE(app.RunUntil([&] { return app.Shown(ui.OTPScreen); }, 10)) << "no one-time-password screen";
    std::string otp = server.Otp(phone);
    ASSERT_EQ(otp.size(), 4u) << "no OTP pending for " << phone;
    ui.OTPScreen->inputOTP->SetText(otp);
    ui.OTPScreen->VerifyOTP();
    ASSERT_TRUE(app.RunUntil([&] { return app.Shown(ui.homeScreen); }, 15)) << "no home screen";
}

}  // namespace

class OutsideServicesE2e : public ::testing::Test {
protected:
    static void SetUpTestSuite() { platform::DebugLog::Instance().SetStderrEnabled(false); }
};

// Runs the app twice on one data folder: the first start obtains a device token and registers the
// player, the second receives the notification.
TEST_F(OutsideServicesE2e, APushNotificationFromTheControlInterfaceShowsItsBody) {
    DevServer server(DevServer::Options{.broker = true});
    ASSERT_EQ(server.Error(), "");
    auto dataDir = server.Folder() / "client";
    platform::AppSettings settings = server.ClientSettings();
    // Lives outside the block because the first app and its push service are destroyed at the
    // block's end, before the second pair opens the same folder.
    std::string token;
    {
        platform::MqttPushService push({.broker = settings.broker, .tokenFile = dataDir / "push-token"});
        // The app is handed a pointer to the push service, which is therefore declared first and
        // outlives it.
        E2eApp app(settings, dataDir, {.push = &push});
        ASSERT_TRUE(app.Ready());
        UIManager& ui = app.Registry();
        // the token is kept before anyone signs in
        ASSERT_TRUE(app.RunUntil([&] { return !app.Prefs().GetString("FCMToken").empty(); }, 10));
        token = app.Prefs().GetString("FCMToken");
        EXPECT_EQ(token, push.Token());
        ASSERT_TRUE(app.RunUntil([&] { return app.Shown(ui.loginScreen); }, 10));
        ui.loginScreen->inPhoneNumber->SetText("9876500010");
        ui.loginScreen->ContinueButtonTap();
        ASSERT_TRUE(app.RunUntil([&] { return app.Shown(ui.registerPanel); }, 10));
        ui.registerPanel->inNormName->SetText("Ravi");
        ui.registerPanel->inNormEmail->SetText("ravi@example.com");
        ui.registerPanel->StartNormalRegisterProcess();
        ASSERT_NO_FATAL_FAILURE(VerifyOtp(app, server, "9876500010"));
    }
    // the next start signs in with the same device token, which the server keeps for the player
    platform::MqttPushService push({.broker = settings.broker, .tokenFile = dataDir / "push-token"});
    E2eApp app(settings, dataDir, {.push = &push});
    UIManager& ui = app.Registry();
    // Both conditions matter: a message published before the subscription is in place could be
    // missed, and the player id is read from the login that home implies.
    ASSERT_TRUE(app.RunUntil([&] { return app.Shown(ui.homeScreen) && push.Subscribed(); }, 15));
    // An equal token shows that it was read back from the token file and not made anew.
    EXPECT_EQ(push.Token(), token);
    std::string playerId = ui.assetOfGame->SavedLoginData->playerId;
    auto sent = server.Control(
        "POST", "push", {{"playerId", playerId}, {"title", "Tournament"}, {"body", "Your table starts now"}});
    ASSERT_FALSE(sent.contains("error")) << sent.dump();
    EXPECT_TRUE(app.RunUntil([&] { return MessageShows(app, "Your table starts now"); }, 10));
}

// The login button makes the sign-in adapter open a page through the shell double, which passes
// the address to a scripted browser. The browser answers as the new account, and the app carries
// on with the registration form.
TEST_F(OutsideServicesE2e, ANewGoogleAccountSignsInThroughTheAuthorisationPageToTheHomeScreen) {
    DevServer server(DevServer::Options{});
    ASSERT_EQ(server.Error(), "");
    platform::AppSettings settings = server.ClientSettings();
    identity_test::ShellDouble shell;
    identity_test::ScriptedBrowser browser(server.Origin());
    shell.onOpen = [&](const std::string& url) {
        browser.Open(url, {.email = "meera.iyer@example.com", .name = "Meera Iyer", .phone = "9876500020"});
        return true;
    };
    platform::identity::DesktopGoogleSignIn google(settings, shell);
    // The nonce is fetched through a callback because no sign-in has begun when this object is
    // built; a value copied here would be too early.
    platform::identity::OidcIdentityService identity(settings, [&] { return google.LastNonce(); });
    // Holds pointers to the three objects above, so it must stay declared after them and be
    // destroyed first.
    E2eApp app(settings, server.Folder() / "client",
               {.google = &google, .identity = &identity, .system = &shell});
    ASSERT_TRUE(app.Ready());
    // The scripted browser advances only when polled, so its side of the exchange moves along with
    // the app's frames during every later wait.
    app.eachFrame = [&] { browser.Poll(); };
    UIManager& ui = app.Registry();
    ASSERT_TRUE(app.RunUntil([&] { return app.Shown(ui.loginScreen); }, 10));
    app.RunFor(2.5);  // the screen's own start checks
    ui.loginScreen->SocialLogin();
    // a new account: the social form asks for the phone number
    ASSERT_TRUE(app.RunUntil([&] { return app.Shown(ui.registerPanel); }, 20))
        << "no social registration; browser: " << browser.error << " page: " << browser.Page().substr(0, 300);
    EXPECT_TRUE(browser.Done());
    // Both values were entered only in the browser, so finding them here shows that the identity
    // came back through the sign-in.
    EXPECT_EQ(ui.loginScreen->strEmail, "meera.iyer@example.com");
    EXPECT_EQ(ui.loginScreen->strDisplayName, "Meera Iyer");
    ASSERT_NE(ui.registerPanel->inPhoneNumber, nullptr);
    ui.registerPanel->inPhoneNumber->SetText("9876500020");
    ui.registerPanel->StartSocialRegisterProcess();
    ASSERT_NO_FATAL_FAILURE(VerifyOtp(app, server, "9876500020"));
    // Tells the social path from the normal one, which ends on the same home screen.
    EXPECT_TRUE(ui.assetOfGame->SavedLoginData->isGmailLogin);
}
