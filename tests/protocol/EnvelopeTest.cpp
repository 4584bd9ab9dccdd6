// Reading packets and envelopes: the last array element, field by field, and bad packets that must
// leave defaults and a log line but never an exception.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/log/DebugLog.h"
#include "protocol/EndOfJourneyData.h"
#include "protocol/EventResponse.h"
#include "protocol/ExtantionMethods.h"
#include "tests/support/LogWatch.h"

namespace qirova {
namespace {

using testsupport::LogWatch;

// Logging is switched on again before each test, so an earlier test cannot leave it off for the
// log checks; stderr output is switched off once for the suite.
class Envelopes : public ::testing::Test {
protected:
    static void SetUpTestSuite() { platform::DebugLog::Instance().SetStderrEnabled(false); }
    void SetUp() override { platform::DebugLog::Instance().SetEnabled(true); }
};

// Empty arrays nested to the given depth: Deep(2) is "[[]]". It is valid JSON from one level up,
// so a long one is refused for its depth and not for its syntax.
std::string Deep(int levels) {
    return std::string(std::size_t(levels), '[') + std::string(std::size_t(levels), ']');
}

// A last element that is a string comes back as its bare text, without quotes or escapes, and
// other values come back as compact JSON. That is why [null] gives the text "null", while a bad
// packet gives an empty string; the log line tells a bad packet from one that carries an empty
// text.
TEST_F(Envelopes, GetPacketStringTakesTheLastElement) {
    struct Case {
        std::string packet;
        std::string expected;
        bool bad;
    };
    const std::vector<Case> cases = {
        {R"(["event",{"a":1}])", R"({"a":1})", false},
        {R"([{"status":"success"}])", R"({"status":"success"})", false},
        {R"([1,"two",{"three":3}])", R"({"three":3})", false},
        {R"(["message","hello"])", "hello", false},
        {R"(["ev","{\"k\":\"v\"}"])", R"({"k":"v"})", false},
        {"[null]", "null", false},
        {"[[1,2]]", "[1,2]", false},
        {"[]", "", true},
        {R"({"a":1})", "", true},
        {"", "", true},
        {R"(["trunc)", "", true},
        {"[1,2", "", true},
        {"[\"\xff\"]", "", true},
        {Deep(200), "", true},
        {"42[\"event\",{}]", "", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.packet.substr(0, 40));
        // Made anew for each row, so the count below covers this packet alone.
        LogWatch log;
        EXPECT_EQ(ExtantionMethods::GetPacketString(c.packet), c.expected);
        EXPECT_EQ(log.Warnings().size(), c.bad ? 1u : 0u)
            << "a bad packet is logged once, a good one not at all";
    }
    // nesting within the limit is fine
    EXPECT_EQ(ExtantionMethods::GetPacketString("[" + Deep(100) + "]"), Deep(100));
}

// Fields are found by name, so their order and unknown extras do not matter, and with several
// objects in the array the last one counts. A last element that is text holding JSON is parsed
// once more and read as the object inside it.
TEST_F(Envelopes, EventResponseReadsByFieldName) {
    struct Case {
        std::string packet;
        // False when the packet cannot be read or its last element does not lead to an object.
        // Fields of the wrong type do not make it false.
        bool ok;
        std::string status, message, result;
        // True when a result of the wanted type was read: {"x":1} where a string is expected
        // leaves it false and the result empty.
        bool hasResult;
    };
    const std::vector<Case> cases = {
        {R"([{"status":"success","message":"ok","result":"abc"}])", true, "success", "ok", "abc", true},
        {R"(["ev",{"status":"fail","message":"No Running Game Found!"}])", true, "fail",
         "No Running Game Found!", "", false},
        {R"([{"message":"m","extra":[1,2],"status":"maintenance"}])", true, "maintenance", "m", "", false},
        {R"([1,{"status":"fail"},{"status":"success"}])", true, "success", "", "", false},
        {R"(["{\"status\":\"socialFail\",\"message\":\"x\"}"])", true, "socialFail", "x", "", false},
        {R"([{"status":5,"message":null,"result":{"x":1}}])", true, "", "", "", false},
        {"[null]", false, "", "", "", false},
        {"[]", false, "", "", "", false},
        {R"(["just text"])", false, "", "", "", false},
        {"not json", false, "", "", "", false},
        {R"({"status":"success"})", false, "", "", "", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.packet);
        auto r = EventResponse<std::string>::FromPacket(c.packet);
        ASSERT_EQ(r.ok(), c.ok) << (r.ok() ? "" : r.error());
        // A failed read has no value to look into, so for those rows the remaining expected
        // columns go unused.
        if (!r) continue;
        EXPECT_EQ(r->status, c.status);
        EXPECT_EQ(r->message, c.message);
        EXPECT_EQ(r->result, c.result);
        EXPECT_EQ(r->hasResult, c.hasResult);
        EXPECT_EQ(r->IsSuccess(), c.status == EventStatus::STATUS_SUCCESS);
    }
}

TEST_F(Envelopes, WrongTypesKeepDefaultsAndAreLogged) {
    LogWatch log;
    // The two bad fields come before the good one, which shows that a wrong type skips that field
    // alone and reading goes on.
    auto r = EventResponse<std::string>::FromPacket(R"([{"status":["success"],"message":7,"result":"r"}])");
    ASSERT_TRUE(r.ok());
    EXPECT_EQ(r->status, "");
    EXPECT_EQ(r->message, "");
    EXPECT_EQ(r->result, "r");
    EXPECT_TRUE(log.Contains("\"status\" is array, not string"));
    EXPECT_TRUE(log.Contains("\"message\" is number, not string"));
}

TEST_F(Envelopes, TypedResultsAndLists) {
    // The same rule holds inside a nested record: the text "12" is not converted to a number, and
    // the fields around it are still read.
    auto profile = EventResponse<PlayerDetails>::FromPacket(
        R"([{"status":"success","result":{"playerId":"P-9","totalBalance":"12","win":4.5}}])");
    ASSERT_TRUE(profile.ok());
    EXPECT_TRUE(profile->hasResult);
    EXPECT_EQ(profile->result.playerId, "P-9");
    EXPECT_EQ(profile->result.totalBalance, 0) << "a balance sent as text keeps the default";
    EXPECT_EQ(profile->result.win, 4.5);

    LogWatch log;
    // Of the four elements, 5 and null are not objects and are dropped, while the two objects stay
    // in their order. The last object is kept although its playerId is a number, so a bad field
    // costs the field and not the element.
    auto list = EventListResponse<EndOfJourneyData>::FromPacket(
        R"([{"status":"success","result":[{"playerId":"A","boardId":"B","diceKey":"K"},5,null,{"playerId":7,"boardId":"C"}]}])");
    ASSERT_TRUE(list.ok());
    // Must stop the test on a mismatch, because the lines below index both elements.
    ASSERT_EQ(list->result.size(), 2u);
    EXPECT_EQ(list->result[0].diceKey, "K");
    EXPECT_EQ(list->result[1].playerId, "") << "element kept, its bad field at the default";
    EXPECT_EQ(list->result[1].boardId, "C");
    EXPECT_TRUE(log.Contains("dropped 2 of 4"));

    // With no result in the packet the list stays empty and hasResult is false, yet the packet
    // still counts as read. The status code is kept as text.
    auto poker = PokerEventListResponse<std::string>::FromPacket(
        R"([{"status":"fail","message":"m","statusCode":"409"}])");
    ASSERT_TRUE(poker.ok());
    EXPECT_TRUE(poker->result.empty());
    EXPECT_FALSE(poker->hasResult);
    EXPECT_EQ(poker->statusCode, "409");

    // Without a type argument the result is read as a string.
    auto plain = PokerEventResponse<>::FromPacket(R"([{"status":"success","result":"done","message":"m"}])");
    ASSERT_TRUE(plain.ok());
    EXPECT_EQ(plain->result, "done");

    auto typed = PokerEventResponse<EndOfJourneyData>::FromPacket(
        R"([{"status":"success","result":{"playerId":"X"},"message":"","statusCode":"200"}])");
    ASSERT_TRUE(typed.ok());
    EXPECT_EQ(typed->result.playerId, "X");
    EXPECT_EQ(typed->statusCode, "200");

    // a result that is not an object keeps the record's defaults
    auto notObject = EventResponse<EndOfJourneyData>::FromPacket(R"([{"status":"success","result":"oops"}])");
    ASSERT_TRUE(notObject.ok());
    EXPECT_FALSE(notObject->hasResult);
    EXPECT_EQ(notObject->result.playerId, "");
}

// The defaults of -1 differ from zero and from the accepted values in the table, so a field that
// was refused can be told from one that was read or zeroed. For the bool only true can show that a
// read took place.
struct Numbers {
    int i = -1;
    std::int64_t l = -1;
    double d = -1;
    float f = -1;
    bool b = false;
    // The record reader hands in a visitor, which receives each JSON name together with a
    // reference to the field it fills.
    template <class V>
    void Fields(V& v) {
        v("i", i);
        v("l", l);
        v("d", d);
        v("f", f);
        v("b", b);
    }
};

// A number that does not fit is refused and leaves the default; it is not cut, rounded or wrapped.
// For an int, 3.0 is taken because it is whole, 3.5 is not, and 2147483648 is one past the maximum
// in either notation.
TEST_F(Envelopes, NumbersMustFitTheirFields) {
    struct Case {
        std::string json;
        Numbers expected;
    };
    auto n = [](int i, std::int64_t l, double d, float f, bool b) { return Numbers{i, l, d, f, b}; };
    // 9007199254740993 is 2^53 + 1, which a double cannot hold, so an exact match shows that
    // 64-bit integers do not pass through one. 18446744073709551615 and 9.3e18 both exceed the
    // signed 64-bit maximum of about 9.22e18, and 1e300 fits a double but not a float. A bool
    // takes true but not 1.
    const std::vector<Case> cases = {
        {R"({"i":3})", n(3, -1, -1, -1, false)},
        {R"({"i":3.0})", n(3, -1, -1, -1, false)},
        {R"({"i":3.5})", n(-1, -1, -1, -1, false)},
        {R"({"i":2147483648})", n(-1, -1, -1, -1, false)},
        {R"({"i":-2147483648})", n(-2147483647 - 1, -1, -1, -1, false)},
        {R"({"i":2147483648.0})", n(-1, -1, -1, -1, false)},
        {R"({"i":"3"})", n(-1, -1, -1, -1, false)},
        {R"({"l":9007199254740993})", n(-1, 9007199254740993LL, -1, -1, false)},
        {R"({"l":18446744073709551615})", n(-1, -1, -1, -1, false)},
        {R"({"l":9.3e18})", n(-1, -1, -1, -1, false)},
        {R"({"d":1})", n(-1, -1, 1.0, -1, false)},
        {R"({"d":-0.25})", n(-1, -1, -0.25, -1, false)},
        {R"({"f":1e300})", n(-1, -1, -1, -1, false)},
        {R"({"f":2.5})", n(-1, -1, -1, 2.5f, false)},
        {R"({"b":1})", n(-1, -1, -1, -1, false)},
        {R"({"b":true})", n(-1, -1, -1, -1, true)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.json);
        const Numbers got = record::FromJson<Numbers>(nlohmann::json::parse(c.json), "Numbers");
        EXPECT_EQ(got.i, c.expected.i);
        EXPECT_EQ(got.l, c.expected.l);
        // Exact comparison works here because the expected values, such as -0.25 and 2.5, have
        // exact binary forms.
        EXPECT_EQ(got.d, c.expected.d);
        EXPECT_EQ(got.f, c.expected.f);
        EXPECT_EQ(got.b, c.expected.b);
    }
}

TEST_F(Envelopes, NastyPacketsNeverThrow) {
    // Covers cut-off syntax, a short escape, a lone surrogate, a number too large for a double,
    // deep nesting and a very long text. The packet with the zero byte is given its length, as the
    // string would otherwise end at that byte and be empty.
    const std::vector<std::string> packets = {
        "",
        "[",
        "]",
        "[{]",
        "[{\"status\":}]",
        "[\"\\u00\"]",
        "[1e999]",
        "[-]",
        "[\"\\ud800\"]",
        std::string("\x00\x01", 2),
        "[{\"result\":" + Deep(127) + "}]",
        Deep(5000),
        "[{\"status\":\"" + std::string(100000, 'x') + "\"}]",
    };
    for (const auto& p : packets) {
        // The same packet goes through all five readers and their results are ignored, since a bad
        // packet must end in a return value and not an exception.
        EXPECT_NO_THROW({
            ExtantionMethods::GetPacketString(p);
            (void)EventResponse<PlayerDetails>::FromPacket(p);
            (void)EventListResponse<EndOfJourneyData>::FromPacket(p);
            (void)PokerEventListResponse<PlayerDetails>::FromPacket(p);
            (void)PokerEventResponse<>::FromPacket(p);
        });
    }
}

// Subsequence takes a start and a count and stops at the end of the list, so start 2 with count 10
// gives c and d, and a start equal to the size gives nothing. SubsequenceReverse takes the first
// elements back to front: 3 gives c, b, a, and 9 is cut to the four there are.
TEST_F(Envelopes, SequenceHelpers) {
    const std::vector<std::string> v = {"a", "b", "c", "d"};
    using E = ExtantionMethods;
    EXPECT_EQ(E::Subsequence(v, 1, 2), (std::vector<std::string>{"b", "c"}));
    EXPECT_EQ(E::Subsequence(v, 2, 10), (std::vector<std::string>{"c", "d"}));
    EXPECT_TRUE(E::Subsequence(v, 4, 1).empty());
    EXPECT_EQ(E::SubsequenceReverse(v, 3), (std::vector<std::string>{"c", "b", "a"}));
    EXPECT_EQ(E::SubsequenceReverse(v, 9), (std::vector<std::string>{"d", "c", "b", "a"}));
    EXPECT_TRUE(E::SubsequenceReverse(v, 0).empty());

    // The keys must come out in the order given, not sorted: zeta stays ahead of alpha.
    EXPECT_EQ(E::GetJsonObjects({{"zeta", "1"}, {"alpha", 2}, {"mid", true}}).dump(),
              R"({"zeta":"1","alpha":2,"mid":true})");

    LogWatch log;
    E::DebugDisplay(std::vector<int>{7, 8});
    // One line per element, its index first, with a space before the line break.
    EXPECT_TRUE(log.Contains("0 => 7 \n1 => 8 \n"));
    EXPECT_EQ(E::GetDeviceType(), "android");
}

}  // namespace
}  // namespace qirova
