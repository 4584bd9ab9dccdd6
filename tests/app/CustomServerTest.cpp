// The custom server panel: with the server choice Custom it comes before sign-in, and only an
// address it accepts is stored and connected to.
#include <gtest/gtest.h>

#include <string>

#include "engine/InputField.h"
#include "engine/Scene.h"
#include "engine/Text.h"
#include "session/HomePanel.h"
#include "session/LudoAPI.h"
#include "shell/MyExtension.h"
#include "shell/UIManager.h"
#include "tests/app/AppTestSupport.h"

using namespace qirova;
using namespace qirova::testing;

namespace {

// Builds a whole app on a fake server with the custom choice, then drives the address panel as a
// player would: text into the field, a tap on Connect, one frame. The tests read the outcome from
// the panel's message, the stored preference, the count of connections and the screen shown. An
// accepted address leaves the panel, so a test that needs it again calls SetUp for a fresh app.
class CustomServer : public ::testing::Test {
protected:
    void SetUp() override {
        // Assignment alone would build the new app while the old one still lives; on the first
        // call there is nothing to drop.
        app.reset();  // one app at a time: the session is process-wide
        app = std::make_unique<AppUnderTest>(
            AppUnderTest::Options{.fakeServer = true, .server = platform::kServerCustom});
        ASSERT_TRUE(app->Ready());
        panel = app->scene->CustomServerPanel();
        ASSERT_NE(panel, nullptr);
    }
    // Puts the address into the field and taps "Connect".
    void Submit(const std::string& address) {
        panel->inptSocketURL->SetText(address);
        // A failed ASSERT returns from this helper alone, and the calling test goes on.
        ASSERT_TRUE(app->Scene().TapNode(panel->GetNode().Find("Card/Connect")));
        app->Run(1.0 / 60);
    }
    bool Shown(const void* slot) { return app->Registry().IsSlotShown(slot); }

    std::unique_ptr<AppUnderTest> app;
    HomePanel* panel = nullptr;
};

TEST_F(CustomServer, ThePanelIsTheFirstScreenAndNothingConnectsBeforeIt) {
    EXPECT_TRUE(MyExtension::IsShown(panel));
    app->Run(5);  // past the splash's pause
    EXPECT_TRUE(MyExtension::IsShown(panel));
    EXPECT_FALSE(Shown(app->Registry().splashScreen));
    EXPECT_FALSE(Shown(app->Registry().loginScreen));
    EXPECT_EQ(app->connectionsMade, 0);
}

TEST_F(CustomServer, AnAcceptedAddressIsStoredAndTheSessionConnectsToIt) {
    struct Case {
        std::string typed, stored;
    };
    // Outer spaces and a lone trailing slash are dropped, while a path and the letter case stay as
    // typed.
    const Case cases[] = {
        {"ws://127.0.0.1:3999", "ws://127.0.0.1:3999"},
        {"wss://games.example.in", "wss://games.example.in"},
        {"http://localhost:3000/", "http://localhost:3000"},
        {"HTTPS://Example.in:8443/ludo", "HTTPS://Example.in:8443/ludo"},
        {"  http://[::1]:3000  ", "http://[::1]:3000"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        // The framework has already called this once; calling it again per case puts the count of
        // connections back to 0.
        SetUp();
        Submit(c.typed);
        EXPECT_EQ(panel->txtError->GetText(), "");
        // The fallback tells a key that was never written from one stored empty.
        EXPECT_EQ(app->prefs.GetString(LudoAPI::kCustomUrlKey, "<none>"), c.stored);
        ASSERT_EQ(app->connectionsMade, 1);
        EXPECT_EQ(app->fake->Url(), c.stored + "/socket.io/");
        // on to the splash and its automatic sign-in, as at any start
        EXPECT_FALSE(MyExtension::IsShown(panel));
        EXPECT_TRUE(Shown(app->Registry().splashScreen));
        app->Run(3);
        EXPECT_TRUE(Shown(app->Registry().loginScreen));
    }
}

TEST_F(CustomServer, ARefusedAddressSaysWhyAndNothingIsStoredOrConnected) {
    // The host by itself is 3 characters over the limit, so the scheme's length does not matter.
    const std::string tooLong = "ws://" + std::string(HomePanel::kMaxUrlLength, 'a') + ".in";
    const std::string refused[] = {"ftp://x",    "http://",         "javascript:alert(1)", "",
                                   " ws://a b",  "ws://a\tb",       "http://:3000",        "ws://host:99999",
                                   "ws://h?x=1", "wss://user@h.in", "http//host",          tooLong};
    // One app serves the whole loop, since a refusal leaves the panel open and the count at 0.
    for (const std::string& typed : refused) {
        SCOPED_TRACE(typed.size() > 60 ? "over-long" : typed);
        // Written anew before each try, so a refusal that overwrote or cleared the key would show.
        app->prefs.SetString(LudoAPI::kCustomUrlKey, "ws://kept.example:1");
        Submit(typed);
        EXPECT_FALSE(panel->txtError->GetText().empty());
        EXPECT_LT(panel->txtError->GetText().size(), 80u) << "a short message";
        EXPECT_EQ(app->prefs.GetString(LudoAPI::kCustomUrlKey, ""), "ws://kept.example:1");
        EXPECT_EQ(app->connectionsMade, 0);
        EXPECT_TRUE(MyExtension::IsShown(panel));
        EXPECT_FALSE(Shown(app->Registry().splashScreen));
    }
    // the next good address clears the message and goes on
    Submit("ws://127.0.0.1:3999");
    EXPECT_EQ(panel->txtError->GetText(), "");
    EXPECT_EQ(app->connectionsMade, 1);
}

TEST(CustomServerChoice, OtherServerChoicesStartWithTheSplash) {
    AppUnderTest app(AppUnderTest::Options{.fakeServer = true, .server = platform::kServerDeveloper});
    ASSERT_TRUE(app.Ready());
    EXPECT_FALSE(MyExtension::IsShown(app.scene->CustomServerPanel()));
    EXPECT_TRUE(app.Registry().IsSlotShown(app.Registry().splashScreen));
    EXPECT_EQ(app.connectionsMade, 1);
}

}  // namespace
