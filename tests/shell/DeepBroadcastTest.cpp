// Broadcasts nested deeper than the reader's limit are dropped with one log line by the shell's
// packet helper and by the registry's handlers; values within the limit still get through.
#include <nlohmann/json.hpp>

#include "platform/json/JsonReader.h"
#include "tests/json/DeepJson.h"
#include "tests/shell/ShellFixture.h"

using namespace qirova;
using qirova::testsupport::DeepValues;
using shelltest::FakeSocket;
using shelltest::LogWatch;
using shelltest::ShellFixture;

namespace {

constexpr std::size_t kLimit = platform::kMaxJsonDepth;

// What GetPacketString gives for a last element within the limit.
std::string Shown(const std::string& value) {
    return value.front() == '"' ? nlohmann::json::parse(value).get<std::string>() : value;
}

TEST(DeepPacketString, DeeperThanTheLimitGivesNothingAndOneWarning) {
    platform::DebugLog::Instance().SetStderrEnabled(false);
    platform::DebugLog::Instance().SetEnabled(true);
    for (const auto& c : DeepValues(kLimit - 1)) {  // the packet's array is one level more
        SCOPED_TRACE(c.name);
        LogWatch log;
        const std::string text = UtilityManager::GetPacketString("[\"ev\"," + c.value + "]");
        if (c.tooDeep) {
            EXPECT_EQ(text, "");
            EXPECT_EQ(log.Warnings().size(), 1u);
        } else {
            EXPECT_EQ(text, Shown(c.value));
            EXPECT_TRUE(log.Warnings().empty());
        }
    }
}

class DeepBroadcastTest : public ShellFixture {
protected:
    FakeSocket socket;
    std::vector<std::string> timers;

    void SetUp() override {
        ShellFixture::SetUp();
        ui->rootSocket = &socket;
        ui->calls.setTimerforTournament = [this](const std::string& data) { timers.push_back(data); };
        Start();
        ui->OnConnected(true);
    }
    void TearDown() override {
        if (UIManager::instance) UIManager::instance->calls = {};
        ShellFixture::TearDown();
    }
};

TEST_F(DeepBroadcastTest, TournamentTimerDropsDeepPayloads) {
    // packet array and record object around the value
    for (const auto& c : DeepValues(kLimit - 2)) {
        SCOPED_TRACE(c.name);
        timers.clear();
        LogWatch log;
        socket.Deliver("tourStartTimer", R"(["tourStartTimer",{"tableId":"t9","deep":)" + c.value + "}]");
        if (c.tooDeep) {
            EXPECT_TRUE(timers.empty());
            EXPECT_EQ(log.Warnings().size(), 1u);
        } else {
            EXPECT_EQ(timers, std::vector<std::string>{R"({"deep":)" + c.value + R"(,"tableId":"t9"})"});
            EXPECT_TRUE(log.Warnings().empty());
        }
    }
}

TEST_F(DeepBroadcastTest, MaxPlayerReachedDropsDeepPayloads) {
    for (const auto& c : DeepValues(kLimit - 2)) {
        SCOPED_TRACE(c.name);
        panel->Hide();
        panel->message->SetText("previous");
        LogWatch log;
        socket.Deliver("maxPlayerReached",
                       R"(["maxPlayerReached",{"message":"Table is full","deep":)" + c.value + "}]");
        EXPECT_EQ(MessageText(), c.tooDeep ? "" : "Table is full");
        EXPECT_EQ(log.Warnings().size(), c.tooDeep ? 1u : 0u);
    }
    // the same within a payload sent as JSON text: the text is read with the same limit
    for (const auto& c : DeepValues(kLimit - 1)) {
        SCOPED_TRACE("as text: " + c.name);
        LogWatch log;
        const std::string inner = R"({"message":"Room closed","deep":)" + c.value + "}";
        socket.Deliver("maxPlayerReached", "[\"maxPlayerReached\"," + nlohmann::json(inner).dump() + "]");
        EXPECT_EQ(MessageText(), c.tooDeep ? "" : "Room closed");
        EXPECT_EQ(log.Warnings().size(), c.tooDeep ? 1u : 0u);
    }
}

}  // namespace
