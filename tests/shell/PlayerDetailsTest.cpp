/*
 * Checks how a player record is read from JSON, written back and turned into a log line. Reading
 * is tolerant: a key that is missing, null or of the wrong type keeps its default, and only the
 * wrong type is worth a warning. Contact fields take their defaults from the settings passed
 * beside the JSON. Since the record carries a password and tokens, both the warnings and the log
 * form are checked for leaked values.
 */
#include "shell/PlayerDetails.h"

#include <gtest/gtest.h>

#include "platform/storage/AppSettings.h"
#include "tests/shell/ShellFixture.h"

using qirova::PlayerDetails;
using shelltest::LogWatch;

namespace {

TEST(PlayerDetails, ReadsEveryKeyByName) {
    // Gives the known keys values other than their defaults where it matters, such as false for
    // isWalletEnable, which is true by default. The last key is unknown to the record.
    auto j = nlohmann::json::parse(R"({
        "username":"asha01","playerId":"p-1","userId":"u-1","name":"Asha","email":"a@x.in","password":"pw",
        "phnoCode":"+91","phno":"9876543210","profilePic":"up/a.png","avatar":5,"role":"user","loginToken":"lt",
        "socketId":"s1","country":"IN","reference_refferal_id":"r1","reference_refferal_code":"RC","refferal_code":"QX42",
        "referral_code_amount":"10","referral_code_join_user":"3","totalBalance":125.75,"deviceToken":"dt",
        "deviceType":"android","createdAt":"c","updatedAt":"u","_id":"id9","isActive":true,"isDeleted":false,
        "isLogin":true,"isOnline":true,"isVerified":true,"IscheatEnable":true,"isGmailLogin":true,"refer":15,
        "fcmRegistrationToken":"f","noticeText":"Hello","promoImages":["a.png","b.png"],"isWalletEnable":false,
        "whatsappUrl":"w","telegramUrl":"t","youtubeUrl":"y","customerCareNumber":"100","updatedAPKLink":"l",
        "win":300.5,"unknownKey":1})");
    LogWatch log;
    PlayerDetails d = PlayerDetails::FromJson(j);
    // The unknown key is ignored without a warning.
    EXPECT_TRUE(log.Warnings().empty());
    EXPECT_EQ(d.username, "asha01");
    EXPECT_EQ(d.name, "Asha");
    // Tells a name that was sent from one that was not: an empty string counts as given, null does
    // not.
    EXPECT_TRUE(d.nameGiven);
    EXPECT_EQ(d.phno, "9876543210");
    EXPECT_EQ(d.avatar, 5);
    EXPECT_DOUBLE_EQ(d.totalBalance, 125.75);
    EXPECT_EQ(d._id, "id9");
    EXPECT_TRUE(d.IscheatEnable);
    EXPECT_TRUE(d.isGmailLogin);
    EXPECT_EQ(d.refer, 15);
    EXPECT_EQ(d.promoImages, (std::vector<std::string>{"a.png", "b.png"}));
    EXPECT_FALSE(d.isWalletEnable);
    EXPECT_EQ(d.customerCareNumber, "100");
    EXPECT_DOUBLE_EQ(d.win, 300.5);
    // written back by the same names
    auto back = d.ToJson();
    // The input has 44 keys; all but unknownKey are written back, under the same spelling.
    EXPECT_EQ(back.size(), 43u);
    j.erase("unknownKey");
    // Comparing the dumped text also catches a change of number type, as 5 and 5.0 print
    // differently. A key missing from back would be inserted by the index operator as null and so
    // fail the comparison.
    for (auto& [key, value] : j.items()) EXPECT_EQ(back[key].dump(), value.dump()) << key;
}

TEST(PlayerDetails, MissingNullAndWrongTypedKeysKeepTheirDefaults) {
    // Fallbacks for the contact fields, handed to FromJson for every case below.
    platform::ContactSettings contacts;
    contacts.whatsappUrl = "https://chat.example";
    contacts.telegramUrl = "https://channel.example";
    contacts.youtubeUrl = "https://videos.example";
    contacts.customerCareNumber = "1800";
    contacts.updatedAPKLink = "https://get.example";
    // Each row holds an input, a test on the result and whether a warning is expected. Whole
    // numbers fit an integer field even when written as 3.0, but 3.5, 1e20 and
    // 18446744073709551615 are a fraction or out of range, so avatar stays 0. Text is not
    // converted to a number, nor a number to text or a flag. A root that is not an object gives a
    // record of defaults.
    struct Case {
        const char* json;
        std::function<bool(const PlayerDetails&)> check;
        bool warns;
    } cases[] = {
        {R"({})",
         [](const PlayerDetails& d) { return d.isWalletEnable && d.avatar == 0 && d.promoImages.empty(); },
         false},
        {R"({"avatar":"3"})", [](const PlayerDetails& d) { return d.avatar == 0; }, true},
        {R"({"avatar":3.0})", [](const PlayerDetails& d) { return d.avatar == 3; }, false},
        {R"({"avatar":3.5})", [](const PlayerDetails& d) { return d.avatar == 0; }, true},
        {R"({"avatar":1e20})", [](const PlayerDetails& d) { return d.avatar == 0; }, true},
        {R"({"avatar":18446744073709551615})", [](const PlayerDetails& d) { return d.avatar == 0; }, true},
        {R"({"totalBalance":"100"})", [](const PlayerDetails& d) { return d.totalBalance == 0; }, true},
        {R"({"totalBalance":100})", [](const PlayerDetails& d) { return d.totalBalance == 100; }, false},
        {R"({"isWalletEnable":null})", [](const PlayerDetails& d) { return d.isWalletEnable; }, false},
        {R"({"isWalletEnable":0})", [](const PlayerDetails& d) { return d.isWalletEnable; }, true},
        {R"({"phno":9876543210})", [](const PlayerDetails& d) { return d.phno.empty(); }, true},
        {R"({"name":null})", [](const PlayerDetails& d) { return !d.nameGiven && d.name.empty(); }, false},
        {R"({"name":""})", [](const PlayerDetails& d) { return d.nameGiven; }, false},
        {R"({"promoImages":"a.png"})", [](const PlayerDetails& d) { return d.promoImages.empty(); }, true},
        {R"({"promoImages":["a.png",7,"b.png"]})",
         [](const PlayerDetails& d) {
             // Only the wrong element is dropped; the strings before and after it keep their
             // order.
             return d.promoImages == std::vector<std::string>{"a.png", "b.png"};
         },
         true},
        {R"({"whatsappUrl":null,"youtubeUrl":5})",
         [](const PlayerDetails& d) {
             // Null, a wrong type and a missing key all lead to the same fallback, though only the
             // wrong type warns.
             return d.whatsappUrl == "https://chat.example" && d.youtubeUrl == "https://videos.example" &&
                    d.updatedAPKLink == "https://get.example" && d.customerCareNumber == "1800";
         },
         true},
        {R"([1,2])", [](const PlayerDetails& d) { return d.telegramUrl == "https://channel.example"; }, true},
        {R"("text")", [](const PlayerDetails& d) { return d.isWalletEnable; }, true},
    };
    for (const Case& c : cases) {
        // A new watch for each case keeps one case's warnings from counting in the next.
        LogWatch log;
        PlayerDetails d = PlayerDetails::FromJson(nlohmann::json::parse(c.json), &contacts);
        EXPECT_TRUE(c.check(d)) << c.json;
        EXPECT_EQ(!log.Warnings().empty(), c.warns) << c.json;
    }
}

TEST(PlayerDetails, WarningsNameTheKeyButNeverTheValue) {
    LogWatch log;
    // The number stands where a string belongs, which forces a warning about a secret field.
    PlayerDetails::FromJson(nlohmann::json::parse(R"({"loginToken":12345678901234567})"));
    auto warnings = log.Warnings();
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_NE(warnings[0].find("loginToken"), std::string::npos);
    EXPECT_EQ(warnings[0].find("12345678901234567"), std::string::npos);
}

TEST(PlayerDetails, LogFormMasksTokensAndPassword) {
    PlayerDetails d;
    d.playerId = "p-7";
    // Repeats one word, so that even a partly shown password is found by the search below.
    d.password = "hunter2hunter2hunter2";
    d.loginToken = "eyJhbGciOiJIUzI1NiJ9.payload.signature";
    d.fcmRegistrationToken = "fcm-token-abcdefghijklmnop";
    std::string line = d.ToLogString();
    EXPECT_NE(line.find("p-7"), std::string::npos);
    EXPECT_EQ(line.find("hunter2"), std::string::npos);
    // The searches for the tokens use their first 20 and 18 characters, so a shorter visible
    // prefix would still be accepted.
    EXPECT_EQ(line.find("eyJhbGciOiJIUzI1NiJ9"), std::string::npos);
    EXPECT_EQ(line.find("fcm-token-abcdefgh"), std::string::npos);
}

}  // namespace
