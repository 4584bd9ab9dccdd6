// The registration forms: validation texts, the social column and the answer.
#include "tests/account/AccountFixture.h"

namespace qirova::testing {
namespace {

// Both columns of the panel send the same registerDataSocket request. The call that opens the
// panel picks the column: OpenRegisterPanel the normal one, OpenSocialRegisterPanel the social
// one. Opening comes before typing in these tests because showing the panel empties the inputs.
class Registration : public AccountFixture {};

struct NormalCase {
    std::string name;
    std::string email;
    std::string message;  // empty: the form is sent
};

TEST_F(Registration, NormalFormValidatesNameAndEmail) {
    // The name is checked first, so with both wrong only the name text appears. The last part of
    // the address must have two or three letters: co, com and in pass, while c and info do not.
    // Letters are counted as characters and not as bytes, so рф passes although it takes four
    // bytes in UTF-8, and vowel signs as in भार are accepted.
    const std::vector<NormalCase> cases = {
        {"A", "a@b.co", ""},
        {"A", "asha.v-1_x@mail-box.com", ""},
        {"Asha", "asha@mail.co.in", ""},
        {"", "asha@example.com", "Please Enter Your Name"},
        {"", "not an address", "Please Enter Your Name"},
        {"Asha", "asha@example.c", "Please Enter Valid Email address"},
        {"Asha", "asha@examplecom", "Please Enter Valid Email address"},
        {"Asha", "asha@example.info", "Please Enter Valid Email address"},
        {"Asha", "", "Please Enter Valid Email address"},
        {"Asha", "asha@@example.com", "Please Enter Valid Email address"},
        {"आशा", "आशा@उदाहरण.कॉम", ""},
        {"नमस्ते", "नमस्ते@डाक.भार", ""},
        {"Иван", "иван@почта.рф", ""},
        {"张伟", "张伟@例子.中国", ""},
        {"محمد", "محمد@مثال.كوم", ""},
        {"Asha", "asha@例子.x", "Please Enter Valid Email address"},
    };
    Register().OpenRegisterPanel("9876543210");
    for (const NormalCase& c : cases) {
        SCOPED_TRACE(c.name + " / " + c.email);
        // Each case starts without requests or message and ends with the loader closed, so its
        // checks see only its own result.
        app->Root()->ClearEmits();
        Ui().messagePanel->Hide();
        Register().inNormName->SetText(c.name);
        Register().inNormEmail->SetText(c.email);
        Register().StartNormalRegisterProcess();
        if (c.message.empty()) {
            ASSERT_EQ(Count("registerDataSocket"), 1u);
            // The text goes out exactly as typed, in other scripts too.
            EXPECT_EQ(Last("registerDataSocket")->arg["name"], c.name);
            EXPECT_EQ(Last("registerDataSocket")->arg["email"], c.email);
            EXPECT_FALSE(MessageShown());
            EXPECT_TRUE(LoaderShown());
        } else {
            EXPECT_EQ(Count("registerDataSocket"), 0u);
            EXPECT_TRUE(MessageShown());
            EXPECT_EQ(MessageText(), c.message);
        }
        Ui().OpenLoader(false, "");
    }
}

TEST_F(Registration, ShowingThePanelClearsItsInputs) {
    Register().OpenRegisterPanel("9876543210");
    Register().inNormName->SetText("Asha");
    Register().inNormEmail->SetText("asha@example.com");
    Register().inNormRefaral->SetText("R");
    MyExtension::Close(&Register());
    // The panel was used as the normal form and comes back as the social one, yet the inputs of
    // both columns are checked: nothing typed in one column may wait hidden for a later opening.
    Register().OpenSocialRegisterPanel("a@b.co", "uid");
    for (eng::InputField* in : {Register().inNormName, Register().inNormEmail, Register().inNormRefaral,
                                Register().inPhoneNumber, Register().inReferral})
        EXPECT_EQ(in->GetText(), "");
    EXPECT_TRUE(Register().socialContainer->ActiveSelf());
    EXPECT_FALSE(Register().normalContainer->ActiveSelf());
}

// The number is checked before anything is sent, and the message quotes it as typed. Nine digits
// are too few; the next test sends ten.
TEST_F(Registration, SocialFormRefusesANineDigitNumber) {
    Register().OpenSocialRegisterPanel("asha@gmail.com", "google-uid-9");
    Register().inPhoneNumber->SetText("987654321");
    ASSERT_TRUE(app->Scene().TapNode(Register().GetNode().Find("Form/SocialForm/Register")));
    EXPECT_EQ(Count("registerDataSocket"), 0u);
    EXPECT_EQ(MessageText(), "Phone 987654321 Number is quit small");
    EXPECT_TRUE(MessageShown());
}

TEST_F(Registration, SocialFormSendsTheSocialColumn) {
    Register().OpenSocialRegisterPanel("asha@gmail.com", "google-uid-9");
    Register().inPhoneNumber->SetText("9876543210");
    Register().inReferral->SetText("FRIEND");
    ASSERT_TRUE(app->Scene().TapNode(Register().GetNode().Find("Form/SocialForm/Register")));
    ASSERT_EQ(Count("registerDataSocket"), 1u);
    const Json& p = Last("registerDataSocket")->arg;
    // The order of the keys is compared too.
    EXPECT_EQ(Keys(p),
              (std::vector<std::string>{"email", "token", "name", "phno", "reference_refferal_code",
                                        "phnoCode", "deviceToken", "deviceType", "country", "loginType",
                                        "deviceId", "osName", "appVersion", "authToken"}));
    EXPECT_EQ(p["email"], "asha@gmail.com");
    EXPECT_EQ(p["token"], "google-uid-9");
    // The social column sends an empty name; the token above is the id given when the panel was
    // opened.
    EXPECT_EQ(p["name"], "");
    EXPECT_EQ(p["phno"], "9876543210");
    EXPECT_EQ(p["reference_refferal_code"], "FRIEND");
    EXPECT_EQ(p["loginType"], "social");
    EXPECT_EQ(p["phnoCode"], "+91");
    EXPECT_EQ(p["country"], "IN");
    EXPECT_EQ(Register().strPhone, "9876543210");
    EXPECT_TRUE(LoaderShown());
}

// A refusal keeps the panel open with its texts, so the second call sends the form without new
// typing. Success must also store the player, since the password screen takes the player id for
// its requests from SavedLoginData.
TEST_F(Registration, AnswerSuccessOpensThePasswordScreenAndRefusalStays) {
    Register().OpenRegisterPanel("9876543210");
    Register().inNormName->SetText("Asha");
    Register().inNormEmail->SetText("asha@example.com");

    Register().StartNormalRegisterProcess();
    ASSERT_TRUE(Answer("registerDataSocket", Envelope("fail", "E-mail already used", nullptr)));
    EXPECT_FALSE(LoaderShown());
    EXPECT_EQ(MessageText(), "E-mail already used");
    EXPECT_TRUE(Shown(&Register()));
    EXPECT_FALSE(Shown(&Otp()));

    Register().StartNormalRegisterProcess();
    Json user;
    user["name"] = "Asha";
    user["playerId"] = "P-1";
    user["phno"] = "9876543210";
    ASSERT_TRUE(Answer("registerDataSocket", Envelope("success", "Registered", user)));
    EXPECT_FALSE(LoaderShown());
    EXPECT_FALSE(Shown(&Register()));
    EXPECT_TRUE(Shown(&Otp()));
    ASSERT_TRUE(Ui().assetOfGame->SavedLoginData);
    EXPECT_EQ(Ui().assetOfGame->SavedLoginData->playerId, "P-1");
    EXPECT_EQ(app->prefs.GetString("player_number"), "9876543210");
}

}  // namespace
}  // namespace qirova::testing
