/*
 * Checks a connection double on which the test itself plays the server: it opens and drops the
 * session, answers emits and moves time. One side of a namespace is the Socket that takes On() and
 * Emit(); the other is the FakeSocket, through which the test answers, broadcasts and inspects
 * recorded emits. The tests pin the order in which handlers and acknowledgement callbacks run, and
 * that an emit with a callback ends once, by an answer or a failure.
 */
#include "platform/net/FakeConnection.h"

#include <gtest/gtest.h>

namespace net {
namespace {

TEST(FakeConnection, RecordsEmitsAndAnswersTheOldestWaitingOne) {
    FakeConnection connection;
    Socket& game = connection.GetSocket("game");
    // With or without the leading slash, the name leads to the same Socket object.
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
    // The two JoinRoom emits are answered in the order they were made. The third call finds none
    // waiting and returns false, as does the one for NoAck, which was emitted without a callback.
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
    // Removal goes by the id that On() returned. The broadcast of 1 that follows must therefore
    // leave no entry in got.
    root.Off("gameStart", id);
    connection.FakeRoot().Broadcast("gameStart", 1);
    connection.Close();
    connection.SessionEvent("reconnect_attempt", "2");
    EXPECT_EQ(got, (std::vector<std::string>{R"(["connect"])", R"(["gameStart",{"b":1,"a":2}])",
                                             R"(["reconnect_attempt",1])"}));
    EXPECT_EQ(connection.closeCalls, 1);
}

std::string Note(const std::string& tag, const AckReply& r) {
    return tag + " " + (r.Answered() ? r.args : "(" + std::string(Describe(r.failure)) + ")");
}

// The fake keeps the real client's rule: each callback once, with an answer or a failure.
TEST(FakeConnection, AcknowledgementsFailAsWithTheRealClient) {
    // Declared outside the block below because destroying the connection can still run callbacks
    // that write here.
    std::vector<std::string> got;
    auto keep = [&](const std::string& tag) {
        return [&got, tag](const AckReply& r) { got.push_back(Note(tag, r)); };
    };
    {
        FakeConnection connection;
        FakeSocket& root = connection.FakeRoot();
        root.On("disconnect", [&](const std::string&) { got.push_back("disconnect"); });
        connection.ConnectAll();
        root.Emit("onWire", 1, keep("onWire"));
        // The disconnect handler runs before the failure of the emit already on the wire. An emit
        // made from here on stays unsent until the next connect.
        connection.DisconnectAll();
        root.Emit("waiting", 2, keep("waiting"));
        EXPECT_FALSE(root.LastEmit("waiting")->sent);
        EXPECT_EQ(got, (std::vector<std::string>{"disconnect", "onWire (connection lost)"}));
        EXPECT_FALSE(root.Answer("onWire", "[1]")) << "a failed emit takes no late answer";
        connection.ConnectAll();
        EXPECT_TRUE(root.LastEmit("waiting")->sent);
        EXPECT_TRUE(root.Answer("waiting", "[2]"));

        EmitOptions soon;
        soon.answerTimeoutSeconds = 5;
        root.Emit("slow", 3, keep("slow"), soon);
        EXPECT_EQ(root.LastEmit("slow")->answerTimeoutSeconds, 5);
        // 4.9 s leaves the 5 s limit unreached; the further 0.1 s ends "slow", so its answer is
        // then refused.
        connection.Advance(4.9);
        root.Emit("other", 4, keep("other"));
        connection.Advance(0.1);
        EXPECT_FALSE(root.Answer("slow", "[3]"));

        // One callback is left to fail, that of "other": onWire, waiting and slow have already had
        // their single reply.
        EXPECT_EQ(connection.FailPending(AckFailure::NoSocket), 1u);
        root.Emit("atClose", 5, keep("atClose"));
        connection.Close();
        root.Emit("atDestruction", 6, keep("atDestruction"));
    }
    EXPECT_EQ(
        got, (std::vector<std::string>{"disconnect", "onWire (connection lost)", "waiting [2]",
                                       "slow (timed out)", "other (no socket)", "atClose (connection closed)",
                                       "atDestruction (connection closed)"}));
}

// beforeSend runs when the emit is sent: at once when connected, at the next connect otherwise
// (before "connect" runs); the record shows the stamped payload. Time-outs count on the given clock.
TEST(FakeConnection, StampsWhenSentAndCountsOnTheGivenClock) {
    double now = 50;
    FakeConnection connection;
    connection.clock = [&] { return now; };
    FakeSocket& game = connection.GetSocket("game");
    EmitOptions options;
    options.beforeSend = [&](nlohmann::ordered_json& p) { p["at"] = now; };
    options.answerTimeoutSeconds = 20;
    int calls = 0;
    AckFailure failure = AckFailure::None;
    game.Emit(
        "JoinRoom", {{"id", 1}}, [&](const AckReply& r) { ++calls, failure = r.failure; }, options);
    EXPECT_EQ(game.LastEmit("JoinRoom")->payload, R"({"id":1})");
    EXPECT_TRUE(game.LastEmit("JoinRoom")->hasBeforeSend);
    now = 60;
    std::string payloadAtConnect;
    game.On("connect", [&](const std::string&) { payloadAtConnect = game.LastEmit("JoinRoom")->payload; });
    connection.ConnectAll();
    EXPECT_EQ(payloadAtConnect, R"({"id":1,"at":60.0})");
    game.Emit("Direct", {{"id", 2}}, {}, options);
    EXPECT_EQ(game.LastEmit("Direct")->arg["at"], 60);

    // The limit runs from the emit at 50, not from the send at 60: 50 + 20 = 70, so 69.9 is still
    // too early and 70 is enough. The poll after that must not run the callback again.
    now = 69.9;
    connection.Poll();
    EXPECT_EQ(calls, 0);
    now = 70;
    connection.Poll();
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(failure, AckFailure::TimedOut);
    connection.Poll();
    EXPECT_EQ(calls, 1);
}

}  // namespace
}  // namespace net
