/*
 * Pins down how secret values are blanked out of text that may be JSON, JSON inside strings, or
 * broken fragments of either. One table of input and expected pairs drives three tests: the direct
 * result, masking a second time, and JSON validity. Separate tests cover very deep nesting, the
 * key lookup and the rule for a single value. A row added to the table is therefore picked up by
 * all three table tests and has to satisfy each of them.
 */
#include "platform/log/Masking.h"

#include <gtest/gtest.h>

#include <cctype>
#include <nlohmann/json.hpp>
#include <string>

namespace {

using platform::MaskSecrets;
using platform::MaskValue;

struct MaskCase {
    const char* name;
    std::string input;
    // Also fed back in as input, so it must be text that masking leaves as it is.
    std::string expected;
};

// 20 characters, so the mask keeps "WXYZ".
const std::string kLong = "abcdefghijklmnopWXYZ";

// Long values here have 20 characters and keep their last four, as in "***WXYZ"; values under 16
// characters become "***". Keys match by whole name, so "spin" and "tokenId" pass through. A key
// name counts only when it is a key: in ["otp",4821] it is a plain array element and the number
// stays.
std::vector<MaskCase> Cases() {
    // Numbers, booleans, arrays and objects under a masked key become the quoted string "***",
    // while null and "" stay. Inside stringified JSON the new quotes carry the backslashes of
    // their level, so {\"otp\":4821} gives \"***\". Input cut off in a string gets no closing
    // quote, but a cut number or container does: {"otp":48 ends as {"otp":"***". After a stray
    // quote the string boundaries are uncertain, and even a 20-character token loses its tail.
    return {
        {"auth token", R"({"authToken":"abcdefghijklmnopWXYZ"})", R"({"authToken":"***WXYZ"})"},
        {"short password fully masked", R"({"password":"hunter2"})", R"({"password":"***"})"},
        {"fifteen characters fully masked", R"({"token":"abcdefghijklmno"})", R"({"token":"***"})"},
        {"empty value stays empty", R"({"token":"","name":"x"})", R"({"token":"","name":"x"})"},
        {"other keys untouched", R"({"playerId":"abcdefghijklmnopWXYZ","tokenId":3,"SelectedToken":"a"})",
         R"({"playerId":"abcdefghijklmnopWXYZ","tokenId":3,"SelectedToken":"a"})"},
        {"keys that only contain a masked key", R"({"spin":3,"pinned":true,"shipping":"x","otpSent":1})",
         R"({"spin":3,"pinned":true,"shipping":"x","otpSent":1})"},
        {"key names in any case", R"({"AuthToken":"abcdefghijklmnopWXYZ","PASSWORD":"pw","Otp":"1234"})",
         R"({"AuthToken":"***WXYZ","PASSWORD":"***","Otp":"***"})"},
        {"one-time passwords and PINs",
         R"({"otp":"4821","OTP":"4821","otpCode":"4821","mpin":"1234","pin":"1234","upiPin":"123456",)"
         R"("cvv":"123","inOTP":"4821"})",
         R"({"otp":"***","OTP":"***","otpCode":"***","mpin":"***","pin":"***","upiPin":"***",)"
         R"("cvv":"***","inOTP":"***"})"},
        {"numbers and booleans", R"({"otp":482193,"cvv":-1.5e3,"pin":true,"n":7})",
         R"({"otp":"***","cvv":"***","pin":"***","n":7})"},
        {"null stays null", R"({"token":null,"password":null})", R"({"token":null,"password":null})"},
        {"array value masked whole", R"({"token":["abcdefghijklmnopWXYZ",{"x":"y"}],"n":1})",
         R"({"token":"***","n":1})"},
        {"object value masked whole", R"({"password":{"old":"a","new":"b"},"n":1})",
         R"({"password":"***","n":1})"},
        {"brackets and quotes inside a masked object", R"({"pin":{"a":"]}\"[","b":[1,[2,{}]]}, "n":[1]})",
         R"({"pin":"***", "n":[1]})"},
        {"empty containers", R"({"otp":[],"pin":{}})", R"({"otp":"***","pin":"***"})"},
        {"number in stringified JSON", R"(["ev","{\"otp\":4821,\"n\":1}"])",
         R"(["ev","{\"otp\":\"***\",\"n\":1}"])"},
        {"array in stringified JSON", R"(["ev","{\"mpin\":[1,\"2]\"],\"n\":1}"])",
         R"(["ev","{\"mpin\":\"***\",\"n\":1}"])"},
        {"object stringified twice", R"({"data":"{\"inner\":\"{\\\"pin\\\":{\\\"a\\\":1}}\"}"})",
         R"({"data":"{\"inner\":\"{\\\"pin\\\":\\\"***\\\"}\"}"})"},
        {"every key",
         R"({"authToken":"a1","password":"a2","loginToken":"a3","fcmRegistrationToken":"a4","deviceToken":"a5",)"
         R"("FCMToken":"a6","token":"a7","id_token":"a8","access_token":"a9","refresh_token":"b1",)"
         R"("code_verifier":"b2","fcmId":"b3"})",
         R"({"authToken":"***","password":"***","loginToken":"***","fcmRegistrationToken":"***","deviceToken":"***",)"
         R"("FCMToken":"***","token":"***","id_token":"***","access_token":"***","refresh_token":"***",)"
         R"("code_verifier":"***","fcmId":"***"})"},
        {"key name as a plain string before a number", R"(["otp",4821])", R"(["otp",4821])"},
        {"spaces and line breaks kept", "{\n  \"authToken\" :\t\"abcdefghijklmnopWXYZ\" ,\n  \"n\": 1\n}",
         "{\n  \"authToken\" :\t\"***WXYZ\" ,\n  \"n\": 1\n}"},
        {"nested objects and arrays",
         R"({"user":{"loginToken":"abcdefghijklmnopWXYZ","list":[{"fcmId":"x1"},{"name":"token"}]}})",
         R"({"user":{"loginToken":"***WXYZ","list":[{"fcmId":"***"},{"name":"token"}]}})"},
        {"socket.io packet", R"(42["checkMobileNumberSocket",{"name":"n","fcmId":"abcdefghijklmnopWXYZ"}])",
         R"(42["checkMobileNumberSocket",{"name":"n","fcmId":"***WXYZ"}])"},
        {"array of packets", R"([["a",{"token":"abcdefghijklmnopWXYZ"}],["b",{"password":"pw"}]])",
         R"([["a",{"token":"***WXYZ"}],["b",{"password":"***"}]])"},
        {"escaped quotes and backslashes in value", R"({"password":"pa\"ss\\wo\"rd","n":"\"token\""})",
         R"({"password":"***","n":"\"token\""})"},
        {"escaped quote early in long value", R"({"authToken":"ab\"cdefghijklmnopqWXYZ"})",
         R"({"authToken":"***WXYZ"})"},
        {"tail with a quote is not shown", R"({"authToken":"abcdefghijklmnopWX\"Z"})",
         R"({"authToken":"***"})"},
        {"escaped key name", R"({"auth\u0054oken":"abcdefghijklmnopWXYZ"})",
         R"({"auth\u0054oken":"***WXYZ"})"},
        {"non-ASCII value", R"({"password":"пароль-секрет-очень-длинный"})", R"({"password":"***"})"},
        {"value equal to a key name", R"({"token":"token","x":"password"})",
         R"({"token":"***","x":"password"})"},
        {"key name as a plain string", R"(["token","abcdefghijklmnopWXYZ"])",
         R"(["token","abcdefghijklmnopWXYZ"])"},
        {"JSON stringified in a string", R"(["ev","{\"authToken\":\"abcdefghijklmnopWXYZ\",\"n\":1}"])",
         R"(["ev","{\"authToken\":\"***WXYZ\",\"n\":1}"])"},
        {"stringified twice", R"({"data":"{\"inner\":\"{\\\"password\\\":\\\"abc\\\\\\\"def\\\"}\"}"})",
         R"({"data":"{\"inner\":\"{\\\"password\\\":\\\"***\\\"}\"}"})"},
        {"prefix before the payload", R"(getAllTable  : {"authToken":"abcdefghijklmnopWXYZ"})",
         R"(getAllTable  : {"authToken":"***WXYZ"})"},
        {"stray quote before the payload", R"(He said "hi: {"token":"abcdefghijklmnopWXYZ"} ok)",
         R"(He said "hi: {"token":"***"} ok)"},
        {"stray quote before a stringified payload", R"(" ["ev","{\"token\":\"abcdefghijklmnopWXYZ\"}"])",
         R"(" ["ev","{\"token\":\"***\"}"])"},
        {"closing quote that opens the next key", R"(""token":"\""token":"abcdefghijklmnopWXYZ"})",
         R"(""token":"***"token":"***"})"},
        {"key after an escaped stray quote", R"(""token":"\"""\"token":"abcdefghijklmnopWXYZ"})",
         R"(""token":"***""\"token":"***"})"},
        {"truncated in the value", R"({"name":"n","authToken":"abcdefghijklmnopWX)",
         R"({"name":"n","authToken":"***)"},
        {"truncated after an escape", R"({"password":"ab\)", R"({"password":"***)"},
        {"truncated right after the opening quote", R"({"password":")", R"({"password":"***)"},
        {"truncated inside a stringified value", R"(["ev","{\"token\":\"abcdefghij)",
         R"(["ev","{\"token\":\"***)"},
        {"truncated before the value", R"({"token":)", R"({"token":)"},
        {"truncated in a number", R"({"otp":48)", R"({"otp":"***")"},
        {"truncated in an array", R"({"pin":[1,"2",{"a":)", R"({"pin":"***")"},
        {"truncated in a stringified object", R"(["ev","{\"pin\":{\"a\":1)", R"(["ev","{\"pin\":\"***\")"},
        {"stray quote before a number", R"(He said "hi: {"otp":482193} ok)",
         R"(He said "hi: {"otp":"***"} ok)"},
        {"stray quote before an array", R"(He said "hi: {"pin":[1,"2]",{"a":"b"}],"n":1} ok)",
         R"(He said "hi: {"pin":"***","n":1} ok)"},
        {"stray quote before a stringified array", R"(" ["ev","{\"pin\":[1,\"2\"],\"n\":1}"])",
         R"(" ["ev","{\"pin\":\"***\",\"n\":1}"])"},
        {"plain text", "no quotes at all: token=abc", "no quotes at all: token=abc"},
        {"empty", "", ""},
    };
}

TEST(MaskSecrets, Table) {
    for (const MaskCase& c : Cases()) {
        // The row name is printed on failure, and EXPECT lets the remaining rows run.
        EXPECT_EQ(MaskSecrets(c.input), c.expected) << c.name;
    }
}

TEST(MaskSecrets, MaskingMaskedTextChangesNothing) {
    for (const MaskCase& c : Cases()) {
        // "***WXYZ" has only seven characters, so the short-value rule alone would reduce it to
        // "***"; an existing mask has to be recognised and kept.
        EXPECT_EQ(MaskSecrets(c.expected), c.expected) << c.name;
    }
}

TEST(MaskSecrets, ValidJsonStaysValidAndHidesTheValues) {
    for (const MaskCase& c : Cases()) {
        // Rows with truncated text, a prefix or a stray quote are not JSON to begin with, so
        // validity says nothing about them. accept reports that as false without throwing.
        if (!nlohmann::json::accept(c.input)) continue;
        std::string masked = MaskSecrets(c.input);
        ASSERT_TRUE(nlohmann::json::accept(masked)) << c.name << ": " << masked;
    }
    // A record as a server sends it, dumped by the JSON library itself.
    nlohmann::json record = {{"playerId", "p1"},
                             {"password", "s3cret\"pa\\ss"},
                             {"loginToken", kLong + "\u00e9\n"},
                             {"nested", {{"fcmRegistrationToken", kLong}}},
                             {"otp", 482193},
                             {"upiPin", {{"digits", {1, 2, 3, 4}}}}};
    // dump writes the quote, backslash and line break as escapes, so the masker meets them in
    // serialised form. parse throws if masking broke the syntax, which also fails the test.
    nlohmann::json masked = nlohmann::json::parse(MaskSecrets(record.dump()));
    EXPECT_EQ(masked["playerId"], "p1");
    EXPECT_EQ(masked["password"], "***");
    // Longer than 16 characters, yet fully masked: the last four would take in the accented letter
    // and the line break, and a tail is shown only when it is plain.
    EXPECT_EQ(masked["loginToken"], "***");
    EXPECT_EQ(masked["nested"]["fcmRegistrationToken"], "***WXYZ");
    EXPECT_EQ(masked["otp"], "***");
    EXPECT_EQ(masked["upiPin"], "***");
}

// A masked key's value nested far deeper than any packet is still masked whole, in one pass and
// without a deep call stack; so is a key deep inside unrelated nesting.
TEST(MaskSecrets, DeepValuesAreMaskedWithoutRecursion) {
    // Deep enough that one call per level would be likely to exhaust the stack.
    const std::size_t depth = 200000;
    const std::string open(depth, '['), close(depth, ']');
    // The "n" member surviving shows that the end of the value was found at the matching last
    // bracket and not at an earlier one.
    EXPECT_EQ(MaskSecrets(R"({"pin":)" + open + "1" + close + R"(,"n":1})"), R"({"pin":"***","n":1})");
    // Nothing closes these brackets, so the value runs to the end of the text and the mask is the
    // last thing written.
    EXPECT_EQ(MaskSecrets(R"({"otp":)" + open), R"({"otp":"***")");
    // Here the brackets surround the masked key instead, and must be copied unchanged on both
    // sides.
    EXPECT_EQ(MaskSecrets(open + R"({"otp":4821})" + close), open + R"({"otp":"***"})" + close);
    std::string objects;
    for (std::size_t i = 0; i < depth; ++i) objects += R"({"a":)";
    // The first run of braces closes the nested objects; the extra one closes the outer object and
    // must remain.
    EXPECT_EQ(MaskSecrets(R"({"password":)" + objects + "0" + std::string(depth, '}') + "}"),
              R"({"password":"***"})");
}

TEST(MaskedKeys, OneTableMatchedInAnyCase) {
    // Walks the real key table, so a newly added key is checked in both cases without editing this
    // test.
    for (std::string_view key : platform::MaskedKeys()) {
        std::string upper(key), lower(key);
        // toupper is undefined for negative values, which a plain char can hold, hence the cast to
        // unsigned char first.
        for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        EXPECT_TRUE(platform::IsMaskedKey(upper)) << upper;
        EXPECT_TRUE(platform::IsMaskedKey(lower)) << lower;
    }
    // Named outright, so that removing one of these from the table fails here; the loop above
    // would not notice.
    for (const char* key : {"otp", "OTP", "otpCode", "mpin", "pin", "cvv", "upiPin", "authToken"})
        EXPECT_TRUE(platform::IsMaskedKey(key)) << key;
    // Near misses: a key inside a longer name, a longer name starting with one, a trailing space
    // and the empty name must all be refused.
    for (const char* key : {"", "tokenId", "SelectedToken", "spin", "pinned", "playerId", "otp "})
        EXPECT_FALSE(platform::IsMaskedKey(key)) << key;
}

TEST(MaskValue, Table) {
    // The limit lies between 15 and 16 characters: 15 are hidden whole, 16 keep the last four.
    // Length alone is not enough, since a tail with a quote or a non-ASCII byte is hidden too,
    // while "+/==" may be shown. The last two rows are values already masked, which come back
    // unchanged.
    struct {
        std::string value;
        std::string expected;
    } cases[] = {
        {"", ""},
        {"a", "***"},
        {"abcdefghijklmno", "***"},       // 15
        {"abcdefghijklmnop", "***mnop"},  // 16
        {"eyJhbGciOi.JIUzI1NiJ9-_x+/==", "***+/=="},
        {"abcdefghijklmno\"xyz", "***"},
        {"abcdefghijklmnop\xc3\xa9", "***"},
        {"***", "***"},
        {"***mnop", "***mnop"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(MaskValue(c.value), c.expected) << c.value;
    }
}

}  // namespace
