// The whole request catalogue sent by our socket.io client to the reference server on loopback: each
// payload as the server read it off the wire, byte for byte, and the token as Node's crypto decrypts it.
#include <gtest/gtest.h>

#include <chrono>
#include <optional>

#include "CatalogueServer.h"
#include "RequestTable.h"
#include "platform/log/DebugLog.h"
#include "platform/storage/PreferenceStore.h"
#include "protocol/Ludo.h"
#include "protocol/RequestRoute.h"
#include "protocol/SocketGameManager.h"
#include "shell/AssetOfGame.h"

namespace qirova {
namespace {

using Json = nlohmann::ordered_json;

class LoopbackRoute final : public RequestRoute {
public:
    explicit LoopbackRoute(net::Connection& c) : connection(c) {}
    net::Socket* RootSocket() override { return &connection.Root(); }
    net::Socket* GameSocket() override { return &connection.GetSocket("/normal"); }
    net::Socket* ComputerSocket() override { return &connection.GetSocket("/computer"); }
    std::string DeviceId() override { return testing::kDeviceId; }
    net::Connection& connection;
};

bool PollUntil(net::Connection& c, const std::function<bool()>& done, double seconds) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (!done()) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        c.Poll(0.01);
    }
    return true;
}

TEST(CatalogueLoopback, TheServerReadsEveryPayloadByteForByteAndDecryptsEveryToken) {
    platform::DebugLog::Instance().SetStderrEnabled(false);
    testing::TestKeys keys;
    testing::CatalogueServer server(keys.key, keys.iv);
    ASSERT_TRUE(server.Error().empty()) << server.Error();

    net::Options options;
    options.timeoutMs = 5000;
    auto connection = net::MakeConnection(server.Origin() + "/socket.io/", options);
    LoopbackRoute route(*connection);
    platform::PreferenceStore prefs;
    prefs.SetString("FCMToken", testing::kFcmToken);
    AssetOfGame asset(&prefs);
    PlayerDetails me;
    me.playerId = testing::kPlayerId;
    asset.SavedLoginData = me;
    asset.uniqueId = testing::kUniqueId;
    Ludo::boardId = testing::kBoardId;

    SocketGameManager requests;
    requests.aesKey = keys.key;
    requests.aesIV = keys.iv;
    requests.productName = testing::kProductName;
    requests.appVersion = testing::kAppVersion;
    requests.route = &route;
    requests.assetOfGame = &asset;
    requests.prefs = &prefs;

    // Sent at once, before any namespace is joined: the client holds them until it is.
    const auto rows = testing::RequestTable();
    std::vector<std::optional<std::string>> answers(rows.size());
    for (std::size_t i = 0; i < rows.size(); ++i)
        rows[i].send(requests, [&answers, i](const std::string& args) { answers[i] = args; });
    ASSERT_TRUE(PollUntil(
        *connection,
        [&] {
            return std::all_of(answers.begin(), answers.end(), [](const auto& a) { return a.has_value(); });
        },
        30));

    for (std::size_t i = 0; i < rows.size(); ++i) {
        const auto& row = rows[i];
        SCOPED_TRACE(row.method);
        const Json answer = Json::parse(*answers[i]);
        ASSERT_TRUE(answer.is_array() && answer.size() == 1) << *answers[i];
        // "ReconnectPlayer" answers in its own envelope, with what the server read beside it
        const Json& got = answer[0].contains("received") ? answer[0]["received"] : answer[0]["result"];
        EXPECT_EQ(got["event"], row.event);
        EXPECT_EQ(got["nsp"], row.nsp);
        ASSERT_TRUE(got["raw"].is_string()) << got.dump();
        const std::string raw = got["raw"].get<std::string>();

        // the frame as it came off the wire, with the token this request carried put in
        const Json sent = Json::parse(raw);
        ASSERT_TRUE(sent.is_array() && sent.size() == 2 && sent[1].contains("authToken")) << raw;
        const std::string token = sent[1]["authToken"].get<std::string>();
        std::string expected = Json::parse(row.expected).dump();
        expected.replace(expected.find("<token>"), 7, token);
        EXPECT_EQ(raw, "[\"" + std::string(row.event) + "\"," + expected + "]");

        const Json& decrypted = got["token"];
        ASSERT_TRUE(decrypted.contains("plain")) << decrypted.dump();
        const auto stamp = decrypted["value"]["timestamp"].get<std::int64_t>();
        EXPECT_EQ(decrypted["plain"], R"({"userId":"P-1","timestamp":)" + std::to_string(stamp) + "}");
        EXPECT_LE(std::llabs(stamp - got["now"].get<std::int64_t>()), 1);
    }
    Ludo::Clear();
}

}  // namespace
}  // namespace qirova
