// The JSON reader: its depth scan, its reasons, and the packet helpers built on it.
#include "platform/json/JsonReader.h"

#include <gtest/gtest.h>

#include "platform/log/DebugLog.h"
#include "tests/json/DeepJson.h"
#include "tests/support/LogWatch.h"

namespace {

using qirova::testsupport::DeepValues;
using qirova::testsupport::LogWatch;
using qirova::testsupport::NestedArrays;

// The log is switched on again before each test, because the packet test below counts the warnings
// that reach it.
class JsonReader : public ::testing::Test {
protected:
    static void SetUpTestSuite() { platform::DebugLog::Instance().SetStderrEnabled(false); }
    void SetUp() override { platform::DebugLog::Instance().SetEnabled(true); }
};

// Each row gives the deepest point reached, not the number of brackets. In [[],[[{"a":[]}]]] the
// last chain opens [ [ [ { [, so the answer is 5, and the empty array beside it adds nothing.
TEST_F(JsonReader, DepthCountsBracketsOutsideStrings) {
    struct Case {
        std::string text;
        std::size_t depth;
    } cases[] = {
        {"", 0},
        {"12", 0},
        {R"("[[{")", 0},
        {"[]", 1},
        {"{}", 1},
        {R"([[],[[{"a":[]}]]])", 5},
        {R"(["\"[[",[]])", 2},       // an escaped quote does not end the string
        {R"(["\\",[[]]])", 3},       // an escaped backslash does not escape the quote after it
        {R"(["\\\"]]]",[[]]])", 3},  // both
        {"]]]][[", 2},               // stray closers do not go below zero
        {NestedArrays(100000), 100000},
    };
    // The text is cut to 40 characters in the failure message because one row is 200000 characters
    // long.
    for (const Case& c : cases) EXPECT_EQ(platform::JsonDepth(c.text), c.depth) << c.text.substr(0, 40);
    // the scan stops once past the limit
    EXPECT_EQ(platform::JsonDepth(NestedArrays(100000), 10), 11u);
    // Exactly at the limit the real depth comes back. A result of limit + 1 is therefore what
    // tells a caller that the text is too deep.
    EXPECT_EQ(platform::JsonDepth(NestedArrays(10), 10), 10u);
}

// Every row goes through ReadJson, JsonProblem and IsJson, which must agree on the same limit.
// Depth is judged before syntax: 100000 opening braces are also invalid JSON, yet the expected
// reason is the nesting. Byte positions count from 1, so in {"a":1,} the closing brace after the
// comma is byte 8.
TEST_F(JsonReader, ReadsWithinTheLimitAndSaysWhyOtherwise) {
    struct Case {
        std::string text;
        std::size_t limit;
        std::string reason;  // "" when the text reads
    } cases[] = {
        {R"({"a":[1,2,{"b":null}]})", platform::kMaxJsonDepth, ""},
        {" \"text\" ", platform::kMaxJsonDepth, ""},
        {"[[1]]", 2, ""},
        {"[[1]]", 1, "nested deeper than 1 levels"},
        {NestedArrays(platform::kMaxJsonDepth), platform::kMaxJsonDepth, ""},
        {NestedArrays(platform::kMaxJsonDepth + 1), platform::kMaxJsonDepth, "nested deeper than 128 levels"},
        {std::string(100000, '{'), platform::kMaxJsonDepth, "nested deeper than 128 levels"},
        {"", platform::kMaxJsonDepth, "not valid JSON (error at byte 1)"},
        {R"({"a":1,})", platform::kMaxJsonDepth, "not valid JSON (error at byte 8)"},
        {"[1] [2]", platform::kMaxJsonDepth, "not valid JSON (error at byte 5)"},
        {"[\"\xff\"]", platform::kMaxJsonDepth, "not valid JSON (error at byte 3)"},
        {"[1e400]", platform::kMaxJsonDepth, "not valid JSON (a number out of range)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text.substr(0, 40));
        auto value = platform::ReadJson(c.text, c.limit);
        EXPECT_EQ(value.ok(), c.reason.empty());
        EXPECT_EQ(value.error(), c.reason);
        EXPECT_EQ(platform::JsonProblem(c.text, c.limit), c.reason);
        EXPECT_EQ(platform::IsJson(c.text, c.limit), c.reason.empty());
        // A refused text has no value to dereference, so the comparison with a plain parse is
        // limited to rows that read.
        if (value) {
            EXPECT_EQ(*value, nlohmann::json::parse(c.text));
        }
    }
    // the reason never quotes the text, which may be a secret
    auto cut = platform::ReadJson(R"({"password":"hunter2-hunter2)");
    // The text ends inside the password string, so it must be refused before its reason can be
    // examined.
    ASSERT_FALSE(cut.ok());
    EXPECT_EQ(cut.error().find("hunter2"), std::string::npos) << cut.error();
}

// No limit is passed here, so this also pins the default one at 128. The unclosed arrays must be
// reported as too deep rather than as a syntax error, which again needs the depth check to come
// first.
TEST_F(JsonReader, TheDeepTableAtTheDefaultLimit) {
    for (const auto& c : DeepValues(platform::kMaxJsonDepth)) {
        SCOPED_TRACE(c.name);
        auto value = platform::ReadJson(c.value);
        EXPECT_EQ(value.ok(), !c.tooDeep);
        if (c.tooDeep) {
            EXPECT_EQ(value.error(), "nested deeper than 128 levels");
        }
        EXPECT_EQ(platform::IsJson(c.value), !c.tooDeep);
    }
}

// A string element comes back without its quotes, anything else as compact JSON with sorted keys,
// so {"b":2,"a":1} becomes {"a":1,"b":2}. A packet that can't be used gives an empty text and one
// warning that starts with the caller's name.
TEST_F(JsonReader, PacketStringTakesTheLastElementOrLogsOnce) {
    struct Case {
        std::string packet;
        std::string text;
        std::string warning;  // part of the one warning; "" when there is none
    } cases[] = {
        {R"(["ev",{"b":2,"a":1}])", R"({"a":1,"b":2})", ""},
        {R"(["ev","plain text"])", "plain text", ""},
        {R"(["ev",1,[2,3]])", "[2,3]", ""},
        {R"(["ev",null])", "null", ""},
        {R"(["ev"])", "ev", ""},
        {"[]", "", "who: packet is an empty array: []"},
        {R"({"a":1})", "", "who: packet is a JSON object, not an array"},
        {"not json", "", "who: packet is not valid JSON (error at byte 2): not json"},
        {"[" + NestedArrays(200) + "]", "", "who: packet is nested deeper than 128 levels: [[[["},
        {R"(["ev",{"password":"hunter2-hunter2-hunter2")", "", "***"},
        {"[\"" + std::string(300, 'x'), "", "[\"" + std::string(198, 'x') + "..."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.packet.substr(0, 40));
        // A new watch for each row keeps the warnings of earlier packets out of the count.
        LogWatch log;
        EXPECT_EQ(platform::PacketString(c.packet, "who"), c.text);
        const auto warnings = log.Warnings();
        if (c.warning.empty()) {
            EXPECT_TRUE(warnings.empty());
            continue;
        }
        // This has to stop the test on a mismatch, since the next lines index the first warning.
        ASSERT_EQ(warnings.size(), 1u);
        EXPECT_NE(warnings[0].find(c.warning), std::string::npos) << warnings[0];
        EXPECT_EQ(warnings[0].find("hunter2"), std::string::npos) << warnings[0];
        // The packet with 300 x characters is itself 302 long, so logging it whole would break
        // this bound. Its excerpt is 200 characters, the two opening ones plus 198 x, followed by
        // dots.
        EXPECT_LT(warnings[0].size(), 300u) << "only the start of the packet is logged";
    }
}

// The byte 0xFF can't occur in UTF-8. It is written as the replacement character, the bytes EF BF
// BD, where a strict dump in nlohmann::json would throw.
TEST_F(JsonReader, CompactJsonReplacesInvalidUtf8) {
    EXPECT_EQ(platform::CompactJson(nlohmann::json{{"b", {1, 2}}, {"a", "x"}}), R"({"a":"x","b":[1,2]})");
    EXPECT_EQ(platform::CompactJson(nlohmann::json("a\xff")), "\"a\xEF\xBF\xBD\"");
}

}  // namespace
