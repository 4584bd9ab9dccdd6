#include "platform/log/Masking.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>

namespace {

using platform::MaskSecrets;
using platform::MaskValue;

struct MaskCase {
    const char* name;
    std::string input;
    std::string expected;
};

// 20 characters, so the mask keeps "WXYZ".
const std::string kLong = "abcdefghijklmnopWXYZ";

std::vector<MaskCase> Cases() {
    return {
        {"auth token", R"({"authToken":"abcdefghijklmnopWXYZ"})", R"({"authToken":"***WXYZ"})"},
        {"short password fully masked", R"({"password":"hunter2"})", R"({"password":"***"})"},
        {"fifteen characters fully masked", R"({"token":"abcdefghijklmno"})", R"({"token":"***"})"},
        {"empty value stays empty", R"({"token":"","name":"x"})", R"({"token":"","name":"x"})"},
        {"other keys untouched", R"({"playerId":"abcdefghijklmnopWXYZ","tokenId":3,"SelectedToken":"a"})",
         R"({"playerId":"abcdefghijklmnopWXYZ","tokenId":3,"SelectedToken":"a"})"},
        {"non-string value untouched", R"({"token":12345,"password":null})",
         R"({"token":12345,"password":null})"},
        {"key names are case-sensitive", R"({"AuthToken":"abcdefghijklmnopWXYZ"})",
         R"({"AuthToken":"abcdefghijklmnopWXYZ"})"},
        {"every key",
         R"({"authToken":"a1","password":"a2","loginToken":"a3","fcmRegistrationToken":"a4","deviceToken":"a5",)"
         R"("FCMToken":"a6","token":"a7","id_token":"a8","access_token":"a9","refresh_token":"b1",)"
         R"("code_verifier":"b2","fcmId":"b3"})",
         R"({"authToken":"***","password":"***","loginToken":"***","fcmRegistrationToken":"***","deviceToken":"***",)"
         R"("FCMToken":"***","token":"***","id_token":"***","access_token":"***","refresh_token":"***",)"
         R"("code_verifier":"***","fcmId":"***"})"},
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
        {"plain text", "no quotes at all: token=abc", "no quotes at all: token=abc"},
        {"empty", "", ""},
    };
}

TEST(MaskSecrets, Table) {
    for (const MaskCase& c : Cases()) {
        EXPECT_EQ(MaskSecrets(c.input), c.expected) << c.name;
    }
}

TEST(MaskSecrets, MaskingMaskedTextChangesNothing) {
    for (const MaskCase& c : Cases()) {
        EXPECT_EQ(MaskSecrets(c.expected), c.expected) << c.name;
    }
}

TEST(MaskSecrets, ValidJsonStaysValidAndHidesTheValues) {
    for (const MaskCase& c : Cases()) {
        if (!nlohmann::json::accept(c.input)) continue;
        std::string masked = MaskSecrets(c.input);
        ASSERT_TRUE(nlohmann::json::accept(masked)) << c.name << ": " << masked;
    }
    // A record as a server sends it, dumped by the JSON library itself.
    nlohmann::json record = {{"playerId", "p1"},
                             {"password", "s3cret\"pa\\ss"},
                             {"loginToken", kLong + "\u00e9\n"},
                             {"nested", {{"fcmRegistrationToken", kLong}}}};
    nlohmann::json masked = nlohmann::json::parse(MaskSecrets(record.dump()));
    EXPECT_EQ(masked["playerId"], "p1");
    EXPECT_EQ(masked["password"], "***");
    EXPECT_EQ(masked["loginToken"], "***");
    EXPECT_EQ(masked["nested"]["fcmRegistrationToken"], "***WXYZ");
}

TEST(MaskValue, Table) {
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
