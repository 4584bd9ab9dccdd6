/*
 * Pins the text format of Socket.IO packets inside Engine.IO frames, in both directions. Tables of
 * frames go through DecodeFrame(), which fills a Frame and returns a DecodeError; the encoders are
 * compared with literal wire text and then fed back to the decoder. The array helpers are tested
 * apart, as they return pieces of the original JSON text and not reparsed values.
 */
#include "platform/net/Packet.h"

#include <gtest/gtest.h>

namespace net::wire {
namespace {

// One valid packet and the fields it must decode to. After the type digit come an optional
// namespace ended by a comma, an optional id and the JSON: 2/admin,13["foo"] is an event in /admin
// with id 13. Without a namespace the digits follow directly, so 212["foo"] is type 2 with id 12,
// not type 21.
struct DecodeCase {
    const char* text;  // Socket.IO packet, without the Engine.IO "4"
    SioType type;
    const char* nsp;
    std::optional<std::uint64_t> id;
    const char* data;
    // Empty for packets that are not events; an acknowledgement such as 3/admin,13["bar"] keeps
    // "bar" as plain data.
    const char* eventName;
};

// The encodings listed in the Socket.IO protocol's own documentation.
const DecodeCase kDocumented[] = {
    {"0", SioType::Connect, "/", std::nullopt, "", ""},
    {R"(0{"sid":"wZX3oN0bSVIhsaknAAAI"})", SioType::Connect, "/", std::nullopt,
     R"({"sid":"wZX3oN0bSVIhsaknAAAI"})", ""},
    {"0/admin,", SioType::Connect, "/admin", std::nullopt, "", ""},
    {R"(0/admin,{"sid":"oSO0OpakMV_3jnilAAAA"})", SioType::Connect, "/admin", std::nullopt,
     R"({"sid":"oSO0OpakMV_3jnilAAAA"})", ""},
    {R"(4{"message":"Not authorized"})", SioType::ConnectError, "/", std::nullopt,
     R"({"message":"Not authorized"})", ""},
    {R"(2["foo"])", SioType::Event, "/", std::nullopt, R"(["foo"])", "foo"},
    {R"(2/admin,["bar"])", SioType::Event, "/admin", std::nullopt, R"(["bar"])", "bar"},
    {R"(212["foo"])", SioType::Event, "/", 12, R"(["foo"])", "foo"},
    {"312[]", SioType::Ack, "/", 12, "[]", ""},
    {R"(2/admin,13["foo"])", SioType::Event, "/admin", 13, R"(["foo"])", "foo"},
    {R"(3/admin,13["bar"])", SioType::Ack, "/admin", 13, R"(["bar"])", ""},
    {R"(314["bar"])", SioType::Ack, "/", 14, R"(["bar"])", ""},
    {R"(215["foo"])", SioType::Event, "/", 15, R"(["foo"])", "foo"},
    {"1", SioType::Disconnect, "/", std::nullopt, "", ""},
    {"1/admin,", SioType::Disconnect, "/admin", std::nullopt, "", ""},
    {R"(2["hey","Jude"])", SioType::Event, "/", std::nullopt, R"(["hey","Jude"])", "hey"},
    {R"(0/admin,{"sid":"-G5j-67EZFp-q59rADQM"})", SioType::Connect, "/admin", std::nullopt,
     R"({"sid":"-G5j-67EZFp-q59rADQM"})", ""},
    {R"(2/admin,1["tellme"])", SioType::Event, "/admin", 1, R"(["tellme"])", "tellme"},
};

TEST(PacketDecode, DocumentedEncodings) {
    for (const DecodeCase& c : kDocumented) {
        SCOPED_TRACE(c.text);
        Frame frame;
        // An assertion, because the packet fields mean nothing after a failed decode.
        ASSERT_EQ(DecodeFrame(std::string("4") + c.text, frame), DecodeError::None);
        EXPECT_EQ(frame.type, EioType::Message);
        const SioPacket& p = frame.packet;
        EXPECT_EQ(p.type, c.type);
        EXPECT_EQ(p.nsp, c.nsp);
        EXPECT_EQ(p.id, c.id);
        EXPECT_EQ(p.data, c.data);
        EXPECT_EQ(p.eventName, c.eventName);
    }
}

// Unlike DecodeCase, the text here includes the Engine.IO digit, so that damage to that digit can
// be tested too.
struct ErrorCase {
    const char* frame;  // a whole WebSocket text frame
    DecodeError error;
};

// In a frame starting with 4 the second digit is the packet type, so 43["a"] is an acknowledgement
// without its id and 42/admin["a"] a namespace without its comma. The id in
// 431234567890123456["a"] has 16 digits and is refused. The row 42["a"] is valid on purpose: it
// shows that its neighbours fail just for the cut-off end or the extra bracket.
const ErrorCase kMalformed[] = {
    {"", DecodeError::EmptyFrame},
    {"hello", DecodeError::NotEngineIo},
    {"{\"a\":1}", DecodeError::NotEngineIo},
    {"7", DecodeError::UnknownEngineType},
    {"0", DecodeError::Truncated},
    {"4", DecodeError::Truncated},
    {"4x", DecodeError::UnknownPacketType},
    {"47[\"a\"]", DecodeError::UnknownPacketType},
    {R"(451-["baz",{"_placeholder":true,"num":0}])", DecodeError::BinaryUnsupported},
    {R"(452-/admin,["baz",{"_placeholder":true,"num":0},{"_placeholder":true,"num":1}])",
     DecodeError::BinaryUnsupported},
    {R"(461-/admin,1[{"_placeholder":true,"num":0}])", DecodeError::BinaryUnsupported},
    {"42", DecodeError::Truncated},
    {R"(42{"a":1})", DecodeError::NotArray},
    {R"(42"text")", DecodeError::NotArray},
    {"42[]", DecodeError::EmptyArray},
    {"42[1]", DecodeError::BadEventName},
    {"42[null,1]", DecodeError::BadEventName},
    {R"(42["a",)", DecodeError::BadJson},
    {R"(42["a"])", DecodeError::None},
    {R"(42["a"]])", DecodeError::BadJson},
    {R"(42["a\u"])", DecodeError::BadJson},
    {R"(42/admin["a"])", DecodeError::BadNamespace},
    {"42/ad\x01min,[\"a\"]", DecodeError::BadNamespace},
    {R"(43["a"])", DecodeError::BadAckId},
    {R"(431234567890123456["a"])", DecodeError::BadAckId},
    {"431", DecodeError::Truncated},
    {R"(431{"a":1})", DecodeError::NotArray},
    {"44", DecodeError::Truncated},
    {"44[1]", DecodeError::BadPayload},
    {R"(41{"a":1})", DecodeError::BadPayload},
    {"40[1]", DecodeError::BadPayload},
    {"40{\"sid\":", DecodeError::BadPayload},
};

TEST(PacketDecode, MalformedFramesAreClassified) {
    for (const ErrorCase& c : kMalformed) {
        SCOPED_TRACE(c.frame);
        Frame frame;
        // The second decode runs to put a readable error name into the failure message.
        EXPECT_EQ(DecodeFrame(c.frame, frame), c.error) << Describe(DecodeFrame(c.frame, frame));
    }
}

TEST(PacketDecode, EngineFrames) {
    // One Frame serves all the decodes below, so each of them has to overwrite the type left by
    // the one before.
    Frame frame;
    ASSERT_EQ(DecodeFrame("2", frame), DecodeError::None);
    EXPECT_EQ(frame.type, EioType::Ping);
    ASSERT_EQ(DecodeFrame("3probe", frame), DecodeError::None);
    EXPECT_EQ(frame.type, EioType::Pong);
    EXPECT_EQ(frame.payload, "probe");
    ASSERT_EQ(DecodeFrame("1", frame), DecodeError::None);
    EXPECT_EQ(frame.type, EioType::Close);
    ASSERT_EQ(DecodeFrame("6", frame), DecodeError::None);
    EXPECT_EQ(frame.type, EioType::Noop);

    const char* open =
        R"(0{"sid":"lv_VI97HAXpY6yYWAAAC","upgrades":["websocket"],"pingInterval":25000,"pingTimeout":5000,"maxPayload":1000000})";
    ASSERT_EQ(DecodeFrame(open, frame), DecodeError::None);
    ASSERT_EQ(frame.type, EioType::Open);
    Handshake hs;
    // The handshake is decoded in a second step from the payload that DecodeFrame() leaves behind
    // the leading 0.
    ASSERT_TRUE(DecodeHandshake(frame.payload, hs));
    EXPECT_EQ(hs.sid, "lv_VI97HAXpY6yYWAAAC");
    EXPECT_EQ(hs.pingIntervalMs, 25000);
    EXPECT_EQ(hs.pingTimeoutMs, 5000);
    EXPECT_EQ(hs.maxPayload, 1000000);
}

// Each refused text breaks one rule: not an object, no sid, an interval given as a string, a
// negative interval, JSON cut short. The last one passes without maxPayload, so that field is
// optional.
TEST(PacketDecode, HandshakeNeedsSidAndIntervals) {
    Handshake hs;
    EXPECT_FALSE(DecodeHandshake("[]", hs));
    EXPECT_FALSE(DecodeHandshake(R"({"pingInterval":1,"pingTimeout":1})", hs));
    EXPECT_FALSE(DecodeHandshake(R"({"sid":"x","pingInterval":"25000","pingTimeout":1})", hs));
    EXPECT_FALSE(DecodeHandshake(R"({"sid":"x","pingInterval":-1,"pingTimeout":1})", hs));
    EXPECT_FALSE(DecodeHandshake(R"({"sid":"x","pingInterval":1)", hs));
    EXPECT_TRUE(DecodeHandshake(R"({"sid":"x","pingInterval":1,"pingTimeout":2})", hs));
}

TEST(PacketEncode, FramesMatchTheWireFormat) {
    // The root namespace is left out of the frame; another one is written with a closing comma
    // even when no data follows.
    EXPECT_EQ(EncodeConnect("/"), "40");
    EXPECT_EQ(EncodeConnect("/admin"), "40/admin,");
    EXPECT_EQ(EncodeDisconnect("/admin"), "41/admin,");
    EXPECT_EQ(EncodePong(), "3");
    EXPECT_EQ(EncodeEvent("/", std::nullopt, "foo", "bar"), R"(42["foo","bar"])");
    // A null argument is sent as an explicit null, not dropped. The id 12 stands right behind the
    // digits 4 and 2, which gives 4212.
    EXPECT_EQ(EncodeEvent("/", 12, "foo", nullptr), R"(4212["foo",null])");
    // An ordered_json keeps insertion order, so z must stay ahead of a on the wire; a plain
    // nlohmann::json would sort the keys.
    nlohmann::ordered_json arg;
    arg["z"] = 1;
    arg["a"] = true;
    arg["m"] = 2.5;
    arg["s"] = "q\"\n";
    EXPECT_EQ(EncodeEvent("/admin", 13, "ev\"x", arg),
              R"(42/admin,13["ev\"x",{"z":1,"a":true,"m":2.5,"s":"q\"\n"}])");
    // Invalid UTF-8 in a payload is replaced, never thrown.
    EXPECT_EQ(EncodeEvent("/", std::nullopt, "e", std::string("a\xff")), "42[\"e\",\"a\xEF\xBF\xBD\"]");
}

// Guards against the encoder and the decoder drifting apart on where namespace, id and array
// begin.
TEST(PacketEncode, RoundTripThroughTheDecoder) {
    nlohmann::ordered_json arg = {{"playerId", "p1"}, {"amount", 10}};
    Frame frame;
    ASSERT_EQ(DecodeFrame(EncodeEvent("/computer", 7, "JoinRoom", arg), frame), DecodeError::None);
    EXPECT_EQ(frame.packet.nsp, "/computer");
    EXPECT_EQ(frame.packet.id, 7u);
    EXPECT_EQ(frame.packet.eventName, "JoinRoom");
    EXPECT_EQ(frame.packet.data, R"(["JoinRoom",{"playerId":"p1","amount":10}])");
}

TEST(PacketArray, LastElementKeepsItsText) {
    // The second member is the exact text of the last element, or nullopt when the input is not
    // one complete, non-empty array. Commas, brackets and escaped quotes inside strings must not
    // end an element. Outer spaces are trimmed, while [1, 2] keeps its inner one and 1.50e3 is not
    // rewritten as a number.
    const std::pair<const char*, std::optional<std::string>> cases[] = {
        {R"(["ev",{"a":1,"b":[1,2]}])", R"({"a":1,"b":[1,2]})"},
        {"[null]", "null"},
        {R"([1,"two",{"three":3}])", R"({"three":3})"},
        {R"( [ "x" , [1, 2] ] )", "[1, 2]"},
        {R"(["a,]\"b"])", R"("a,]\"b")"},
        {R"(["a",{"k":"}],"}])", R"({"k":"}],"})"},
        {R"(["é",1.50e3])", "1.50e3"},
        {"[]", std::nullopt},
        {R"({"a":1})", std::nullopt},
        {R"(["a",)", std::nullopt},
        {"", std::nullopt},
        {R"(["a"] ["b"])", std::nullopt},
        {"\"[1]\"", std::nullopt},
    };
    for (const auto& [packet, expected] : cases) {
        SCOPED_TRACE(packet);
        EXPECT_EQ(LastElementText(packet), expected);
    }
}

TEST(PacketArray, SplitFindsEveryTopLevelElement) {
    // Commas inside the nested object and inside "x,y" must not split, which leaves four parts;
    // the spaces after the separating commas are not part of them.
    auto parts = SplitJsonArray(R"(["ev", {"a":[1,{"b":2}]}, "x,y", 3])");
    ASSERT_TRUE(parts);
    // Checked with an assertion, since the lines below index up to 3.
    ASSERT_EQ(parts->size(), 4u);
    EXPECT_EQ((*parts)[0], R"("ev")");
    EXPECT_EQ((*parts)[1], R"({"a":[1,{"b":2}]})");
    EXPECT_EQ((*parts)[2], R"("x,y")");
    EXPECT_EQ((*parts)[3], "3");
}

}  // namespace
}  // namespace net::wire
