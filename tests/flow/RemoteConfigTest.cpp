// The remote configuration: one fetch at start from the environment of the server choice, applied
// only when it is the service's own good answer; and the update prompt built from it.
#include <nlohmann/json.hpp>

#include "engine/Button.h"
#include "shell/flow/RemoteConfigData.h"
#include "tests/flow/FlowFixture.h"
#include "tests/http/LocalHttpServer.h"

namespace flowtest {
namespace {

using qirova::RemoteConfigData;
using qirova::SERVER;
using Origin = RemoteConfigData::ConfigOrigin;

// The document as the game server serves it: the version record as JSON text.
std::string Document(const nlohmann::json& playStore, bool withdrawTest = false) {
    // The record is dumped to a string first, so the outer dump escapes its quotes and a reader
    // has to parse twice: the document, then the text inside it.
    nlohmann::json versions = {{"playStore", playStore}, {"appStore", nlohmann::json::object()}};
    return nlohmann::json({{"appVersionData", versions.dump()}, {"withdrawTest", withdrawTest}}).dump();
}

// Both values differ from a service that has applied nothing (no version record, switch off), so a
// test can tell whether this was taken. It names no title, which leaves room to check the default.
const std::string kGood =
    Document({{"newVersion", 1.5}, {"link", "http://store.example/q"}, {"request", true}}, true);

class RemoteConfigTest : public FlowTest {
protected:
    // A fixture member outlives TearDown, so the server is still there while the app shuts down.
    testing_http::LocalHttpServer server;

    void SetUp() override {
        FlowTest::SetUp();
        // Possible only after the base SetUp, which creates the app. Services made later by
        // Fetched() read these addresses.
        app->settings.remoteConfig = {{"Developer", server.Url("/rc/development")},
                                      {"Staging", server.Url("/rc/staging")},
                                      {"Production", server.Url("/rc/production")}};
    }

    // A new service made now, as the app makes one at start; waits for its one fetch.
    RemoteConfigData* Fetched() {
        auto* rc = Ui().GetNode().AddChild("RemoteConfigUnderTest")->AddComponent<RemoteConfigData>();
        // The fetch must already be under way once the component is added. EXPECT is used because
        // a gtest ASSERT cannot return from a function with a result.
        EXPECT_TRUE(rc->FetchPending());
        EXPECT_TRUE(PumpUntil([rc] { return !rc->FetchPending(); }));
        return rc;
    }
};

TEST_F(RemoteConfigTest, TheEnvironmentFollowsTheServerChoice) {
    struct Case {
        SERVER server;
        const char* path;
    };
    // The last two choices have no address of their own in the settings and fall back to
    // production.
    const Case cases[] = {{SERVER::Developer, "/rc/development"},
                          {SERVER::Staging, "/rc/staging"},
                          {SERVER::Production, "/rc/production"},
                          {SERVER::info, "/rc/production"},
                          {SERVER::Custom, "/rc/production"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        // Three cases share the production path and its count keeps growing, so each compares with
        // the count just before. The exact +1 also rules out a second fetch.
        const int before = server.Hits(c.path);
        // Set before Fetched(), since the service picks its address as it starts.
        Ui().server = c.server;
        Fetched();
        EXPECT_EQ(server.Hits(c.path), before + 1);
    }
}

TEST_F(RemoteConfigTest, AGoodRemoteDocumentIsApplied) {
    server.Set("/rc/development", {200, kGood, "application/json"});
    // Must exist before the fetch, or the log line would be missed.
    LogWatch log;
    RemoteConfigData* rc = Fetched();
    ASSERT_TRUE(rc->appVersionData.has_value());
    EXPECT_FLOAT_EQ(rc->NewAppVersion(), 1.5f);
    EXPECT_EQ(rc->ProductLink(), "http://store.example/q");
    EXPECT_TRUE(rc->WithdrawTestMode());
    EXPECT_TRUE(log.Contains("New settings loaded this session; update values accordingly."));
    // the store record's defaults fill what the document leaves out
    EXPECT_EQ(rc->appVersionData->playStore->title, "New version is available");
}

TEST_F(RemoteConfigTest, AFailedFetchOrABrokenDocumentChangesNothing) {
    struct Case {
        const char* name;
        testing_http::Route route;
    };
    // The 500 answer carries the good document, so only its status can rule it out. In the
    // next-to-last two cases the outer document parses and its switch is a valid true, yet the
    // switch must stay off: one bad part rejects the whole document, so everything has to be
    // checked before anything is stored.
    const Case cases[] = {
        {"server error", {500, kGood, "application/json"}},
        {"not JSON", {200, "<html>oops</html>", "text/html"}},
        {"an array", {200, "[1,2]", "application/json"}},
        {"broken version text",
         {200, R"({"appVersionData":"{\"playStore\":","withdrawTest":true})", "application/json"}},
        {"version record not an object",
         {200, R"({"appVersionData":"5","withdrawTest":true})", "application/json"}},
        {"switch not a bool", {200, R"({"appVersionData":"{}","withdrawTest":"yes"})", "application/json"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        server.Set("/rc/development", c.route);
        RemoteConfigData* rc = Fetched();
        EXPECT_FALSE(rc->appVersionData.has_value());
        EXPECT_FALSE(rc->WithdrawTestMode());
        // and a good state is kept when a broken one follows
        rc->ApplyRemoteSettings(Origin::Remote, kGood);
        // The 500 case is left out because its body is the good document; ApplyRemoteSettings gets
        // no status and would accept it.
        if (c.route.status == 200) rc->ApplyRemoteSettings(Origin::Remote, c.route.body);
        EXPECT_FLOAT_EQ(rc->NewAppVersion(), 1.5f);
        EXPECT_TRUE(rc->WithdrawTestMode());
    }
}

TEST_F(RemoteConfigTest, ValuesFromTheCacheOrTheDefaultsAreIgnored) {
    RemoteConfigData* rc = RemoteConfigData::instance;
    ASSERT_NE(rc, nullptr);
    // The same document is used for every origin, so the origin alone decides; the Remote call
    // after the loop shows the document itself is acceptable.
    for (Origin origin : {Origin::Cache, Origin::Defaults}) {
        rc->ApplyRemoteSettings(origin, kGood);
        EXPECT_FALSE(rc->appVersionData.has_value());
        EXPECT_FALSE(rc->WithdrawTestMode());
    }
    rc->ApplyRemoteSettings(Origin::Remote, kGood);
    EXPECT_TRUE(rc->appVersionData.has_value());
}

TEST_F(RemoteConfigTest, OnlyOneDecimalNumberIsAVersion) {
    EXPECT_FLOAT_EQ(*RemoteConfigData::VersionNumber("1.4"), 1.4f);
    EXPECT_FLOAT_EQ(*RemoteConfigData::VersionNumber("12"), 12.0f);
    // The whole text has to match. A parser that stops at the first odd character would read "1.4
    // beta" as 1.4 and "1.2.3" as 1.2.
    for (const char* bad : {"1.2.3", "", ".", "v1.4", "1.4 beta", "-1.4"})
        EXPECT_FALSE(RemoteConfigData::VersionNumber(bad).has_value()) << bad;
}

// The update prompt for app version 1.4 (the test app's version).
TEST_F(RemoteConfigTest, UpdatePromptTable) {
    struct Case {
        const char* name;
        const char* appVersion;
        std::optional<nlohmann::json> playStore;  // empty: no fetch has arrived
        bool shown;
        const char* title;  // "" for a plain message with "Ok"
    };
    // The second case leaves out "request" and still expects the two-button form, so a missing
    // value counts as true. "Same version" also guards the precision of the comparison: 1.4 as a
    // float is about 1.39999998, so against the double 1.4 the published version would look newer.
    const std::vector<Case> cases = {
        {"newer, with a choice", "1.4",
         nlohmann::json{{"newVersion", 1.5}, {"link", "http://s/1"}, {"request", true}}, true,
         "New version is available"},
        {"newer, remote title", "1.4",
         nlohmann::json{{"newVersion", 1.5}, {"link", "http://s/1"}, {"title", "Update ready"}}, true,
         "Update ready"},
        {"newer, announced", "1.4",
         nlohmann::json{{"newVersion", 1.5}, {"link", "http://s/1"}, {"request", false}}, true, ""},
        {"same version", "1.4", nlohmann::json{{"newVersion", 1.4}, {"link", "http://s/1"}}, false, ""},
        {"older published", "1.4", nlohmann::json{{"newVersion", 1.3}, {"link", "http://s/1"}}, false, ""},
        {"two dots", "1.2.3", nlohmann::json{{"newVersion", 1.5}, {"link", "http://s/1"}}, false, ""},
        {"before the first fetch", "1.4", std::nullopt, false, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case needs a new app: a popup, applied record or opened link left by the case
        // before would upset the checks below. gtest's own SetUp and TearDown still pair up around
        // the loop.
        TearDown();
        SetUp();
        // Has to be in place before UpdateAppRequest, which weighs it against the published
        // version.
        app->settings.version = c.appVersion;
        RemoteConfigData* rc = RemoteConfigData::instance;
        ASSERT_NE(rc, nullptr);
        if (c.playStore) rc->ApplyRemoteSettings(Origin::Remote, Document(*c.playStore));
        rc->UpdateAppRequest();
        ASSERT_EQ(PopupShown(), c.shown);
        if (!c.shown) continue;
        auto* panel = Ui().messagePanel;
        EXPECT_EQ(PopupText(), "Update app for clean game experience. Visit store link to update app.");
        auto label = [](eng::Button* b) {
            return qirova::MessagePanel::GetButtonTextComponent(b)->GetText();
        };
        if (*c.title) {
            EXPECT_EQ(panel->title->GetText(), c.title);
            EXPECT_EQ(label(panel->btnYes), "Visit");
            EXPECT_EQ(label(panel->btnNo), "Cancel");
            panel->btnNo->Click();
            EXPECT_TRUE(app->shell.opened.empty());
            // Cancel has answered the first prompt without opening a link, so a second one is
            // raised for the "Visit" press below.
            rc->UpdateAppRequest();
        } else {
            EXPECT_EQ(label(panel->btnYes), "Ok");
            EXPECT_FALSE(panel->btnNo->GetNode().ActiveSelf());
        }
        panel->btnYes->Click();
        // Comparing the whole list proves that one link was opened, once, in either form of the
        // prompt.
        EXPECT_EQ(app->shell.opened, std::vector<std::string>{"http://s/1"});
    }
}

}  // namespace
}  // namespace flowtest
