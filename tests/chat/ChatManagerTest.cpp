// The roll relay's manager on the whole app with a fake game server and a fake chat service.
#include <regex>

#include "engine/InputEvent.h"
#include "platform/interfaces/ChatService.h"
#include "social/LudoPhotonChatManager.h"
#include "social/LudoPhotonChatMessageData.h"
#include "tests/match/MatchFixture.h"
#include "tests/support/LogWatch.h"

namespace {

using matchtest::FourPlayers;
using matchtest::Journey;
using matchtest::kBoard;
using matchtest::kMe;
using platform::ChatState;
using qirova::LudoPhotonChatManager;
using qirova::LudoPlayer;
using qirova::testsupport::LogWatch;

// Records what the manager asks; the test says when the broker answers.
class FakeChat : public platform::ChatService {
public:
    void SetListener(platform::ChatListener* l) override { listener = l; }
    // The call is recorded before refuse is looked at, so a refused attempt still shows up in
    // calls. A successful call only gets as far as Connecting; the test moves on to Connected
    // itself through Connected(), which leaves room to check what the manager does in between.
    bool Connect(const std::string& userId) override {
        calls.push_back("connect " + userId);
        if (refuse) return false;
        state = ChatState::Connecting;
        return true;
    }
    bool Subscribe(const std::string& channel) override {
        calls.push_back("subscribe " + channel);
        return true;
    }
    bool Unsubscribe(const std::string& channel) override {
        calls.push_back("unsubscribe " + channel);
        return true;
    }
    // The text is stored whatever the state is, and only the result tells a lost message from a
    // sent one. An empty published list therefore proves that the manager did not even try to
    // publish.
    bool Publish(const std::string& channel, const std::string& text) override {
        calls.push_back("publish " + channel);
        published.push_back(text);
        return state == ChatState::Connected;
    }
    // Closing takes two steps: this only marks the state, and the listener hears of the end from
    // the next Service() call. A test that expects the manager to have let go of its client needs
    // a Service() after this.
    void Disconnect() override {
        calls.push_back("disconnect");
        state = ChatState::Disconnecting;
    }
    ChatState State() const override { return state; }
    void Service() override {
        if (state != ChatState::Disconnecting) return;
        // The state changes before the callback, so a listener that asks State() from inside
        // OnDisconnected() already sees Disconnected.
        state = ChatState::Disconnected;
        if (listener) listener->OnDisconnected();
    }

    void Connected() {
        state = ChatState::Connected;
        if (listener) listener->OnConnected();
    }
    // Hands a batch straight to the listener without looking at the state or at the channels
    // subscribed, which is how a test can deliver a message for a foreign board. senders[i]
    // belongs to messages[i]. The ASSERT ends only this helper; the calling test runs on after a
    // failure here.
    void Deliver(const std::string& channel, std::vector<std::string> senders,
                 std::vector<std::string> messages) {
        ASSERT_NE(listener, nullptr);
        listener->OnGetMessages(channel, senders, messages);
    }

    platform::ChatListener* listener = nullptr;
    ChatState state = ChatState::Disconnected;
    bool refuse = false;
    std::vector<std::string> calls;
    std::vector<std::string> published;
};

std::string Dice(const std::string& player, const std::string& key) {
    qirova::LudoPhotonChatMessageDataDice d{player, "10:00:00:5", true, key};
    return qirova::chatmessage::Serialize(d);
}

// The token number counts from 1: token 1 is pawns[0] of the player.
std::string PawnStep(const std::string& player, int token, int distance, int steps) {
    qirova::LudoPhotonChatMessageDataToken t{player, "10:00:00:5", true, token, distance, steps};
    return qirova::chatmessage::Serialize(t);
}

class Relay : public matchtest::MatchTest {
protected:
    void SetUp() override {
        MatchTest::SetUp();
        // This has to come after the base SetUp(), and before a test calls Open(), since opening
        // the match is what makes the manager connect.
        Ui().services.chat = &chat;
    }
    void TearDown() override {
        // The pointer is taken back first so that the base teardown runs with no chat service in
        // place. The fake itself is a member and lives until the fixture is destroyed.
        Ui().services.chat = nullptr;
        MatchTest::TearDown();
    }
    // The match open with four players seated and the channel joined.
    void Enter() {
        Open();
        Seat(FourPlayers(0));
        chat.Connected();
        // Opening and joining leave a connect and a subscribe behind. They are dropped here so
        // that tests can compare calls with exactly what their own steps cause.
        chat.calls.clear();
    }
    LudoPhotonChatManager& Manager() { return *LudoPhotonChatManager::instance; }
    // Counts log lines that contain the part; a line holding it twice counts once.
    static int Count(const LogWatch& log, const std::string& part) {
        int n = 0;
        for (const auto& t : log.Texts())
            if (t.find(part) != std::string::npos) ++n;
        return n;
    }

    FakeChat chat;
};

TEST_F(Relay, EnteringAMatchConnectsAsThePlayerAndJoinsTheBoardOnceConnected) {
    ASSERT_NE(LudoPhotonChatManager::instance, nullptr);
    Open();
    // The whole list is compared, so a subscribe sent before the broker has answered would fail
    // here.
    EXPECT_EQ(chat.calls, std::vector<std::string>{"connect " + std::string(kMe)});
    EXPECT_EQ(Manager().ChannelName(), kBoard);
    Seat(FourPlayers(0));  // a player list while connecting only names the channel
    EXPECT_EQ(chat.calls.size(), 1u);
    chat.Connected();
    EXPECT_EQ(chat.calls.back(), "subscribe " + std::string(kBoard));
}

TEST_F(Relay, ARelayedRollStartsTheSendersDieOnceAndTheServersRepeatIsIgnored) {
    Enter();
    LogWatch log;
    // the payload's own player id is not believed: the sender is the topic's
    chat.Deliver(kBoard, {"B"}, {Dice("C", "1700000000")});
    // Seat 1 is B, the sender given with the batch, and seat 2 is C, the player named in the
    // payload. Only the first may roll.
    EXPECT_TRUE(SeatAt(1)->die->isDiceRolling);
    EXPECT_FALSE(SeatAt(2)->die->isDiceRolling);
    EXPECT_TRUE(log.Contains("roll start: seat B key 1700000000 from relay"));
    Run(0.05);
    // The server's packet carries the same key, 1700000000, as the relayed roll. The equal key is
    // what makes it a repeat: one start line and one sound in total, although the roll arrived
    // twice.
    Send("rollingDice", Journey("B", "1700000000"));
    EXPECT_EQ(Count(log, "roll start:"), 1);
    EXPECT_TRUE(log.Contains("roll repeat: seat B key 1700000000 from server ignored; relay led by"));
    EXPECT_EQ(audio.Plays("DiceMovement"), 1);
}

TEST_F(Relay, OnlyTheFirstMessageOfABatchIsApplied) {
    Enter();
    // Both messages are valid rolls with matching senders and different keys, so C's die stays
    // still only because of its place in the batch.
    chat.Deliver(kBoard, {"B", "C"}, {Dice("B", "1700000001"), Dice("C", "1700000002")});
    EXPECT_TRUE(SeatAt(1)->die->isDiceRolling);
    EXPECT_FALSE(SeatAt(2)->die->isDiceRolling);
}

TEST_F(Relay, MessagesThatStartNothing) {
    Enter();
    struct Case {
        const char* what;
        std::string channel;
        std::string message;
    };
    // Every case is sent as B, who is seated, so the channel or the message alone must be the
    // reason for the refusal. No case may start the die, which lets them all share one match: a
    // die set rolling by one would make the later checks fail too.
    const std::vector<Case> cases = {
        {"another board's channel", "B-OLD", Dice("B", "1700000003")},
        {"not JSON", kBoard, "{not json"},
        {"not an object", kBoard, "[1,2]"},
        {"a roll without a key", kBoard, Dice("B", "")},
        {"a roll with a key far too long", kBoard, Dice("B", std::string(200, '7'))},
        {"neither a roll nor a move", kBoard, R"({"playerId":"B","isDiceRollEvent":false})"},
        {"a roll key of the wrong type", kBoard, R"({"isDiceRollEvent":true,"diceKey":17})"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        chat.Deliver(c.channel, {"B"}, {c.message});
        EXPECT_FALSE(SeatAt(1)->die->isDiceRolling);
    }
    // With no first message to read, the manager has to check the size before it takes the front
    // of the batch.
    chat.Deliver(kBoard, {}, {});  // an empty batch
    EXPECT_FALSE(SeatAt(1)->die->isDiceRolling);
}

TEST_F(Relay, APawnMovementMessageMovesNothingAndTheServersMoveStillApplies) {
    Enter();
    LudoPlayer* me = SeatAt(0);
    me->OnPathSetUpComplete();
    LogWatch log;
    chat.Deliver(kBoard, {kMe}, {PawnStep(kMe, 1, 0, 6)});
    EXPECT_TRUE(log.Contains("pawn movement from ME ignored"));
    Run(1.5);
    EXPECT_EQ(me->pawns[0]->lastPathElement, nullptr);  // still in the yard
    // These are the numbers of the relayed message. They must not count as the last turn's data,
    // as the server is about to send the very same move and that one has to be carried out.
    EXPECT_FALSE(me->IsPreviousAndCurrentTokenTurnDataMatched(1, 0, 6));
    // A six from distance 0 takes the pawn out of the yard and onto path[0], not six squares along
    // the path.
    Send("playerActionDetails", matchtest::Action(kMe, 1, 0, 6));
    Run(0.5);
    EXPECT_EQ(me->pawns[0]->lastPathElement, me->path[0]);  // out onto the start square
}

TEST_F(Relay, TheOwnRollIsPublishedOnTheBoardsChannelWithItsSendTime) {
    Enter();
    // The turn has to be the player's own before the click on the die can ask for a roll.
    Send("OnTurnTimer", matchtest::TurnTimer(kMe, 20));
    SeatAt(0)->die->button->Click();
    ASSERT_EQ(chat.published.size(), 1u);
    EXPECT_EQ(chat.calls.back(), "publish " + std::string(kBoard));
    const auto* sent = Game().LastEmit("RollDice");
    ASSERT_NE(sent, nullptr);
    // The key is read from the request sent to the game server and compared with the relayed one
    // below. Both must be the same, or the server's answer could not be matched with the roll
    // started by the relay.
    const std::string key = sent->arg["diceKey"];
    // The ordered variant keeps the keys as they stand in the text; a plain nlohmann::json would
    // sort them by name and hide the order that is checked next.
    auto message = nlohmann::ordered_json::parse(chat.published[0]);
    std::vector<std::string> keys;
    for (const auto& [k, v] : message.items()) keys.push_back(k);
    EXPECT_EQ(keys, (std::vector<std::string>{"playerId", "sendTime", "isDiceRollEvent", "diceKey"}));
    EXPECT_EQ(message["playerId"], kMe);
    EXPECT_EQ(message["isDiceRollEvent"], true);
    EXPECT_EQ(message["diceKey"], key);
    const std::string sendTime = message["sendTime"];
    // The last part is a number from 0 to 999 without leading zeros: "10:00:00:5" passes and
    // "10:00:00:005" does not.
    EXPECT_TRUE(std::regex_match(sendTime, std::regex(R"(\d\d:\d\d:\d\d:(0|[1-9]\d{0,2}))"))) << sendTime;

    // the own roll comes back through the relay and starts the own die once
    chat.Deliver(kBoard, {kMe}, {chat.published[0]});
    EXPECT_TRUE(SeatAt(0)->die->isDiceRolling);
    LogWatch log;
    Send("rollingDice", Journey(kMe, key));
    EXPECT_TRUE(log.Contains("from server ignored"));
}

TEST_F(Relay, ARollWithoutAClientConnectsKeepsTheChannelAndIsNotRelayed) {
    chat.refuse = true;  // the broker cannot be reached when the match opens
    Open();
    Seat(FourPlayers(0));
    // A refused Connect() must not leave a client behind, because the roll below connects only
    // when there is none.
    EXPECT_FALSE(Manager().HasClient());
    chat.refuse = false;
    chat.calls.clear();
    Send("OnTurnTimer", matchtest::TurnTimer(kMe, 20));
    SeatAt(0)->die->button->Click();
    // The click leads to a connection attempt and nothing else: the roll is neither published now
    // nor kept for later. The channel name survives the earlier refusal, which is why the
    // subscribe at the end names the right board.
    EXPECT_EQ(chat.calls, std::vector<std::string>{"connect " + std::string(kMe)});
    EXPECT_TRUE(chat.published.empty());
    EXPECT_EQ(Manager().ChannelName(), kBoard);
    chat.Connected();  // the next roll is relayed on the board's channel
    EXPECT_EQ(chat.calls.back(), "subscribe " + std::string(kBoard));
}

TEST_F(Relay, AnEmptyNameKeepsTheChannelAndAnotherBoardSwitchesIt) {
    Enter();
    Manager().ConnectPhoton("");
    EXPECT_EQ(Manager().ChannelName(), kBoard);
    EXPECT_TRUE(chat.calls.empty());
    Manager().ConnectPhoton(kBoard);  // the same board while in it: nothing to do
    EXPECT_TRUE(chat.calls.empty());
    Manager().ConnectPhoton("B-2");
    // The old channel is left before the new one is joined, and the connection is kept: there is
    // no disconnect or connect in the list.
    EXPECT_EQ(chat.calls, (std::vector<std::string>{"unsubscribe " + std::string(kBoard), "subscribe B-2"}));
    EXPECT_EQ(Manager().ChannelName(), "B-2");
}

TEST_F(Relay, AnotherBoardWhileConnectingIsJoinedInsteadOnceConnected) {
    Open();
    Manager().ConnectPhoton("B-2");
    chat.Connected();
    // The first board was never subscribed, so there is no subscribe or unsubscribe for it; the
    // later name simply takes its place until the connection is up.
    EXPECT_EQ(chat.calls, (std::vector<std::string>{"connect " + std::string(kMe), "subscribe B-2"}));
}

TEST_F(Relay, ClosingTheMatchLeavesAndDisconnectsAndTheNextMatchConnectsAnew) {
    Enter();
    screen->LeaveRoomDone(true);
    ASSERT_TRUE(Game().Answer("LeaveRoom", "[" + matchtest::Envelope("success").dump() + "]"));
    Frame();
    ASSERT_FALSE(ScreenShown());
    // The channel is left while the connection still stands, and the disconnect comes last.
    EXPECT_EQ(chat.calls, (std::vector<std::string>{"unsubscribe " + std::string(kBoard), "disconnect"}));
    EXPECT_FALSE(Manager().HasClient());  // the service reported the end
    EXPECT_EQ(Manager().ChannelName(), "");
    chat.calls.clear();
    Manager().DisconnectPhoton();  // without a client: nothing
    EXPECT_TRUE(chat.calls.empty());
    // The closed match cleared the channel name and the client, so this opening starts with a new
    // connect and takes the new board's name.
    Open("normal", "B-9");
    EXPECT_EQ(chat.calls, std::vector<std::string>{"connect " + std::string(kMe)});
    EXPECT_EQ(Manager().ChannelName(), "B-9");
}

TEST_F(Relay, ComingBackToTheAppJoinsTheOpenMatchsChannelAgain) {
    chat.refuse = true;
    Open();
    chat.refuse = false;
    chat.calls.clear();
    eng::InputEvent resume;
    resume.type = eng::InputType::Resume;
    // The event is only queued here; the following Frame() handles it.
    app->Scene().QueueInput(resume);
    Frame();
    EXPECT_EQ(chat.calls, std::vector<std::string>{"connect " + std::string(kMe)});
    chat.Connected();
    EXPECT_EQ(chat.calls.back(), "subscribe " + std::string(kBoard));

    // with the match closed, coming back does nothing
    screen->LeaveRoomDone(true);
    ASSERT_TRUE(Game().Answer("LeaveRoom", "[" + matchtest::Envelope("success").dump() + "]"));
    Frame();
    chat.calls.clear();
    // The same event as before, now with no match open: it must not bring the connection back.
    app->Scene().QueueInput(resume);
    Frame();
    EXPECT_TRUE(chat.calls.empty());
}

}  // namespace
