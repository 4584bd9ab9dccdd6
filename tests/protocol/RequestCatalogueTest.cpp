// The request catalogue over the fake connection: every request's event, socket, payload (keys,
// order, JSON types), token and log line.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstring>

#include "CatalogueServer.h"
#include "RequestTable.h"
#include "engine/Node.h"
#include "engine/Scene.h"
#include "platform/crypto/Aes.h"
#include "platform/crypto/Base64.h"
#include "platform/log/DebugLog.h"
#include "platform/log/Masking.h"
#include "platform/net/FakeConnection.h"
#include "platform/storage/AppSettings.h"
#include "platform/storage/PreferenceStore.h"
#include "protocol/Ludo.h"
#include "protocol/RequestRoute.h"
#include "protocol/SocketGameManager.h"
#include "shell/AssetOfGame.h"

namespace qirova {
namespace {

using testing::RequestTable;
using Json = nlohmann::ordered_json;

// Hands out the fake's sockets, joined unless `connectSockets` is off.
class FakeRoute final : public RequestRoute {
public:
    // The connection is held by reference, so it has to outlive the route. The fixture ensures
    // this by declaring connection before route.
    explicit FakeRoute(net::FakeConnection& c) : connection(c) {}
    net::Socket* RootSocket() override { return Joined(connection.FakeRoot()); }
    // An empty game gives a null socket, which is how tests reach the "no game socket" path. The
    // namespace is read on each call, so changing game between two requests redirects the second
    // one.
    net::Socket* GameSocket() override { return game.empty() ? nullptr : Joined(connection.GetSocket(game)); }
    // Uses a fixed namespace and ignores game, so requests against the computer still have a
    // socket while game is empty.
    net::Socket* ComputerSocket() override { return Joined(connection.GetSocket("/computer")); }
    std::string DeviceId() override { return testing::kDeviceId; }

    // Connecting the socket on the way out lets a request leave at once. With connectSockets off
    // the socket is returned as it is, so an emit on an unconnected one waits until the test calls
    // SetConnected(true).
    net::FakeSocket* Joined(net::FakeSocket& socket) const {
        if (connectSockets && !socket.IsConnected()) socket.SetConnected(true);
        return &socket;
    }

    net::FakeConnection& connection;
    std::string game = "/normal";
    bool connectSockets = true;
};

// The token's plain text, or what went wrong.
std::string Decrypt(const std::string& token, const testing::TestKeys& keys) {
    // Failures come back as marked text instead of an exception, so a failed EXPECT_EQ against the
    // expected plain text shows whether the base64 step or the AES step went wrong.
    auto bytes = platform::Base64Decode(token);
    if (!bytes) return "<base64: " + bytes.error() + ">";
    // The spans only view the bytes of the strings in keys and own nothing, which is enough
    // because keys outlives this call. AES-256-CBC needs a 32-byte key and a 16-byte IV.
    auto key = std::span(reinterpret_cast<const std::uint8_t*>(keys.key.data()), keys.key.size());
    auto iv = std::span(reinterpret_cast<const std::uint8_t*>(keys.iv.data()), keys.iv.size());
    auto plain = platform::Aes256CbcDecrypt(key, iv, *bytes);
    if (!plain) return "<aes: " + plain.error() + ">";
    return std::string(plain->begin(), plain->end());
}

// Wires a SocketGameManager to a fake connection, a settable clock and fixed user data, so the
// payload and the token of a request can be predicted. The log and Ludo::boardId are shared beyond
// one test: the log is read from a start mark, and TearDown calls Ludo::Clear.
class RequestCatalogue : public ::testing::Test {
protected:
    static void SetUpTestSuite() { platform::DebugLog::Instance().SetStderrEnabled(false); }

    void SetUp() override {
        platform::DebugLog::Instance().SetEnabled(true);
        requests.aesKey = keys.key;
        requests.aesIV = keys.iv;
        requests.productName = testing::kProductName;
        requests.appVersion = testing::kAppVersion;
        requests.route = &route;
        requests.assetOfGame = &asset;
        requests.prefs = &prefs;
        // The lambda reads the member now each time it is called, so a test moves the clock by
        // assigning now, without installing a new function.
        requests.unixNow = [this] { return now; };
        prefs.SetString("FCMToken", testing::kFcmToken);
        PlayerDetails me;
        me.playerId = testing::kPlayerId;
        asset.SavedLoginData = me;
        asset.uniqueId = testing::kUniqueId;
        // boardId is static state of Ludo, not part of this fixture. Requests that take no board
        // argument, such as LeaveRoom, are expected to send this value.
        Ludo::boardId = testing::kBoardId;
        // DebugLog is one shared instance, so lines from earlier tests may still be in it. Marking
        // the last sequence number at the end of the set-up keeps those lines out of LogLines.
        logStart = platform::DebugLog::Instance().LastSequence();
    }
    void TearDown() override { Ludo::Clear(); }

    std::vector<std::string> LogLines() const {
        std::vector<std::string> out;
        for (auto& l : platform::DebugLog::Instance().Since(logStart)) out.push_back(l.text);
        return out;
    }
    // Collects emits from every namespace, so a request sent on an unexpected socket is counted
    // too. The pointers refer to entries held by the fake sockets and must not be used after
    // ClearEmits.
    std::vector<const net::FakeSocket::SentEmit*> AllEmits() {
        std::vector<const net::FakeSocket::SentEmit*> out;
        for (const auto& nsp : connection.Namespaces())
            for (const auto& e : connection.Find(nsp)->Emits()) out.push_back(&e);
        return out;
    }
    void ClearEmits() {
        for (const auto& nsp : connection.Namespaces()) connection.Find(nsp)->ClearEmits();
    }
    // The payload with its token replaced by "<token>", as compact text.
    static std::string WithoutToken(Json payload, std::string* token = nullptr) {
        // A missing or non-string token yields a text that is not JSON, so the comparison with an
        // expected payload fails and still prints what was sent.
        auto it = payload.find("authToken");
        if (it == payload.end() || !it->is_string()) return "<no authToken string> " + payload.dump();
        // The token has to be copied out before the next statement overwrites it in the parsed
        // payload.
        if (token) *token = it->get<std::string>();
        *it = "<token>";
        return payload.dump();
    }

    testing::TestKeys keys;
    net::FakeConnection connection;
    // Members are initialised in declaration order, so connection must stay above route, and prefs
    // above asset, which takes its address.
    FakeRoute route{connection};
    platform::PreferenceStore prefs;
    AssetOfGame asset{&prefs};
    SocketGameManager requests;
    std::int64_t now = 1700000000;
    std::uint64_t logStart = 0;
};

TEST_F(RequestCatalogue, EveryRowSendsItsPayloadOnItsSocket) {
    for (const auto& row : RequestTable()) {
        SCOPED_TRACE(row.method);
        // Each row starts with empty emit lists and a new log mark, so index 0 and the log search
        // below refer to this row's request alone.
        ClearEmits();
        logStart = platform::DebugLog::Instance().LastSequence();
        std::string answered;
        row.send(requests, [&](const std::string& args) { answered = args; });

        const auto emits = AllEmits();
        // Exactly one emit over all namespaces, together with one on the row's own socket, shows
        // that the request went to the right place and nowhere else.
        ASSERT_EQ(emits.size(), 1u);
        const net::FakeSocket* socket = connection.Find(row.nsp);
        ASSERT_NE(socket, nullptr);
        ASSERT_EQ(socket->Emits().size(), 1u) << "sent on the wrong socket";
        const auto& sent = socket->Emits().front();
        EXPECT_EQ(sent.event, row.event);
        EXPECT_TRUE(sent.wantsAck);
        EXPECT_EQ(sent.answerTimeoutSeconds, 60) << "every request ends at the latest after the time-out";

        std::string token;
        // Parsing and dumping both sides removes differences in spacing. Since ordered_json keeps
        // insertion order, a swapped key still fails, and so does a changed type such as 100 for
        // 100.0.
        EXPECT_EQ(WithoutToken(Json::parse(sent.payload), &token), Json::parse(row.expected).dump());
        EXPECT_EQ(Decrypt(token, keys), R"({"userId":"P-1","timestamp":1700000000})");

        // the acknowledgement reaches the caller as its argument array
        EXPECT_TRUE(connection.Find(row.nsp)->AnswerAt(0, R"([{"status":"success"}])"));
        EXPECT_EQ(answered, R"([{"status":"success"}])");

        const auto lines = LogLines();
        // Holds for every row, with or without a log prefix: the token in clear must not appear in
        // a single line written since the mark.
        for (const auto& line : lines)
            EXPECT_EQ(line.find(token), std::string::npos) << "token logged: " << line;
        if (row.logPrefix) {
            // rfind with position 0 matches only at the start of the line, so a prefix occurring
            // later in some other line is not taken for this one.
            auto it = std::find_if(lines.begin(), lines.end(),
                                   [&](const std::string& l) { return l.rfind(row.logPrefix, 0) == 0; });
            ASSERT_NE(it, lines.end()) << "no line starting with \"" << row.logPrefix << "\"";
            // the logged payload is the sent one with the token (and any other secret) masked
            const Json logged = Json::parse(it->substr(std::strlen(row.logPrefix)));
            EXPECT_EQ(logged.dump(), Json::parse(platform::MaskSecrets(sent.payload)).dump());
            // Both sides get their token replaced again, because the masked forms of the real
            // token and of "<token>" may differ. What remains compares the other fields, masked
            // the same way, with the table.
            EXPECT_EQ(WithoutToken(logged), WithoutToken(Json::parse(platform::MaskSecrets(row.expected))));
            EXPECT_EQ(logged["authToken"].get<std::string>().rfind("***", 0), 0u);
        } else {
            // A row with a null prefix promises silence about its payload. Any logged payload
            // would contain the quoted key "authToken", so that text is what is searched for.
            for (const auto& line : lines) EXPECT_EQ(line.find("\"authToken\""), std::string::npos) << line;
        }
    }
}

TEST_F(RequestCatalogue, TokensFollowTheClockAndTheSignedInUser) {
    auto tokenOf = [&](const net::FakeSocket::SentEmit& e) {
        return Json::parse(e.payload)["authToken"].get<std::string>();
    };
    // Two different requests at the same second are compared on purpose: the event is not part of
    // the token's plain text, only the user and the time are.
    requests.GetProfile({});
    requests.GetShopDetails({});
    now += 1;
    requests.GetProfile({});
    const auto& sent = connection.FakeRoot().Emits();
    ASSERT_EQ(sent.size(), 3u);
    EXPECT_EQ(tokenOf(sent[0]), tokenOf(sent[1])) << "same second, same token";
    EXPECT_NE(tokenOf(sent[1]), tokenOf(sent[2]));
    EXPECT_EQ(Decrypt(tokenOf(sent[2]), keys), R"({"userId":"P-1","timestamp":1700000001})");

    // before sign-in: empty player id and an empty user id in the token
    asset.SavedLoginData.reset();
    requests.checkRunningGame({});
    // back() is the request just made; the three earlier emits are still in the list.
    const Json payload = Json::parse(connection.FakeRoot().Emits().back().payload);
    EXPECT_EQ(payload["playerId"], "");
    EXPECT_EQ(Decrypt(payload["authToken"].get<std::string>(), keys),
              R"({"userId":"","timestamp":1700000001})");
}

TEST_F(RequestCatalogue, WithoutARealClockTheTokenCarriesTheTimeOfTheRequest) {
    // With no clock function set, the manager has to find the time itself, so the test can only
    // bound the timestamp and not predict it.
    requests.unixNow = nullptr;
    const auto before = std::chrono::system_clock::now();
    requests.GetProfile({});
    const auto after = std::chrono::system_clock::now();
    const Json payload = Json::parse(connection.FakeRoot().Emits().back().payload);
    const Json plain = Json::parse(Decrypt(payload["authToken"].get<std::string>(), keys));
    const auto stamp = plain["timestamp"].get<std::int64_t>();
    // The bounds are cut to whole seconds like the timestamp. If before is 100.7 and after is
    // 101.2, both 100 and 101 pass; without the floor a correct stamp of 100 would fail against
    // 100.7.
    EXPECT_GE(stamp, std::chrono::floor<std::chrono::seconds>(before.time_since_epoch()).count());
    EXPECT_LE(stamp, std::chrono::floor<std::chrono::seconds>(after.time_since_epoch()).count());
}

TEST_F(RequestCatalogue, SettingsGiveTheKeysAndTheBuildStrings) {
    platform::AppSettings settings;
    settings.aesKey = keys.key;
    settings.aesIV = keys.iv;
    settings.productName = "FromSettings";
    settings.version = "3.2.1";
    SocketGameManager fromSettings(settings);
    fromSettings.route = &route;
    fromSettings.assetOfGame = &asset;
    fromSettings.prefs = &prefs;
    fromSettings.enterRoom({{"tableId", "T-1"}}, {});
    const Json payload = Json::parse(connection.FakeRoot().Emits().back().payload);
    EXPECT_EQ(payload["appVersion"], "3.2.1");
    // This manager was given no unixNow, so the timestamp is not known in advance and only the
    // user part of the plain text is checked.
    EXPECT_NE(Decrypt(payload["authToken"].get<std::string>(), keys).find("\"userId\":\"P-1\""),
              std::string::npos);
    // A second request is needed because the enterRoom payload has appVersion but no productName,
    // while the one of GetProfile has productName.
    fromSettings.GetProfile({});
    EXPECT_EQ(Json::parse(connection.FakeRoot().Emits().back().payload)["productName"], "FromSettings");
}

TEST_F(RequestCatalogue, AKeyOfTheWrongLengthSendsAnEmptyTokenAndSaysSo) {
    // Nine bytes cannot serve as an AES-256 key. The request is still sent, with an empty string
    // as its token, and the log line is the sign of the failure.
    requests.aesKey = "too-short";
    requests.GetProfile({});
    const Json payload = Json::parse(connection.FakeRoot().Emits().back().payload);
    EXPECT_EQ(payload["authToken"], "");
    const auto lines = LogLines();
    EXPECT_TRUE(std::any_of(lines.begin(), lines.end(), [](const std::string& l) {
        return l.rfind("Custom Error: no authToken", 0) == 0;
    }));
}

TEST_F(RequestCatalogue, GameRequestsGoToTheNamespaceSetLastAndNowhereBeforeOne) {
    route.game.clear();
    std::vector<net::AckFailure> replies;
    requests.JoinRoom("T-1", "red", [&](const net::AckReply& reply) { replies.push_back(reply.failure); });
    EXPECT_TRUE(AllEmits().empty());
    // outside a running scene the failure comes at once
    EXPECT_EQ(replies, std::vector<net::AckFailure>{net::AckFailure::NoSocket});
    const auto lines = LogLines();
    EXPECT_TRUE(std::any_of(lines.begin(), lines.end(), [](const std::string& l) {
        return l.find("\"JoinRoom\" not sent: no game socket") != std::string::npos;
    }));

    // The same manager and route are used for both calls, so each emit landing in its own
    // namespace shows that the socket is looked up per request and not kept.
    route.game = "/private";
    requests.LeaveRoom({});
    route.game = "/tournament";
    requests.LeaveRoom({});
    EXPECT_EQ(connection.Find("/private")->EmitsOf("LeaveRoom").size(), 1u);
    EXPECT_EQ(connection.Find("/tournament")->EmitsOf("LeaveRoom").size(), 1u);
}

TEST_F(RequestCatalogue, RequestsWithoutARouteAreDroppedWithALogLine) {
    requests.route = nullptr;
    int calls = 0;
    requests.GetProfile([&](const net::AckReply& reply) {
        ++calls;
        EXPECT_EQ(reply.failure, net::AckFailure::NoSocket);
        EXPECT_EQ(reply.args, "");
    });
    EXPECT_EQ(calls, 1);
    EXPECT_TRUE(AllEmits().empty());
    const auto lines = LogLines();
    // The log names the event, "Playerprofile", and not the method GetProfile, so a search of the
    // log has to use the event name.
    EXPECT_TRUE(std::any_of(lines.begin(), lines.end(), [](const std::string& l) {
        return l.find("\"Playerprofile\" not sent") != std::string::npos;
    }));
}

// In the running app the emitter is in the scene: a request without its socket gets its failure on
// the next frame, once, never inside the call that sent it.
TEST_F(RequestCatalogue, WithoutASocketTheCallbackRunsOnceOnTheNextFrame) {
    eng::Scene scene;
    // The component belongs to the scene's node and inScene is only a pointer to it, so it must
    // not be used once the scene is gone.
    auto* inScene = scene.Root().AddChild("Requests")->AddComponent<SocketGameManager>();
    inScene->route = &route;
    inScene->assetOfGame = &asset;
    inScene->prefs = &prefs;
    scene.Start();
    route.game.clear();
    std::vector<net::AckFailure> replies;
    // Stays true for the duration of the call below. The callback captures it by reference and so
    // can tell whether it runs inside LeaveRoom or later.
    bool sending = true;
    inScene->LeaveRoom([&](const net::AckReply& reply) {
        EXPECT_FALSE(sending) << "the callback ran inside the call";
        replies.push_back(reply.failure);
    });
    sending = false;
    EXPECT_TRUE(replies.empty());
    scene.Frame(1.0 / 60);
    EXPECT_EQ(replies, std::vector<net::AckFailure>{net::AckFailure::NoSocket});
    // A second frame shows that the pending failure was removed when it was delivered and is not
    // reported again.
    scene.Frame(1.0 / 60);
    EXPECT_EQ(replies.size(), 1u);
    // a request without a callback is dropped without one
    inScene->LeaveRoom({});
    scene.Frame(1.0 / 60);
    EXPECT_TRUE(AllEmits().empty());
}

// A server that never answers (or has no handler for the event) still ends the request.
TEST_F(RequestCatalogue, AnUnansweredRequestEndsWithTheTimeOutOfTheSettings) {
    platform::AppSettings settings;
    settings.aesKey = keys.key;
    settings.aesIV = keys.iv;
    settings.answerTimeoutSeconds = 7;
    SocketGameManager fromSettings(settings);
    fromSettings.route = &route;
    fromSettings.assetOfGame = &asset;
    fromSettings.prefs = &prefs;
    std::vector<net::AckFailure> replies;
    fromSettings.GetShopDetails([&](const net::AckReply& reply) { replies.push_back(reply.failure); });
    ASSERT_EQ(connection.FakeRoot().Emits().size(), 1u);
    EXPECT_EQ(connection.FakeRoot().Emits()[0].answerTimeoutSeconds, 7);
    // The time-out is 7 seconds: 6.9 leaves the request open, and the further 0.2 brings the total
    // to 7.1, just past the limit.
    connection.Advance(6.9);
    EXPECT_TRUE(replies.empty());
    connection.Advance(0.2);
    EXPECT_EQ(replies, std::vector<net::AckFailure>{net::AckFailure::TimedOut});
    EXPECT_FALSE(connection.FakeRoot().AnswerAt(0, R"([{"status":"success"}])"))
        << "a late answer is dropped";
    EXPECT_EQ(replies.size(), 1u);
}

// A request that waits for the connection carries a token of the moment it leaves, in the key order
// of the catalogue, and its log line is written then.
TEST_F(RequestCatalogue, ARequestWaitingForTheConnectionGetsItsTokenWhenItLeaves) {
    route.connectSockets = false;
    // The table is kept in a local because row is an iterator into it; searching a temporary would
    // leave the iterator dangling.
    const auto rows = RequestTable();
    auto row = std::find_if(rows.begin(), rows.end(), [](const testing::RequestRow& r) {
        return std::string(r.method) == "checkRunningGame";
    });
    ASSERT_NE(row, rows.end());
    ASSERT_NE(row->logPrefix, nullptr);
    row->send(requests, [](const net::AckReply&) {});
    // The clock moves while the request waits, so a token made at the call (1700000000) can be
    // told from one made on leaving (1700000300).
    now += 300;  // five minutes without a connection
    const auto& waiting = connection.FakeRoot().Emits();
    ASSERT_EQ(waiting.size(), 1u);
    EXPECT_FALSE(waiting[0].sent);
    const auto linesBefore = LogLines();
    EXPECT_TRUE(std::none_of(linesBefore.begin(), linesBefore.end(),
                             [&](const std::string& l) { return l.rfind(row->logPrefix, 0) == 0; }));

    connection.FakeRoot().SetConnected(true);
    // Read again after connecting, because the payload to check is the one that stands in the emit
    // once it has left.
    const auto& sent = connection.FakeRoot().Emits()[0];
    ASSERT_TRUE(sent.sent);
    std::string token;
    EXPECT_EQ(WithoutToken(Json::parse(sent.payload), &token), Json::parse(row->expected).dump());
    EXPECT_EQ(Decrypt(token, keys), R"({"userId":"P-1","timestamp":1700000300})");
    const auto lines = LogLines();
    auto logged = std::find_if(lines.begin(), lines.end(),
                               [&](const std::string& l) { return l.rfind(row->logPrefix, 0) == 0; });
    ASSERT_NE(logged, lines.end());
    EXPECT_EQ(Json::parse(logged->substr(std::strlen(row->logPrefix))).dump(),
              Json::parse(platform::MaskSecrets(sent.payload)).dump());
}

}  // namespace
}  // namespace qirova
