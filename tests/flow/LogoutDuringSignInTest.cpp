// A logout while the post-sign-in sequence waits for the promotional pictures: the sequence stops,
// and the player stays on the login screen instead of being taken home signed out.
#include <nlohmann/json.hpp>

#include "engine/Button.h"
#include "shell/AssetOfGame.h"
#include "tests/flow/FlowFixture.h"

namespace flowtest {
namespace {

using nlohmann::ordered_json;

class LogoutDuringSignInTest : public FlowTest {
protected:
    std::vector<std::string> steps;  // what the post-sign-in sequence did after its wait

    void SetUp() override {
        FlowTest::SetUp();
        auto& calls = Ui().calls;
        calls.downloadPromoImages = [](const std::vector<std::string>&) {};
        calls.isAllImagesDownloaded = [] { return false; };  // the pictures never arrive
        calls.openNotice = [this](const std::string& text) { steps.push_back("notice " + text); };
        calls.openPromoPanel = [this] { steps.push_back("promo panel"); };
    }

    // Signs in from the stored number; the answer names a picture that never arrives, so the
    // sequence waits (up to 10 s) before it would open the home screen.
    void SignedInAndWaiting() {
        SignedInBefore("9876543210");
        app->ConnectServer();
        app->Run(qirova::SplashScreen::kLoginDelaySeconds + 0.05);
        ordered_json user = {{"playerId", "P-1"},     {"name", "Asha"},
                             {"phno", "9876543210"},  {"profilePic", ""},
                             {"avatar", 3},           {"totalBalance", 10},
                             {"noticeText", "Hello"}, {"promoImages", {"never.png"}}};
        ASSERT_TRUE(app->Answer("checkMobileNumberSocket",
                                {{"status", "success"}, {"message", ""}, {"result", user}}));
        app->Run(1);
        ASSERT_FALSE(Shown(Ui().homeScreen));
        ASSERT_TRUE(Shown(Ui().splashScreen));
    }

    void TapSettingsLogout() {
        ASSERT_TRUE(Ui().calls.openSettings);
        Ui().calls.openSettings();
        eng::Node* logout = SettingsScreen().GetNode().Find("Logout");
        ASSERT_NE(logout, nullptr);
        logout->GetComponent<eng::Button>()->Click();
    }
};

TEST_F(LogoutDuringSignInTest, TheWaitStopsAndTheLoginScreenStays) {
    struct Case {
        const char* name;
        std::function<void()> logout;
    };
    const std::vector<Case> cases = {
        {"forced by the registry's broadcast",
         [this] {
             app->Root()->Broadcast("forceLogout", {{"message", "blocked"}});
         }},
        {"forced by the session's broadcast",
         [this] {
             app->Root()->Broadcast("forceLogOut", {{"playerId", "P-1"}, {"message", "signed in elsewhere"}});
         }},
        {"from the settings", [this] { TapSettingsLogout(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        SignedInAndWaiting();
        c.logout();
        EXPECT_TRUE(Shown(Ui().loginScreen));
        app->Run(10.5);  // past the sequence's give-up time
        EXPECT_TRUE(Shown(Ui().loginScreen));
        EXPECT_FALSE(Shown(Ui().homeScreen));
        EXPECT_TRUE(steps.empty()) << steps.front();
    }
}

// The stop is for the sequence of the player who left: the next sign-in runs its own to the end.
TEST_F(LogoutDuringSignInTest, TheNextSignInStillEndsOnTheHomeScreen) {
    SignedInAndWaiting();
    app->Root()->Broadcast("forceLogout", ordered_json::object());
    ASSERT_TRUE(Shown(Ui().loginScreen));
    ASSERT_TRUE(Ui().calls.downloadPromoImage);
    Ui().calls.downloadPromoImage("Welcome", {}, {});
    EXPECT_TRUE(Shown(Ui().homeScreen));
    EXPECT_EQ(steps, (std::vector<std::string>{"notice Welcome", "promo panel"}));
}

}  // namespace
}  // namespace flowtest
