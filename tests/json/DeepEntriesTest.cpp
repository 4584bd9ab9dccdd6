// Deep JSON through the public entries that read packets: the socket.io frame decoder, the
// handshake, and the protocol's packet helpers. Deeper than the limit is refused with its reason;
// within it everything reads as before.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "platform/json/JsonReader.h"
#include "platform/log/DebugLog.h"
#include "platform/net/Packet.h"
#include "protocol/EventResponse.h"
#include "protocol/ExtantionMethods.h"
#include "tests/json/DeepJson.h"
#include "tests/support/LogWatch.h"

namespace {

using qirova::ExtantionMethods;
using qirova::testsupport::DeepValues;
using qirova::testsupport::LogWatch;
namespace wire = net::wire;

// Taken from the reader itself, so these tests follow the limit if it changes.
constexpr std::size_t kLimit = platform::kMaxJsonDepth;

class DeepEntries : public ::testing::Test {
protected:
    static void SetUpTestSuite() { platform::DebugLog::Instance().SetStderrEnabled(false); }
    // The log must be on because the packet helper test counts the warnings written to it.
    void SetUp() override { platform::DebugLog::Instance().SetEnabled(true); }
};

TEST_F(DeepEntries, FrameDecoderRefusesDeepEventsAcksAndConnects) {
    // Each value is placed inside one array or object, which uses up a level itself, so the value
    // may use one less than the limit.
    for (const auto& c : DeepValues(kLimit - 1)) {
        SCOPED_TRACE(c.name);
        const std::string frames[] = {
            "42[\"ev\"," + c.value + "]",  // event
            "431[" + c.value + "]",        // acknowledgement
            "42/game,7[\"ev\"," + c.value + "]",
        };
        for (const std::string& frame : frames) {
            // A fresh frame for each decode, so nothing left by the previous one can satisfy the
            // checks.
            wire::Frame out;
            const wire::DecodeError error = wire::DecodeFrame(frame, out);
            if (c.tooDeep) {
                EXPECT_EQ(error, wire::DecodeError::TooDeep) << wire::Describe(error);
                EXPECT_NE(std::string(wire::Describe(error)).find("nested deeper than"), std::string::npos);
            } else {
                ASSERT_EQ(error, wire::DecodeError::None) << wire::Describe(error);
                // Both sides are parsed, so values are compared rather than their spelling.
                EXPECT_EQ(nlohmann::json::parse(out.packet.data).back(), nlohmann::json::parse(c.value));
            }
        }
        // CONNECT and CONNECT_ERROR carry an object
        wire::Frame out;
        const std::string object = "{\"sid\":\"s\",\"deep\":" + c.value + "}";
        // Comparing with !c.tooDeep checks both directions: a deep value must be refused and a
        // permitted one accepted.
        EXPECT_EQ(wire::DecodeFrame("40" + object, out) == wire::DecodeError::None, !c.tooDeep);
        EXPECT_EQ(wire::DecodeFrame("44" + object, out) == wire::DecodeError::None, !c.tooDeep);
        // the handshake's object too
        wire::Handshake hs;
        const std::string open = R"({"sid":"s","pingInterval":1,"pingTimeout":1,"deep":)" + c.value + "}";
        EXPECT_EQ(wire::DecodeHandshake(open, hs), !c.tooDeep);
    }
}

TEST_F(DeepEntries, SplitAndLastElementRefuseDeepArrays) {
    for (const auto& c : DeepValues(kLimit - 1)) {
        SCOPED_TRACE(c.name);
        const std::string packet = "[\"ev\"," + c.value + "]";
        const auto last = wire::LastElementText(packet);
        EXPECT_EQ(last.has_value(), !c.tooDeep);
        if (last) {
            // The element comes back as its original text, so it must match character for
            // character.
            EXPECT_EQ(*last, c.value);
        }
    }
}

TEST_F(DeepEntries, ProtocolPacketHelpersRefuseDeepPackets) {
    for (const auto& c : DeepValues(kLimit - 1)) {
        SCOPED_TRACE(c.name);
        const std::string packet = "[\"ev\"," + c.value + "]";
        // Made anew for each value, so the counts below belong to this call.
        LogWatch log;
        const std::string text = ExtantionMethods::GetPacketString(packet);
        if (c.tooDeep) {
            // An empty string alone does not tell a refusal from an empty text, so the warning is
            // checked as well.
            EXPECT_EQ(text, "");
            ASSERT_EQ(log.Warnings().size(), 1u);
            EXPECT_NE(log.Warnings()[0].find("GetPacketString"), std::string::npos) << log.Warnings()[0];
        } else {
            const auto value = nlohmann::json::parse(c.value);
            // A JSON string comes back without its quotes and escapes; other values come back as
            // the text they were sent in.
            EXPECT_EQ(text, value.is_string() ? value.get<std::string>() : c.value);
            EXPECT_TRUE(log.Warnings().empty());
        }
        EXPECT_EQ(ExtantionMethods::ParseJson(packet).ok(), !c.tooDeep);
        EXPECT_EQ(ExtantionMethods::LastElement(packet).ok(), !c.tooDeep);
    }
    // an object sent as JSON text inside the packet is read with the same limit
    for (const auto& c : DeepValues(kLimit - 1)) {
        SCOPED_TRACE("as text: " + c.name);
        const std::string inner = R"({"status":"success","deep":)" + c.value + "}";
        // dump() quotes and escapes the object, so {"a":1} travels as "{\"a\":1}". The packet
        // itself is then one level deep, and a refusal has to come from reading the text inside.
        const std::string packet = "[" + nlohmann::json(inner).dump() + "]";
        auto object = ExtantionMethods::LastObject(packet);
        // The error is asked for when there is one; a successful result prints nothing.
        EXPECT_EQ(object.ok(), !c.tooDeep) << (object ? "" : object.error());
        auto envelope = qirova::EventResponse<std::string>::FromPacket(packet);
        EXPECT_EQ(envelope.ok(), !c.tooDeep);
    }
}

}  // namespace
