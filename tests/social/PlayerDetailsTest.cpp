// The player details popup: the profile asked for once per player and match, the statistics,
// the emoji grid with its selection and animation, and sending an emoji.
#include "engine/Image.h"
#include "tests/social/SocialFixture.h"

namespace socialtest {
namespace {

class PlayerDetails : public SocialTest {
protected:
    // Taps seat k's profile button and answers the request with a profile of `name`.
    void OpenFor(int k, const std::string& name) {
        // The tap comes first because there must be a request to answer. A failed ASSERT in a
        // helper leaves only the helper, so the calling test goes on.
        SeatAt(k)->Profile->Click();
        ASSERT_TRUE(AnswerGame("PlayerProfileInfo", Envelope("success", Profile(name))));
        Frame();
    }
    // One flag per cell in grid order. Comparing the whole list proves that the expected cell is
    // marked and also that no other one is.
    std::vector<bool> Marks() {
        std::vector<bool> out;
        for (auto* cell : Details().emotionList) out.push_back(Shown(cell->selectimg));
        return out;
    }
};

TEST_F(PlayerDetails, TheProfileButtonAsksForThatPlayerAndFillsThePopup) {
    SeatAt(2)->Profile->Click();
    const auto* asked = Game().LastEmit("PlayerProfileInfo");
    ASSERT_NE(asked, nullptr);
    EXPECT_EQ(asked->arg["playerId"], "C");
    EXPECT_EQ(asked->arg["boardId"], kBoard);
    // While the answer is out, the loader shows and the popup stays closed; it opens only with the
    // profile to fill it.
    EXPECT_TRUE(LoaderShown());
    EXPECT_FALSE(Shown(&Details()));
    ASSERT_TRUE(AnswerGame("PlayerProfileInfo", Envelope("success", Profile("Chitra"))));
    Frame();
    EXPECT_FALSE(LoaderShown());
    ASSERT_TRUE(Shown(&Details()));
    EXPECT_EQ(Details().id, "C");
    EXPECT_EQ(Text(Details().username), "Chitra");
    EXPECT_EQ(Text(Details().txtEarning), "12840.5");
    EXPECT_EQ(Text(Details().txtwinRate), "57%");
    EXPECT_EQ(Text(Details().txtwoPlayers), "11");
    EXPECT_EQ(Text(Details().txthreePlayers), "6");
    EXPECT_EQ(Text(Details().txtFourPlayers), "3");
    EXPECT_EQ(Text(Details().txtprivate), "4");
    // The picture is the sprite the seat already shows.
    EXPECT_EQ(Details().playerProfilePicture->GetSprite(), SeatAt(2)->playerProfilePicture->GetSprite());
}

// Amounts are not padded to two decimals, so 0.1 stays 0.1, and very large ones turn to exponent
// form. A value that is not a number reads as 0.
TEST_F(PlayerDetails, EarningsReadAsTheirShortestDecimal) {
    for (auto [amount, text] : std::vector<std::pair<double, std::string>>{
             {0, "0"}, {250, "250"}, {99.75, "99.75"}, {0.1, "0.1"}, {1e21, "1e+21"}})
        EXPECT_EQ(qirova::playerDetailsScreen::EarningText(amount), text) << amount;
    EXPECT_EQ(qirova::playerDetailsScreen::EarningText(std::nan("")), "0");
}

TEST_F(PlayerDetails, TheSecondOpeningComesFromTheCacheAndTheNextMatchAsksAgain) {
    OpenFor(1, "Bala");
    Details().CloseButtonTap();
    SeatAt(1)->Profile->Click();
    // The count is still one from OpenFor, and the popup is up right after the tap with no answer
    // given, so the profile came from the cache.
    EXPECT_EQ(Count("PlayerProfileInfo"), 1u);
    EXPECT_TRUE(Shown(&Details()));
    EXPECT_EQ(Text(Details().username), "Bala");
    Details().CloseButtonTap();

    // Opening another match must drop the cached profiles, because the statistics may have
    // changed; the same seat then asks again, with the new board's id.
    Open("normal", "B-2");
    Send("playerInfoList", matchtest::List(matchtest::FourPlayers(0), ordered_json::array(), "B-2"));
    Frame();
    SeatAt(1)->Profile->Click();
    EXPECT_EQ(Count("PlayerProfileInfo"), 2u);
    EXPECT_EQ(Game().LastEmit("PlayerProfileInfo")->arg["boardId"], "B-2");
    // With the cache dropped, the popup waits for the answer again instead of showing the old
    // profile.
    EXPECT_FALSE(Shown(&Details()));
}

TEST_F(PlayerDetails, ASeatGivenToAnotherPlayerDoesNotShowThePreviousPlayersProfile) {
    OpenFor(1, "Bala");
    Details().CloseButtonTap();
    ordered_json entries = matchtest::FourPlayers(0);
    // Only the id changes while the seat stays in use, so a cache that went by seat alone would
    // show Bala's profile for B2.
    entries[1]["id"] = "B2";
    Seat(entries);  // the seat stays shown, with someone else on it
    Frame();
    SeatAt(1)->Profile->Click();
    EXPECT_EQ(Count("PlayerProfileInfo"), 2u);
    EXPECT_EQ(Game().LastEmit("PlayerProfileInfo")->arg["playerId"], "B2");
}

TEST_F(PlayerDetails, ARefusedProfileShowsTheServersMessageAndOpensNothing) {
    SeatAt(3)->Profile->Click();
    ASSERT_TRUE(
        AnswerGame("PlayerProfileInfo", Envelope("fail", ordered_json::object(), "Player not found")));
    Frame();
    EXPECT_EQ(PanelText(), "Player not found");
    EXPECT_FALSE(Shown(&Details()));
    EXPECT_FALSE(LoaderShown());
    SeatAt(3)->Profile->Click();  // nothing was cached
    EXPECT_EQ(Count("PlayerProfileInfo"), 2u);
}

TEST_F(PlayerDetails, ThePopupOpensWithTheWholeCatalogueAndTheFirstEmojiSelected) {
    OpenFor(1, "Bala");
    const auto& catalogue = Ui().ludoEmoticansManager.emoticans;
    ASSERT_EQ(Details().emotionList.size(), catalogue.size());
    ASSERT_FALSE(catalogue.empty());
    // Position, catalogue id and cell id have to agree, so that tapping cell 3 selects emoji 3.
    for (size_t k = 0; k < catalogue.size(); ++k) {
        EXPECT_EQ(catalogue[k].emoticanId, int(k));
        EXPECT_EQ(Details().emotionList[k]->emojiId, int(k));
    }
    EXPECT_EQ(Details().EmojiId, 0);
    std::vector<bool> want(catalogue.size(), false);
    want[0] = true;
    EXPECT_EQ(Marks(), want);

    // Selecting moves the mark: the tapped cell gains it and the first one loses it.
    Details().emotionList[3]->GetNode().GetComponent<eng::Button>()->Click();
    EXPECT_EQ(Details().EmojiId, 3);
    want[0] = false;
    want[3] = true;
    EXPECT_EQ(Marks(), want);
}

TEST_F(PlayerDetails, ACellPlaysFramesOneToTheLastAndNeverFrameZero) {
    OpenFor(1, "Bala");
    qirova::EmojiAnimation* cell = Details().emotionList[4];
    const auto& frames = cell->emojiFramesList;
    ASSERT_EQ(frames.size(), 10u);
    std::vector<int> seen;
    // The first sample is taken before any time passes and must already be frame 1, so playing
    // shows that frame at once.
    cell->PlayEmojiAnimation();
    for (int step = 0; step < 100; ++step) {  // 0.5 s: two loops of nine frames and some
        const auto& sprite = cell->imgEmoji->GetSprite();
        int index = -1;
        for (size_t i = 0; i < frames.size(); ++i)
            if (frames[i] == sprite) index = int(i);
        if (seen.empty() || seen.back() != index) seen.push_back(index);
        app->Scene().Advance(0.005, 0.005);
    }
    // Three loops of frames 1 to 9 make 27 entries, more than half a second can show. The list is
    // then cut to the number seen, so the test checks the order without fixing where the last loop
    // stops.
    std::vector<int> want;
    for (int loop = 0; loop < 3; ++loop)
        for (int i = 1; i <= 9; ++i) want.push_back(i);
    // Guards the resize below, which would otherwise lengthen the list with zeros.
    ASSERT_GE(want.size(), seen.size());
    want.resize(seen.size());
    EXPECT_EQ(seen, want);
    // Two whole loops are required, or a few correct frames would be enough to pass.
    EXPECT_GE(seen.size(), 18u);
}

TEST_F(PlayerDetails, ClosingClearsTheGridAndTheStatistics) {
    OpenFor(1, "Bala");
    Details().CloseButtonTap();
    Frame();
    EXPECT_TRUE(Details().emotionList.empty());
    // The frame run above lets the destroyed cells leave their parent before they are counted.
    EXPECT_EQ(Details().emoParent->ChildCount(), 0u);
    EXPECT_EQ(Text(Details().username), "");
    EXPECT_EQ(Text(Details().txtEarning), "");
}

struct EmojiSendCase {
    const char* status;
    bool closes;
};

class SendingAnEmoji : public PlayerDetails, public ::testing::WithParamInterface<EmojiSendCase> {};

TEST_P(SendingAnEmoji, SendsTheSelectedEmojiToTheShownPlayerAndClosesOnlyOnSuccess) {
    OpenFor(2, "Chitra");
    // The choice is made on the cell and the sending on the popup, so the message must combine
    // emoji 7 with the player whose profile is open.
    Details().emotionList[7]->OnSendEmojiButtonTap();
    Details().SendButtonTap();
    const auto* sent = Game().LastEmit("sendEmoji");
    ASSERT_NE(sent, nullptr);
    EXPECT_EQ(sent->arg["senderId"], kMe);
    EXPECT_EQ(sent->arg["receiverId"], "C");
    EXPECT_EQ(sent->arg["emojiId"], 7);
    EXPECT_EQ(sent->arg["boardId"], kBoard);
    EXPECT_TRUE(LoaderShown());
    ASSERT_TRUE(AnswerGame("sendEmoji", Envelope(GetParam().status, ordered_json::object(), "Too many")));
    Frame();
    EXPECT_FALSE(LoaderShown());
    EXPECT_EQ(Shown(&Details()), !GetParam().closes);
    // Both answers carry the text, but only the refusal may show it; on success the popup closes
    // and the panel stays empty.
    EXPECT_EQ(PanelText(), GetParam().closes ? "" : "Too many");
}

INSTANTIATE_TEST_SUITE_P(Answers, SendingAnEmoji,
                         ::testing::Values(EmojiSendCase{"success", true}, EmojiSendCase{"fail", false}));

}  // namespace
}  // namespace socialtest
