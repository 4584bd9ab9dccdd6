// Text from the server, other players and sign-in providers, where the app shows it: cut to its
// place's limit on a character boundary, and shown as plain text (tags are not styles).
#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <string>

#include "account/RegisterPanel.h"
#include "board/GameController.h"
#include "board/PlayerData.h"
#include "content/ContentPage.h"
#include "content/GameRules.h"
#include "content/MaintenancePanel.h"
#include "content/Notice.h"
#include "content/PrivacyPolicy.h"
#include "content/TermsAndConditions.h"
#include "engine/Text.h"
#include "lobby/HomeScreen.h"
#include "lobby/TopPlayerInfo.h"
#include "platform/interfaces/PushService.h"
#include "shell/AssetOfGame.h"
#include "shell/FCM.h"
#include "shell/MessagePanel.h"
#include "shell/NoticeToast.h"
#include "shell/TextLimits.h"
#include "shell/UIManager.h"
#include "tests/app/AppTestSupport.h"

using namespace qirova;
using namespace qirova::testing;

namespace {

// One character of three bytes. It counts towards a place's limit, so a cut text keeps limit - 1
// characters of the original in front of it.
const std::string kEllipsis = "\xE2\x80\xA6";

size_t Chars(const std::string& s) {
    size_t n = 0;
    // Bytes of the form 10xxxxxx continue a character and are skipped, so only first bytes are
    // counted. The count is right only for text that WholeCharacters accepts.
    for (unsigned char c : s) n += (c & 0xC0) != 0x80;
    return n;
}

// Every multi-byte sequence complete.
bool WholeCharacters(const std::string& s) {
    for (size_t i = 0; i < s.size();) {
        auto c = static_cast<unsigned char>(s[i]);
        // The top bits of the first byte give the length: 0xE2 >> 4 is 0xE, so three bytes. A
        // continuation byte in first place matches none of the patterns and gives 0, which is
        // rejected below.
        size_t len = c < 0x80 ? 1 : (c >> 5) == 0x6 ? 2 : (c >> 4) == 0xE ? 3 : (c >> 3) == 0x1E ? 4 : 0;
        // The length is checked against the end of the string before the inner loop reads the
        // bytes that follow.
        if (len == 0 || i + len > s.size()) return false;
        for (size_t k = 1; k < len; ++k)
            if ((static_cast<unsigned char>(s[i + k]) & 0xC0) != 0x80) return false;
        i += len;
    }
    return true;
}

// `chars` characters of one, two, three and four bytes in turn.
std::string Mixed(size_t chars) {
    // Mixed(5) is 1 + 2 + 3 + 4 + 1 = 11 bytes, so code that takes a limit in characters for one
    // in bytes cuts too early or in the middle of a character.
    const char* pieces[] = {"a", "\xC3\xA9", "\xE2\x82\xAC", "\xF0\x9F\x98\x80"};
    std::string s;
    for (size_t i = 0; i < chars; ++i) s += pieces[i % 4];
    return s;
}

// The reply is an array holding one object, with the text as a JSON string in "result". dump()
// escapes quotes and line breaks, and throws on broken UTF-8, so the text passed in must be whole
// characters.
std::string Packet(const std::string& result) {
    nlohmann::ordered_json envelope = {{"status", "success"}, {"message", ""}, {"result", result}};
    return "[" + envelope.dump() + "]";
}

// feed brings a text in through the call the app uses for that place, and shown reads it back from
// the widget. The limit is in characters, the ellipsis included.
struct Place {
    const char* name;
    size_t limit;
    std::function<void(AppUnderTest&, const std::string&)> feed;
    std::function<std::string(AppUnderTest&)> shown;
};

void PrintTo(const Place& p, std::ostream* os) {
    *os << p.name;
}

// A missing widget becomes a text that fails the comparison, with the place's name in the report,
// where reading through null would crash the whole run.
std::string TextOf(const eng::Text* t) {
    return t ? t->GetText() : "(no text)";
}

// The functions take the app as an argument because this table is built once, before any test has
// an app of its own.
const Place kPlaces[] = {
    {"server message", limits::kMessage,
     [](AppUnderTest& a, const std::string& s) { a.Registry().messagePanel->DisplayMessage(s); },
     [](AppUnderTest& a) { return TextOf(a.Registry().messagePanel->message); }},
    {"popup title", limits::kTitle,
     [](AppUnderTest& a, const std::string& s) {
         // Only the first argument varies; the body, the button labels and the empty callback just
         // complete the call.
         a.Registry().messagePanel->DisplayConfirmationMessage(s, "Update now?", "Visit", "Cancel",
                                                               [](bool) {});
     },
     [](AppUnderTest& a) { return TextOf(a.Registry().messagePanel->title); }},
    {"push body", limits::kPushBody,
     [](AppUnderTest& a, const std::string& s) {
         platform::PushMessage m;
         m.body = s;
         // A push ends up in the same message panel as a server message but has its own limit.
         // Each feed adds another node with its own FCM, and the last message is the one read
         // back.
         a.Scene().Root().AddChild("push")->AddComponent<FCM>()->OnMessageReceived(m);
     },
     [](AppUnderTest& a) { return TextOf(a.Registry().messagePanel->message); }},
    {"notice toast", limits::kToast,
     [](AppUnderTest& a, const std::string& s) {
         // If no screen has this slot, nothing is fed and shown answers "(no toast)", so the case
         // fails instead of passing unnoticed.
         for (auto& [slot, c] : a.scene->Screens())
             if (slot == "noticeToast") static_cast<NoticeToast*>(c)->Show(s);
     },
     [](AppUnderTest& a) {
         for (auto& [slot, c] : a.scene->Screens())
             if (slot == "noticeToast") return TextOf(static_cast<NoticeToast*>(c)->label);
         return std::string("(no toast)");
     }},
    {"notice at sign-in", limits::kNotice,
     [](AppUnderTest& a, const std::string& s) { a.Registry().notice->Open(s); },
     [](AppUnderTest& a) { return TextOf(a.Registry().notice->txtNotice); }},
    {"notice from the server", limits::kNotice,
     [](AppUnderTest& a, const std::string& s) { a.Registry().notice->ResponseOfNoticeDetails(Packet(s)); },
     [](AppUnderTest& a) { return TextOf(a.Registry().notice->txtNotice); }},
    {"maintenance message", limits::kNotice,
     [](AppUnderTest& a, const std::string& s) { a.Registry().maintenancePanel->OpenPanel(s); },
     [](AppUnderTest& a) { return TextOf(a.Registry().maintenancePanel->txtMessage); }},
    {"terms page", limits::kContentPage,
     [](AppUnderTest& a, const std::string& s) { a.Registry().tnc->ResponseOfDetails(Packet(s)); },
     [](AppUnderTest& a) { return TextOf(a.Registry().tnc->Terms); }},
    {"privacy page", limits::kContentPage,
     [](AppUnderTest& a, const std::string& s) { a.Registry().policy->ResponseOfDetails(Packet(s)); },
     [](AppUnderTest& a) { return TextOf(a.Registry().policy->Terms); }},
    {"rules page", limits::kContentPage,
     [](AppUnderTest& a, const std::string& s) { a.Registry().gameRules->ResponseOfDetails(Packet(s)); },
     [](AppUnderTest& a) { return TextOf(a.Registry().gameRules->Terms); }},
    {"home card name", limits::kName,
     [](AppUnderTest& a, const std::string& s) {
         // Mixed text contains no space, so all of it is the first word and " Surname" must not
         // appear. The arrow needs the saved login that SetUp stores.
         a.Registry().assetOfGame->SavedLoginData->username =
             s + " Surname";  // the card shows the first word
         a.Registry().homeScreen->playerInfo->SetPlayerData();
     },
     [](AppUnderTest& a) { return TextOf(a.Registry().homeScreen->playerInfo->playerName); }},
    {"user name", limits::kName, [](AppUnderTest& a, const std::string& s) { a.Registry().SetUsername(s); },
     [](AppUnderTest& a) { return TextOf(a.Registry().places.homePlayerName); }},
    {"sign-in address", limits::kEmail,
     [](AppUnderTest& a, const std::string& s) {
         a.Registry().registerPanel->OpenSocialRegisterPanel(s, "google-id");
     },
     [](AppUnderTest& a) { return TextOf(a.Registry().registerPanel->txtSocialEmail); }},
    {"seat name", limits::kName,
     [](AppUnderTest& a, const std::string& s) {
         a.Registry().LocalGameScreen->idealPlayers[0]->SetPlayerName(s);
     },
     [](AppUnderTest& a) { return TextOf(a.Registry().LocalGameScreen->idealPlayers[0]->txtPlayerName); }},
};

class OutsideText : public ::testing::TestWithParam<Place> {
protected:
    // Runs before each case on a newly built app. If an assertion fails here, GoogleTest skips the
    // test body, so the cases don't run on an app that isn't ready.
    void SetUp() override {
        ASSERT_TRUE(app.Ready());
        PlayerDetails player;
        player.playerId = "P-1";
        player.username = "Asha";
        player.isWalletEnable = true;  // the notice shows only to such a player
        app.Registry().assetOfGame->SavedLoginData = player;
    }
    AppUnderTest app;
};

TEST_P(OutsideText, IsCutToItsPlacesLimitBetweenCharacters) {
    const Place& place = GetParam();
    // as long as the place shows: kept whole
    std::string fits = Mixed(place.limit);
    // Exactly at the limit: a cut that sets in one character too soon shows up here as a lost last
    // character and an ellipsis.
    place.feed(app, fits);
    EXPECT_EQ(place.shown(app), fits);
    // longer: cut, whatever byte length the character at the cut has
    for (size_t extra : {1u, 2u, 3u, 4u, 100000u}) {
        // From one character over, the smallest overrun, to 100000 over. The same app is fed each
        // time, so a new text must also fully replace the one before.
        std::string text = Mixed(place.limit + extra);
        place.feed(app, text);
        std::string shown = place.shown(app);
        // Stops the case at once, because counting characters means nothing on a broken sequence.
        ASSERT_TRUE(WholeCharacters(shown)) << place.name;
        // With a limit of 20 this is 19 characters of the text and the ellipsis.
        EXPECT_EQ(Chars(shown), place.limit) << place.name;
        // The sizes are unsigned: on a text shorter than three bytes the subtraction below would
        // wrap round to a huge position and substr would throw.
        ASSERT_GE(shown.size(), kEllipsis.size());
        EXPECT_EQ(shown.substr(shown.size() - kEllipsis.size()), kEllipsis) << place.name;
        std::string kept = shown.substr(0, shown.size() - kEllipsis.size());
        // What stands before the ellipsis must be the start of the text unchanged, so dropping or
        // replacing characters on the way fails too.
        EXPECT_EQ(text.compare(0, kept.size(), kept), 0) << place.name;
    }
    app.Run(0.1);  // and the screens lay it out without trouble
}

INSTANTIATE_TEST_SUITE_P(Places, OutsideText, ::testing::ValuesIn(kPlaces), [](const auto& info) {
    // Case names take letters, digits and underscores, so "home card name" becomes home_card_name.
    // Two places must not end up with the same name.
    std::string s = info.param.name;
    for (char& ch : s)
        if (!isalnum((unsigned char)ch)) ch = '_';
    return s;
});

// A server message with markup shows its tags as typed; our own tagged message still styles.
TEST(OutsideMarkup, AServerMessageIsShownAsTypedAndOurOwnMarkupStyles) {
    AppUnderTest app;
    ASSERT_TRUE(app.Ready());
    MessagePanel* panel = app.Registry().messagePanel;
    const std::string hostile = "<b>Winner</b> <color=#00000000>hidden</color>";
    // The styled message goes first on purpose: the plain one after it shows that the panel
    // doesn't stay in styled mode.
    panel->DisplayStyledMessage("Please Enter Name For <color=#F8C21C> YELLOW </color> player");
    // Only the tags are gone. The spaces on both sides of each tag remain, which gives the double
    // spaces around YELLOW.
    EXPECT_EQ(panel->message->PlainText(), "Please Enter Name For  YELLOW  player");
    panel->DisplayMessage(hostile);  // the popup that showed our markup shows the server's as typed
    EXPECT_EQ(panel->message->PlainText(), hostile);
    std::string laidOut;  // every character of the tags is laid out (lines may break inside them)
    // Lines are joined with nothing between them. The two pieces searched for contain no space, so
    // a space lost at a line break can't hide them.
    for (const std::string& line : panel->message->LineTexts()) laidOut += line;
    EXPECT_NE(laidOut.find("<b>Winner</b>"), std::string::npos) << laidOut;
    EXPECT_NE(laidOut.find("<color=#00000000>hidden</color>"), std::string::npos) << laidOut;

    // a content page and a name are plain too
    app.Registry().tnc->ResponseOfDetails(Packet(hostile));
    EXPECT_EQ(app.Registry().tnc->Terms->PlainText(), hostile);
    app.Registry().SetUsername("<b>Asha</b>");
    // Checked before it is used, since the next line reads straight through the pointer without
    // the help of TextOf.
    ASSERT_NE(app.Registry().places.homePlayerName, nullptr);
    EXPECT_EQ(app.Registry().places.homePlayerName->PlainText(), "<b>Asha</b>");
}

}  // namespace
