// How the online match reads on a phone, measured on its nodes: the dice before the first roll,
// the seat names and the colours on the result list.
#include "board/BoardArt.h"
#include "match/BotPlayersWinnerObjec.h"
#include "match/botsGameFinishScreen.h"
#include "tests/match/MatchFixture.h"

namespace matchtest {
namespace {

using qirova::BoardArt;

// Opens the board but seats nobody, so each test sends its own player list with Seat and then runs
// a frame before it measures any node.
class MatchLook : public MatchTest {
protected:
    void SetUp() override {
        MatchTest::SetUp();
        Open();
    }
};

// No turn or roll message is sent here, so the dice still show what seating the players left on
// them.
TEST_F(MatchLook, EveryDieShowsTheBoardsNeutralFaceBeforeTheFirstRoll) {
    Seat(FourPlayers(0));
    Frame();
    for (int k = 0; k < 4; ++k) {
        eng::Image* img = SeatAt(k)->die->GetNode().GetComponent<eng::Image>();
        ASSERT_NE(img, nullptr);
        EXPECT_EQ(img->GetSprite(), BoardArt::Get().diceNeutral) << "seat " << k;
    }
}

TEST_F(MatchLook, SeatNamesAreCentredOnTheirPanelsAndALongOneIsCutNotShrunk) {
    ordered_json entries = FourPlayers(0);
    // The long name goes to server seat 2, but the checks below don't rely on the slot it lands
    // in: they recognise it by its first letters.
    entries[2]["username"] = "Venkatanarasimharajuvaripeta Srinivasan";
    Seat(entries);
    Frame();
    for (int k = 0; k < 4; ++k) {
        eng::Text* name = SeatAt(k)->txtPlayerName;
        const std::vector<std::string> lines = name->LineTexts();
        ASSERT_EQ(lines.size(), 1u) << "seat " << k;
        // With a start position of 0, rfind can match only at the very beginning, so this is a
        // starts-with test. GetText keeps the full name even when the drawn line is cut.
        const bool cut = name->GetText().rfind("Venkata", 0) == 0;
        if (cut) {
            EXPECT_NE(lines[0], name->GetText());
            // The ellipsis character takes three bytes in UTF-8, hence the last three bytes of the
            // line.
            EXPECT_EQ(lines[0].substr(lines[0].size() - 3), "\xE2\x80\xA6");
        } else {
            EXPECT_EQ(lines[0], name->GetText());
        }
        EXPECT_FALSE(name->Overflows()) << "seat " << k;
        // A fitted size equal to the font size shows that the name was not made smaller to fit.
        EXPECT_EQ(name->FittedSize(), name->fontSize) << "seat " << k;
        const eng::Node* panel = SeatAt(k)->GetNode().Find("Panel");
        ASSERT_NE(panel, nullptr);
        const eng::Rect card = panel->WorldBounds();
        for (const eng::Text* label : {name, SeatAt(k)->txtPlayerphnenumber}) {
            const eng::Rect box = label->GetNode().WorldBounds();
            EXPECT_NEAR(box.x + box.w * 0.5f, card.x + card.w * 0.5f, 1.0f) << "seat " << k;
            EXPECT_EQ(label->alignment, eng::TextAnchor::MiddleCenter);
        }
    }
    // Without this count the loop would also pass if the long name had reached no seat, since each
    // name would then take the uncut branch.
    int cutSeats = 0;
    for (int k = 0; k < 4; ++k) cutSeats += SeatAt(k)->txtPlayerName->GetText().rfind("Venkata", 0) == 0;
    EXPECT_EQ(cutSeats, 1);
}

TEST_F(MatchLook, EachResultRowShowsThePawnOfTheColourItsPlayerPlayed) {
    Seat(FourPlayers(1));  // server seat s plays colour s
    Frame();
    ordered_json winners = ordered_json::array();
    // finishing order and each one's colour; "Z" never sat at this board
    const std::vector<std::pair<std::string, int>> order = {{"C", 2}, {kMe, 1}, {"Z", -1}, {"A", 0}};
    // Ranks follow the order of the list: "C" gets rank 1, the signed-in player 2, "Z" 3 and "A"
    // 4. "D" sat at the board but is left out.
    for (size_t i = 0; i < order.size(); ++i)
        winners.push_back({{"playerId", order[i].first},
                           {"playerName", "P " + order[i].first},
                           {"rank", int(i) + 1},
                           {"amount", 0}});
    Send("GameFinishedBots", {{"winners", winners}, {"boardId", kBoard}, {"isTournament", false}});
    Frame();
    eng::Node* list = Ui().screenRoot->Find("ResultList");
    ASSERT_NE(list, nullptr);
    auto* results = list->GetComponent<qirova::botsGameFinishScreen>();
    ASSERT_NE(results, nullptr);
    ASSERT_TRUE(Shown(results));
    for (size_t i = 0; i < order.size(); ++i) {
        qirova::BotPlayersWinnerObjec* row = results->PlayersList[i];
        ASSERT_NE(row->colourChip, nullptr);
        const int colour = order[i].second;
        // A player without a colour must get a hidden chip. The check below skips that row,
        // because -1 is no index into the pawn sprites.
        EXPECT_EQ(Shown(row->colourChip), colour >= 0) << "row " << i;
        if (colour >= 0)
            EXPECT_EQ(row->colourChip->GetSprite(), BoardArt::Get().pawn[size_t(colour)]) << "row " << i;
    }
    // the trophy beside the title lies inside the card
    const eng::Node* card = results->Refer ? results->Refer->Parent() : nullptr;
    // The conditional above turns a missing Refer into a null card, so the test stops here instead
    // of following a null pointer.
    ASSERT_NE(card, nullptr);
    const eng::Node* trophy = card->Find("Trophy");
    ASSERT_NE(trophy, nullptr);
    const eng::Rect t = trophy->WorldBounds(), c = card->WorldBounds();
    // All four edges are compared, and a trophy that touches the card's border still counts as
    // inside.
    EXPECT_TRUE(t.x >= c.x && t.y >= c.y && t.x + t.w <= c.x + c.w && t.y + t.h <= c.y + c.h);
}

}  // namespace
}  // namespace matchtest
