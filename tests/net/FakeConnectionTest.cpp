#include "platform/net/FakeConnection.h"

#include <gtest/gtest.h>

namespace net {
namespace {

TEST(FakeConnection, RecordsEmitsAndAnswersTheOldestWaitingOne) {
    FakeConnection connection;
    Socket& game = connection.GetSocket("game");
    EXPECT_EQ(&game, &connection.GetSocket("/game"));
    std::vector<std::string> answers;
    nlohmann::ordered_json payload;
    payload["playerId"] = "p";
    payload["amount"] = 5;
    game.Emit("JoinRoom", payload, [&](const std::string& a) { answers.push_back("1 " + a); });
    game.Emit("JoinRoom", payload, [&](const std::string& a) { answers.push_back("2 " + a); });
    game.Emit("NoAck", nullptr);

    FakeSocket& fake = *connection.Find("game");
    ASSERT_EQ(fake.Emits().size(), 3u);
    EXPECT_EQ(fake.Emits()[0].payload, R"({"playerId":"p","amount":5})");
    EXPECT_EQ(fake.EmitsOf("JoinRoom").size(), 2u);
    EXPECT_FALSE(fake.LastEmit("NoAck")->wantsAck);
    EXPECT_TRUE(fake.Answer("JoinRoom", "[null]"));
    EXPECT_TRUE(fake.Answer("JoinRoom", R"([{"status":"success"}])"));
    EXPECT_FALSE(fake.Answer("JoinRoom", "[]"));
    EXPECT_FALSE(fake.Answer("NoAck", "[]"));
    EXPECT_EQ(answers, (std::vector<std::string>{"1 [null]", R"(2 [{"status":"success"}])"}));
    EXPECT_EQ(connection.Namespaces(), (std::vector<std::string>{"/", "/game"}));
}

TEST(FakeConnection, BroadcastsAndSessionEventsReachHandlersUntilClose) {
    FakeConnection connection;
    std::vector<std::string> got;
    Socket& root = connection.Root();
    const HandlerId id = root.On("gameStart", [&](const std::string& p) { got.push_back(p); });
    root.On("connect", [&](const std::string& p) { got.push_back(p); });
    root.On("reconnect_attempt", [&](const std::string& p) { got.push_back(p); });
    EXPECT_EQ(connection.FakeRoot().HandlerCount("gameStart"), 1u);

    connection.ConnectAll();
    EXPECT_TRUE(root.IsConnected());
    connection.FakeRoot().Broadcast("gameStart", {{"b", 1}, {"a", 2}});
    connection.SessionEvent("reconnect_attempt", "1");
    root.Off("gameStart", id);
    connection.FakeRoot().Broadcast("gameStart", 1);
    connection.Close();
    connection.SessionEvent("reconnect_attempt", "2");
    EXPECT_EQ(got, (std::vector<std::string>{R"(["connect"])", R"(["gameStart",{"b":1,"a":2}])",
                                             R"(["reconnect_attempt",1])"}));
    EXPECT_EQ(connection.closeCalls, 1);
}

}  // namespace
}  // namespace net
