// The session's companions: the background profile loop and maintenance check, the latency label,
// the custom URL panel, the per-server origins and the device identifier.
#include <cctype>

#include "SessionFixture.h"
#include "engine/InputField.h"
#include "session/BackgroundEventManager.h"
#include "session/Constants.h"
#include "session/DeviceIdentifier.h"
#include "session/HomePanel.h"
#include "session/IcmpPing.h"
#include "session/LudoAPI.h"
#include "session/PingCounter.h"

namespace sessiontest {
namespace {

using qirova::BackgroundEventManager;
using qirova::SERVER;

// Adds the manager under the App node, which exists only once the base SetUp has run. This happens
// before a test calls Start, so the scene starts the manager along with the rest.
class BackgroundTest : public SessionFixture {
protected:
    void SetUp() override {
        SessionFixture::SetUp();
        background = scene.Root().Find("App")->AddChild("Background")->AddComponent<BackgroundEventManager>();
    }
    BackgroundEventManager* background = nullptr;
};

TEST_F(BackgroundTest, TheFirstManagerIsTheInstance) {
    EXPECT_EQ(BackgroundEventManager::instance, background);
    auto* second = scene.Root().AddChild("Second")->AddComponent<BackgroundEventManager>();
    EXPECT_EQ(BackgroundEventManager::instance, background);
    (void)second;
}

TEST_F(BackgroundTest, TheProfileLoopAsksEveryFiveSecondsOnlyOnOrdinaryScreens) {
    // Connected runs one frame before the socket is up; the loop's first pass falls there and
    // sends nothing. Passes then come five seconds apart: one request after about 5.02 s, still
    // one at 9.52 s, two at 10.12 s.
    Connected(home);
    EXPECT_EQ(Sent("Playerprofile"), 0u) << "the first pass ran before the connection was up";
    scene.Advance(5.0);
    EXPECT_EQ(Sent("Playerprofile"), 1u);
    scene.Advance(4.5);
    EXPECT_EQ(Sent("Playerprofile"), 1u);
    scene.Advance(0.6);
    EXPECT_EQ(Sent("Playerprofile"), 2u);

    struct Case {
        const char* name;
        std::function<void()> arrange;
        bool asks;
    };
    const Case cases[] = {
        {"home", [&] { Only(home); }, true},
        {"online match", [&] { Only(onlineMatch); }, true},
        {"sign-in", [&] { Only(login); }, false},
        {"start-up", [&] { Only(splash); }, false},
        {"registration", [&] { Only(registration); }, false},
        {"one-time password", [&] { Only(otp); }, false},
        {"maintenance over home",
         [&] {
             Only(home);
             maintenance->GetNode().SetActive(true);
         },
         false},
        {"deposit", [&] { Only(store); }, false},
        {"not connected",
         [&] {
             Only(home);
             Root().SetConnected(false);
         },
         false},
        {"nobody signed in",
         [&] {
             Only(home);
             asset.SavedLoginData.reset();
         },
         false},
        {"empty player id",
         [&] {
             Only(home);
             SignIn("");
         },
         false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Player and connection are restored first, because some cases take them away. arrange
        // then resets the screens through Only, which also closes a maintenance panel left open by
        // an earlier case. Five seconds cover one pass of the loop, and emits pile up across
        // cases, hence the comparison with `before`.
        SignIn();
        Root().SetConnected(true);
        c.arrange();
        EXPECT_EQ(background->ShouldRefreshProfile(), c.asks);
        const std::size_t before = Sent("Playerprofile");
        scene.Advance(5.0);
        EXPECT_EQ(Sent("Playerprofile"), before + (c.asks ? 1 : 0));
    }
}

TEST_F(BackgroundTest, AProfileAnswerUpdatesTheBalanceAndTheWinnings) {
    Connected(home);
    background->GetProfileEventCall();
    ASSERT_TRUE(
        Root().Answer("Playerprofile",
                      R"([{"status":"success","result":{"playerId":"P-1","totalBalance":120.5,"win":33}}])"));
    EXPECT_EQ(asset.SavedLoginData->totalBalance, 120.5);
    EXPECT_EQ(asset.SavedLoginData->win, 33);
    // Both callbacks get the balance; the win of 33 is only stored. The fixture records whole
    // numbers, so 120 here stands for the 120.5 kept in the player details.
    EXPECT_EQ(calls, (std::vector<std::string>{"homeChips:120", "tournamentChips:120"}));
}

TEST_F(BackgroundTest, ProfileAnswersThatChangeNothing) {
    struct Case {
        const char* name;
        const char* answer;
        bool maintenanceOpen;
        const char* logged;  // null: nothing particular
    };
    // The maintenance and refused cases carry a balance of 1, so they fail if the result is used
    // after all. The garbage text is an unterminated string that can't be parsed, while 42 parses
    // but isn't an object; both are logged under the same prefix.
    const Case cases[] = {
        {"null acknowledgement", "[null]", false, nullptr},
        {"maintenance panel open", R"([{"status":"success","result":{"totalBalance":1}}])", true, nullptr},
        {"refused", R"([{"status":"fail","message":"x","result":{"totalBalance":1}}])", false,
         "GetProfile fail"},
        {"no result", R"([{"status":"success"}])", false, "has no profile"},
        {"garbage", R"(["trunc)", false, "GetProfile: "},
        {"not an object", "[42]", false, "GetProfile: "},
    };
    Connected(home);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        maintenance->GetNode().SetActive(c.maintenanceOpen);
        // `calls` and the log watch start afresh for each case, so an earlier case can't satisfy
        // or spoil a check. The 75 and 10 below are SignIn's values.
        calls.clear();
        LogWatch log;
        background->GetProfileEventCall();
        ASSERT_TRUE(Root().Answer("Playerprofile", c.answer));
        EXPECT_EQ(asset.SavedLoginData->totalBalance, 75);
        EXPECT_EQ(asset.SavedLoginData->win, 10);
        EXPECT_TRUE(calls.empty());
        if (c.logged) {
            EXPECT_TRUE(log.Contains(c.logged));
        }
    }
}

TEST_F(BackgroundTest, AProfileWithoutABalanceKeepsTheShownOne) {
    Connected(home);
    background->GetProfileEventCall();
    ASSERT_TRUE(
        Root().Answer("Playerprofile", R"([{"status":"success","result":{"win":12,"totalBalance":"9"}}])"));
    // A balance sent as the string "9" counts as absent, so the 75 from sign-in stays, while the
    // numeric win in the same answer is taken over. The fields are applied one by one, not all or
    // nothing.
    EXPECT_EQ(asset.SavedLoginData->totalBalance, 75);
    EXPECT_EQ(asset.SavedLoginData->win, 12);
}

TEST_F(BackgroundTest, MaintenanceCheck) {
    struct Case {
        const char* name;
        eng::Component* open;
        bool panelBefore;
        const char* answer;
        bool panelAfter;
    };
    Connected(home);
    // Over sign-in the answer has no effect: true doesn't open the panel and false doesn't close
    // it. An answer without a usable result, the empty array included, leaves the panel as it was.
    const Case cases[] = {
        {"on", home, false, R"([{"status":"success","result":{"maintenanceModeActivated":true}}])", true},
        {"off", home, true, R"([{"status":"success","result":{"maintenanceModeActivated":false}}])", false},
        {"on over sign-in", login, false,
         R"([{"status":"success","result":{"maintenanceModeActivated":true}}])", false},
        {"off over sign-in", login, true,
         R"([{"status":"success","result":{"maintenanceModeActivated":false}}])", true},
        {"no result", home, true, R"([{"status":"fail","message":"x"}])", true},
        {"garbage", home, false, "[", false},
        {"garbage while on", home, true, "[]", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Only(c.open);
        // Only hides the maintenance panel too, so its starting state must be set afterwards.
        // Clearing the emits lets the check below expect exactly one request per case.
        maintenance->GetNode().SetActive(c.panelBefore);
        Root().ClearEmits();
        LogWatch log;
        background->CheckServerMaitenanceStatus();
        ASSERT_EQ(Sent("GetServerMaintenanceStatus"), 1u);
        EXPECT_EQ(WithoutToken(Root().LastEmit("GetServerMaintenanceStatus")->payload),
                  R"({"playerId":"P-1","authToken":"<token>"})");
        ASSERT_TRUE(Root().Answer("GetServerMaintenanceStatus", c.answer));
        EXPECT_EQ(Shown(maintenance), c.panelAfter);
        EXPECT_TRUE(log.Contains("CheckServerMaitenanceStatus response: "));
    }
}

// ---- latency label ----

class FakePinger final : public qirova::Pinger {
public:
    bool refuse = false;
    Status answer = Status::Waiting;  // what Poll reports after a start
    double rtt = 0;
    int starts = 0;
    std::string host;
    std::string error;
    bool Start(const std::string& h) override {
        // Counted before the refusal check, so failed attempts show up in `starts` as well.
        ++starts;
        host = h;
        if (refuse) {
            error = "ICMP datagram socket refused by the system";
            return false;
        }
        return true;
    }
    Status Poll() override { return answer; }
    double RoundTripMs() const override { return rtt; }
    const std::string& Error() const override { return error; }
    bool Refused() const override { return refuse; }
    void Cancel() override {}
};

class PingTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { platform::DebugLog::Instance().SetStderrEnabled(false); }
    void SetUp() override {
        eng::Node* node = scene.Root().AddChild("Ping");
        label = node->AddComponent<eng::Text>();
        counter = node->AddComponent<qirova::PingCounter>();
        auto p = std::make_unique<FakePinger>();
        // The plain pointer is taken before ownership moves to the counter; it stays valid as long
        // as the scene holds that counter.
        pinger = p.get();
        counter->pinger = std::move(p);
        counter->address = "127.0.0.1";
    }
    // Runs frames until the next ping starts, then one more for its answer.
    void NextPing() {
        const int before = pinger->starts;
        // The cap of 1000 frames is about 16.7 seconds, over three times the ping interval, so a
        // loop that has stopped ends in a failed check and not in a hang.
        for (int i = 0; i < 1000 && pinger->starts == before; ++i) scene.Frame(1.0 / 60);
        scene.Frame(1.0 / 60);
    }
    eng::Text* label = nullptr;
    qirova::PingCounter* counter = nullptr;
    FakePinger* pinger = nullptr;
    eng::Scene scene;
};

TEST_F(PingTest, RoundTripsAreColouredByTheirThresholds) {
    struct Case {
        double ms;
        const char* text;
        eng::Color color;
    };
    // Each limit belongs to the better colour: 150 is still green and 300 still yellow, while
    // 150.6 and 301 move on. The text is rounded, so 150.6 reads 151 and 42.4 reads 42. The last
    // case shows the colour returning to green after red.
    const Case cases[] = {
        {12, "Ping: 12", {105, 255, 5, 255}},     {150, "Ping: 150", {105, 255, 5, 255}},
        {150.6, "Ping: 151", {255, 252, 5, 255}}, {300, "Ping: 300", {255, 252, 5, 255}},
        {301, "Ping: 301", {252, 57, 3, 255}},    {42.4, "Ping: 42", {105, 255, 5, 255}},
    };
    scene.Start();
    pinger->answer = qirova::Pinger::Status::Done;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        pinger->rtt = c.ms;
        NextPing();
        EXPECT_EQ(label->GetText(), c.text);
        EXPECT_EQ(label->color, c.color);
    }
    EXPECT_EQ(pinger->host, "127.0.0.1");
}

TEST_F(PingTest, ANewPingStartsOnlyAfterTheIntervalSinceTheLastStart) {
    pinger->answer = qirova::Pinger::Status::Done;
    pinger->rtt = 20;
    scene.Start();
    // The first ping goes out in the first frame. After 4.9 more seconds there is no second one,
    // after 5.1 there is; the quick answer in between doesn't shorten the wait.
    scene.Frame(1.0 / 60);
    EXPECT_EQ(pinger->starts, 1);
    scene.Advance(4.9);
    EXPECT_EQ(pinger->starts, 1);
    scene.Advance(0.2);
    EXPECT_EQ(pinger->starts, 2);
}

TEST_F(PingTest, AnEchoWithoutAReplyTimesOut) {
    scene.Start();
    // `answer` stays at Waiting, so no reply ever comes. The counter gives up between 3.9 and 4.1
    // seconds, before the five-second interval is over, and one more second brings the next start.
    scene.Advance(3.9);
    EXPECT_EQ(label->GetText(), "");
    scene.Advance(0.2);
    EXPECT_EQ(label->GetText(), "Ping: timeout");
    EXPECT_EQ(label->color, (eng::Color{252, 57, 3, 255}));
    scene.Advance(1.0);
    EXPECT_EQ(pinger->starts, 2) << "and the loop goes on";
}

TEST_F(PingTest, ARefusingSystemIsReportedOnceAndTheLoopGoesOn) {
    pinger->refuse = true;
    LogWatch log;
    scene.Start();
    scene.Frame(1.0 / 60);
    EXPECT_EQ(label->GetText(), "Ping: not permitted");
    // Overwriting the label reveals whether later refusals write to it again. Four or more starts
    // in total show that the loop keeps trying, with a single log line for the whole run of
    // refusals.
    label->SetText("left alone");
    scene.Advance(20.0);
    EXPECT_GE(pinger->starts, 4);
    EXPECT_EQ(label->GetText(), "left alone");
    const auto lines = log.Texts();
    EXPECT_EQ(std::count_if(lines.begin(), lines.end(),
                            [](const std::string& l) { return l.rfind("PingCounter: ", 0) == 0; }),
              1);
    // once the system allows it, pings work again
    pinger->refuse = false;
    pinger->answer = qirova::Pinger::Status::Done;
    pinger->rtt = 30;
    NextPing();
    EXPECT_EQ(label->GetText(), "Ping: 30");
}

TEST(IcmpPing, EchoRequestsAndReplies) {
    const auto request = qirova::IcmpPing::BuildEchoRequest(0x1234);
    ASSERT_GE(request.size(), 8u);
    EXPECT_EQ(request[0], 8);  // echo request
    EXPECT_EQ(request[1], 0);
    // The sequence number takes bytes 6 and 7, high byte first, so 0x1234 is stored as 12 34.
    EXPECT_EQ(request[6], 0x12);
    EXPECT_EQ(request[7], 0x34);
    EXPECT_EQ(qirova::IcmpPing::Checksum(request.data(), request.size()), 0)
        << "a checksummed packet sums to zero";
    // RFC 1071's worked example: 00 01 f2 03 f4 f5 f6 f7 sums to ddf2, so the checksum is 220d
    const std::uint8_t example[] = {0x00, 0x01, 0xf2, 0x03, 0xf4, 0xf5, 0xf6, 0xf7};
    // The plain sum of the four words is 2ddf0; adding the carry 2 back in gives ddf2, whose
    // complement is 220d.
    EXPECT_EQ(qirova::IcmpPing::Checksum(example, sizeof example), 0x220d);

    auto reply = request;
    // Only the type byte changes, so the copied checksum no longer fits, and IsEchoReply accepts
    // the packet all the same. It must reject another sequence number, a packet still of type 8,
    // and 7 bytes, one short of the header.
    reply[0] = 0;  // echo reply
    EXPECT_TRUE(qirova::IcmpPing::IsEchoReply(reply.data(), reply.size(), 0x1234));
    EXPECT_FALSE(qirova::IcmpPing::IsEchoReply(reply.data(), reply.size(), 0x1235));
    EXPECT_FALSE(qirova::IcmpPing::IsEchoReply(request.data(), request.size(), 0x1234));
    EXPECT_FALSE(qirova::IcmpPing::IsEchoReply(reply.data(), 7, 0x1234));
}

TEST(IcmpPing, LoopbackAnswersOrTheSystemRefusesClearly) {
    qirova::IcmpPing ping;
    // This uses a real socket, so the outcome depends on the host. After a refusal, Poll must give
    // Failed and not Waiting, or a caller would wait for a reply that can't come.
    if (!ping.Start("127.0.0.1")) {
        // net.ipv4.ping_group_range excludes this user's group
        EXPECT_TRUE(ping.Refused()) << ping.Error();
        EXPECT_NE(ping.Error().find("ping_group_range"), std::string::npos) << ping.Error();
        EXPECT_EQ(ping.Poll(), qirova::Pinger::Status::Failed);
        return;
    }
    // Poll can report Waiting, so the test asks every 5 ms and stops after three seconds; the 3000
    // ms limit below is that same bound.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(3);
    auto status = ping.Poll();
    while (status == qirova::Pinger::Status::Waiting && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
        status = ping.Poll();
    }
    ASSERT_EQ(status, qirova::Pinger::Status::Done) << ping.Error();
    EXPECT_GE(ping.RoundTripMs(), 0);
    EXPECT_LT(ping.RoundTripMs(), 3000);
}

TEST(IcmpPing, AnUnresolvableHostFailsWithoutBlocking) {
    qirova::IcmpPing ping;
    // Names under .invalid are reserved and never resolve. Start may return false only for a
    // refused socket; the failed lookup has to arrive later through Poll. The deadline is longer
    // here because a resolver can be slow.
    if (!ping.Start("no-such-host.invalid")) {
        EXPECT_TRUE(ping.Refused()) << ping.Error();
        return;
    }
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    auto status = ping.Poll();
    while (status == qirova::Pinger::Status::Waiting && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
        status = ping.Poll();
    }
    EXPECT_EQ(status, qirova::Pinger::Status::Failed);
    EXPECT_NE(ping.Error().find("cannot resolve"), std::string::npos) << ping.Error();
}

// ---- custom URL panel ----

TEST(HomePanel, ShowsTheStoredUrlAndStoresTheTypedOne) {
    platform::DebugLog::Instance().SetStderrEnabled(false);
    // prefs and `done` are declared before the scene so that they outlive the panel, which points
    // at one and has callbacks writing to the other.
    platform::PreferenceStore prefs;
    prefs.SetString("CUSTOM_URL", "http://10.0.0.2:3000");
    std::vector<std::string> done;
    eng::Scene scene;
    eng::Node* node = scene.Root().AddChild("HomePanel");
    auto* field = node->AddChild("Url")->AddComponent<eng::InputField>();
    auto* panel = node->AddComponent<qirova::HomePanel>();
    panel->inptSocketURL = field;
    panel->prefs = &prefs;
    panel->setPortrait = [&] { done.push_back("portrait"); };
    panel->loadScene = [&](const std::string& s) { done.push_back("load " + s); };
    scene.Start();
    EXPECT_EQ(field->GetText(), "http://10.0.0.2:3000");
    field->SetText("ws://192.168.1.9:4000");
    panel->OnSubmit();
    EXPECT_EQ(prefs.GetString("CUSTOM_URL"), "ws://192.168.1.9:4000");
    EXPECT_EQ(done, (std::vector<std::string>{"portrait", "portrait", "load _Main"}));
}

// ---- origins ----

TEST_F(BackgroundTest, AssetOriginsPerServer) {
    struct Case {
        SERVER server;
        const char* base;
    };
    // Developer's asset origin is set with a trailing slash and comes back without it, so the
    // joined image path has a single one. Custom has no entry of its own and gets Staging's.
    const Case cases[] = {
        {SERVER::Production, "https://cdn-prod.example"}, {SERVER::info, "https://cdn-info.example"},
        {SERVER::Staging, "https://cdn-staging.example"}, {SERVER::Developer, "http://127.0.0.1:3998"},
        {SERVER::Custom, "https://cdn-staging.example"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.base);
        EXPECT_EQ(qirova::Constants::GetBaseUrl(settings, c.server), c.base);
        EXPECT_EQ(qirova::Constants::GetImageUrl(settings, c.server),
                  std::string(c.base) + "/admin/images/icon/");
    }
    Start();
    ui->server = SERVER::Developer;
    EXPECT_EQ(qirova::Constants::GetImageUrl(), "http://127.0.0.1:3998/admin/images/icon/");

    const auto api = qirova::LudoAPI::FromSettings(settings);
    // Staging's session origin loses its trailing slash too. Custom doesn't fall back to Staging
    // here, as it does for assets: with a null second argument it is empty.
    EXPECT_EQ(api.StagingUrl, "https://staging.example");
    EXPECT_EQ(api.BaseUrl(SERVER::Custom, nullptr), "");

    LogWatch log;
    // A server whose entry is missing gets an empty origin and a log line naming the key, not
    // another server's origin.
    settings.assetOrigins.erase("info");
    EXPECT_EQ(qirova::Constants::GetBaseUrl(settings, SERVER::info), "");
    EXPECT_TRUE(log.Contains("no asset origin for \"info\""));
}

// ---- device identifier ----

TEST(DeviceIdentifier, DerivedFromTheMachineAndTheProduct) {
    // Pins the exact result for fixed inputs, so a changed derivation shows up here even if it
    // still yields 32 hex digits.
    EXPECT_EQ(qirova::DeviceIdentifier::Derive("0123456789abcdef0123456789abcdef", "Qirova"),
              "6c6a6665b20bfcca646c79b731de87fb");
    EXPECT_NE(qirova::DeviceIdentifier::Derive("0123456789abcdef0123456789abcdef", "Other"),
              qirova::DeviceIdentifier::Derive("0123456789abcdef0123456789abcdef", "Qirova"));
    // The result depends on the machine running the test, so only its form and its repeatability
    // can be checked: 32 hex digits without capitals, the same on both calls.
    const std::string id = qirova::DeviceIdentifier::Get("Qirova");
    EXPECT_EQ(id.size(), 32u);
    EXPECT_TRUE(
        std::all_of(id.begin(), id.end(), [](char c) { return std::isxdigit(c) && !std::isupper(c); }));
    EXPECT_EQ(qirova::DeviceIdentifier::Get("Qirova"), id);
}

}  // namespace
}  // namespace sessiontest
