// The player card: the short name rule (counting characters of UTF-8 text) and what it shows.
#include "tests/lobby/HomeFixture.h"

namespace lobbytest {
namespace {

using qirova::TopPlayerInfo;

// A name with a space is cut to its first word. Otherwise up to eight characters stay as they are,
// and from nine on the first nine are kept and dots added, so "Alexandra" gains dots without
// losing a letter.
TEST(TopPlayerInfoName, ShortensLikeTheCard) {
    struct Case {
        const char* what;
        std::string name, shown;
    };
    // Lengths are characters, not bytes. In the last case eight letters and two stray bytes make
    // ten, so the ninth kept is the single byte \xe2.
    const Case cases[] = {
        {"two words: the first", "Rahul Sharma", "Rahul"},
        {"three words: the first", "Anil Kumar Singh", "Anil"},
        {"11 letters: 9 and dots", "Christopher", "Christoph..."},
        {"9 letters: all and dots", "Alexandra", "Alexandra..."},
        {"8 letters: unchanged", "Jonathan", "Jonathan"},
        {"empty", "", ""},
        {"Greek, 11 letters", "Αλεξάνδρεια", "Αλεξάνδρε..."},
        {"Cyrillic, two words", "Иван Петров", "Иван"},
        {"Devanagari, 8 code points: unchanged", "प्रियंका", "प्रियंका"},
        {"emoji, 10 of them", "😀😀😀😀😀😀😀😀😀😀", "😀😀😀😀😀😀😀😀😀..."},
        {"8 two-byte letters are 16 bytes but stay", "éééééééé", "éééééééé"},
        {"broken UTF-8 bytes count one each", std::string(10, '\xff'), std::string(9, '\xff') + "..."},
        {"a cut-off character at the end", "abcdefgh\xe2\x82", "abcdefgh\xe2..."},
    };
    for (const Case& c : cases) EXPECT_EQ(TopPlayerInfo::ShortName(c.name), c.shown) << c.what;
}

TEST_F(HomeTest, TheCardShowsTheShortNameAndTheBalanceFormat) {
    struct Case {
        std::string username;
        double balance;
        std::string name, coins;
    };
    // Whole balances show no decimals and others show two; 0.004 rounds to zero and is shown as
    // "0".
    const Case cases[] = {
        {"Christopher", 12.5, "Christoph...", "12.50"},
        {"Meera Iyer", 12, "Meera", "12"},
        {"Kabir", 0.004, "Kabir", "0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.username);
        auto user = User();
        user.username = c.username;
        user.totalBalance = c.balance;
        SignIn(user);
        // Signing in alone is not relied on to redraw the card, so SetPlayerData is called for
        // each user.
        home->playerInfo->SetPlayerData();
        EXPECT_EQ(home->playerInfo->playerName->GetText(), c.name);
        EXPECT_EQ(home->playerInfo->txtCoins->GetText(), c.coins);
    }
    // signed out, the card keeps what it shows
    Ui().assetOfGame->SavedLoginData.reset();
    home->playerInfo->SetPlayerData();
    // "Kabir" is left from the last case of the loop, so reordering the cases changes this
    // expectation.
    EXPECT_EQ(home->playerInfo->playerName->GetText(), "Kabir");
}

}  // namespace
}  // namespace lobbytest
