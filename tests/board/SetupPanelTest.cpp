// The pass-and-play setup panel and the seating of the players on the match screen.
#include <gtest/gtest.h>

#include "BoardTestSupport.h"
#include "board/Utility.h"
#include "engine/Image.h"
#include "engine/InputField.h"
#include "engine/Text.h"

namespace qirova::test {
namespace {

// Fills in the setup panel as a player would, then checks what reaches GameStaticData and how the
// match screen seats the players from it. The panel tests cover reopening, blank names and the
// trading of colours between rows. The seating tests then follow rows to seats, board quarters and
// pawns. Seats, quarters and positions are three separate numberings, which agree for four players
// but not for two. Debug taps and colour-name lookups close the set.
class SetupPanel : public ::testing::Test {
protected:
    BoardScene s;
    void Open() { MyExtension::Open(s.panel); }
    void Name(int row, const std::string& text) {
        s.panel->goPlayerDetails[row].playerNameInput->SetText(text);
    }
    // The swatch is the sprite on the colour button's own node. The node must carry an Image,
    // since the result is used without a null check.
    eng::SpriteRef Swatch(int row) {
        return s.panel->goPlayerDetails[row].colorButton->GetNode().GetComponent<eng::Image>()->GetSprite();
    }
};

TEST_F(SetupPanel, OpensWithTwoRowsEmptyNamesAndDefaultColoursEveryTime) {
    // The second round proves the reset: it opens a panel whose count, name and colours were
    // changed at the end of the first.
    for (int round = 0; round < 2; ++round) {
        Open();
        EXPECT_EQ(s.panel->numbersOfPlayer, 2);
        for (int k = 0; k < 4; ++k) {
            EXPECT_EQ(s.panel->goPlayerDetails[k].IsOpen(), k < 2);
            EXPECT_EQ(s.panel->goPlayerDetails[k].mainObj->ActiveSelf(), k < 2);
            EXPECT_EQ(s.panel->goPlayerDetails[k].playerNameInput->GetText(), "");
            EXPECT_EQ(Swatch(k), s.panel->playerColors[k]);
        }
        // The index is the row and the value its colour, so each row starts with the colour of its
        // own number.
        EXPECT_EQ(s.panel->selectedColors, (std::vector<int>{0, 1, 2, 3}));
        EXPECT_EQ(s.panel->imgPlayerCountButton[0]->GetSprite(), s.panel->activeButtonSprite);
        EXPECT_EQ(s.panel->imgPlayerCountButton[1]->GetSprite(), s.panel->normalButtonSprite);
        // spoil the state before the second opening
        s.panel->SetPlayerCount(4);
        Name(0, "Ann");
        s.panel->SelectColor(0);
        // Row 0 takes colour 3 from row 3, which leaves {3, 1, 2, 0} for the next opening to undo.
        s.panel->SetPlayerColors(3);
        MyExtension::Close(s.panel);
    }
}

TEST_F(SetupPanel, ABlankRowStopsTheStartWithItsColourNamed) {
    Open();
    s.panel->SetPlayerCount(3);
    Name(0, "  Ann ");
    // Spaces alone count as no name, because names are trimmed before they are tested.
    Name(1, "   ");
    Name(2, "Cy");
    s.panel->OpenGameScene();
    EXPECT_TRUE(s.panel->GetNode().ActiveSelf());
    EXPECT_FALSE(s.game->GetNode().ActiveSelf());
    // Rows are read in order and reading stops at the first blank one. Ann is already stored,
    // trimmed, while Cy in row 2 is not reached.
    EXPECT_EQ(GameStaticData::playersName, (std::vector<std::string>{"Ann"}));
    ASSERT_TRUE(s.messages->IsShown());
    eng::Color c = s.panel->colorForError[1];
    // Six hex digits and the closing zero need 7 characters, provided each channel fits in two
    // digits.
    char hex[8];
    std::snprintf(hex, sizeof hex, "%02X%02X%02X", c.r, c.g, c.b);
    EXPECT_EQ(s.messages->message->GetText(),
              std::string("Please Enter Name For <color=#") + hex + "> BLUE </color> player");
    // Removing the tags leaves the spaces on both sides of them, hence the double spaces around
    // BLUE.
    EXPECT_EQ(s.messages->message->PlainText(), "Please Enter Name For  BLUE  player");
    EXPECT_EQ(s.panel->goPlayerDetails[0].playerNameInput->GetText(), "  Ann ");  // typed names stay
}

TEST_F(SetupPanel, TheRowsColourNameIsByRowNotByChosenColour) {
    Open();
    s.panel->SelectColor(0);
    // Row 0 now holds colour 2, whose name is red, yet the message must still say YELLOW, the name
    // that goes with row 0.
    s.panel->SetPlayerColors(2);
    Name(1, "Bob");
    // True means an error was found and the match must not start.
    EXPECT_TRUE(s.panel->CheckForErrors());
    EXPECT_NE(s.messages->message->GetText().find("> YELLOW <"), std::string::npos);
}

TEST(SetupPanelAlone, WithoutAMessagePanelTheCheckStillRefuses) {
    BoardScene bare{{false, false}};
    MyExtension::Open(bare.panel);
    // The rows are blank, so the check has to report an error even though there is no panel to
    // show it on.
    EXPECT_TRUE(bare.panel->CheckForErrors());
}

TEST_F(SetupPanel, TrimmedNamesStartTheMatchWithTheChosenCount) {
    Open();
    s.panel->SetPlayerCount(4);
    // Covers a leading space, a trailing space, a tab and a name that needs no trimming.
    const char* names[4] = {" Ann", "Bob ", "\tCy", "Di"};
    for (int k = 0; k < 4; ++k) Name(k, names[k]);
    s.panel->OpenGameScene();
    EXPECT_EQ(GameStaticData::playersName, (std::vector<std::string>{"Ann", "Bob", "Cy", "Di"}));
    EXPECT_EQ(GameStaticData::playerCount, 4);
    EXPECT_EQ(GameStaticData::gamesType, GamesType::LocalMultiplayer);
    EXPECT_FALSE(s.panel->GetNode().ActiveSelf());
    EXPECT_TRUE(s.game->GetNode().ActiveSelf());
    EXPECT_FALSE(s.messages->IsShown());
}

// A row, the colour it asks for and the colours of rows 0 to 3 afterwards.
struct SwapCase {
    int row, colour;
    std::vector<int> after;
};

class ColourSwap : public SetupPanel, public ::testing::WithParamInterface<SwapCase> {};

TEST_P(ColourSwap, GivesTheColourByTradingWithItsOwner) {
    Open();
    s.panel->SetPlayerCount(4);
    s.panel->SelectColor(GetParam().row);
    s.panel->SetPlayerColors(GetParam().colour);
    EXPECT_EQ(s.panel->selectedColors, GetParam().after);
    // The pictures on the buttons must follow the trade in both rows, not just in the one that
    // asked.
    for (int k = 0; k < 4; ++k) EXPECT_EQ(Swatch(k), s.panel->playerColors[GetParam().after[k]]);
    EXPECT_EQ(s.panel->GetSelectedPlayerColor(), GetParam().after);
}

// When row 0 takes colour 2, row 2 receives colour 0, giving {2, 1, 0, 3}. Asking for a colour the
// row already has changes nothing. Trading keeps the four colours distinct, so no two rows can end
// up with the same one.
INSTANTIATE_TEST_SUITE_P(Cases, ColourSwap,
                         ::testing::Values(SwapCase{0, 2, {2, 1, 0, 3}}, SwapCase{1, 1, {0, 1, 2, 3}},
                                           SwapCase{3, 0, {3, 1, 2, 0}}));

TEST_F(SetupPanel, SelectedColoursFollowThePlayerCount) {
    Open();
    s.panel->SetPlayerCount(3);
    s.panel->SelectColor(2);
    // Colour 3 belongs to the hidden row 3, and trading with it works all the same. The result is
    // cut to the three rows in play, so the colour 2 given to row 3 does not appear.
    s.panel->SetPlayerColors(3);
    EXPECT_EQ(s.panel->GetSelectedPlayerColor(), (std::vector<int>{0, 1, 3}));
}

TEST_F(SetupPanel, CloseShowsTheHomeScreenStandIn) {
    Open();
    s.panel->CloseButtonTap();
    // with no home screen yet the registry shows the setup panel again
    EXPECT_TRUE(s.panel->GetNode().ActiveSelf());
    EXPECT_FALSE(s.game->GetNode().ActiveSelf());
}

// ---- seating ----

class Seating : public ::testing::Test {
protected:
    BoardScene s{{false, false}};
};

TEST_F(Seating, TwoPlayersSitOppositeAsYellowAndBlue) {
    // With false the call returns while the start animation is still on, which is enough here
    // because seating is done on opening.
    s.StartMatch({"Ann", "Bob"}, false);
    EXPECT_EQ(s.game->GetGamePlayers(), (std::vector<PlayerData*>{s.Seat(0), s.Seat(2)}));
    EXPECT_TRUE(s.Seat(0)->GetNode().ActiveSelf());
    EXPECT_FALSE(s.Seat(1)->GetNode().ActiveSelf());
    EXPECT_TRUE(s.Seat(2)->GetNode().ActiveSelf());
    EXPECT_FALSE(s.Seat(3)->GetNode().ActiveSelf());
    EXPECT_EQ(s.Seat(0)->GetPlayerName(), "Ann");
    EXPECT_EQ(s.Seat(2)->GetPlayerName(), "Bob");
    EXPECT_EQ(s.Seat(0)->parthighlight, s.Quarter(0));
    // The second player sits at seat 2 but plays quarter 1, so a seat number must not be used as a
    // quarter number.
    EXPECT_EQ(s.Seat(2)->parthighlight, s.Quarter(1));
    EXPECT_EQ(s.Seat(2)->playerProfilePicture->GetSprite(), s.game->colourAvatars[1]);  // blue
    // Indexed by quarter. Blue moves to position 2, opposite yellow, and quarter 2 takes the freed
    // position 1, so each position is still used once.
    int positions[4] = {0, 2, 1, 3};
    for (int c = 0; c < 4; ++c) EXPECT_EQ(s.Quarter(c)->Position(), positions[c]);
    EXPECT_EQ(s.Quarter(1)->WinnerPosition->GetNode().anchoredPosition, eng::Vec2(-95.8f, 117));
    // Quarters 0 and 1 are in play; the pawns of the other two must be hidden.
    for (int c = 0; c < 4; ++c)
        for (PawnControl* p : s.Quarter(c)->GetPawns()) EXPECT_EQ(p->GetNode().ActiveSelf(), c < 2);
    for (PawnControl* p : s.Quarter(1)->GetPawns()) EXPECT_EQ(p->player, s.Seat(2));
}

TEST_F(Seating, FourPlayersPlayColourKAtPositionKInSeatOrder) {
    s.StartMatch({"A", "B", "C", "D"}, false);
    EXPECT_EQ(s.game->GetGamePlayers(),
              (std::vector<PlayerData*>{s.Seat(0), s.Seat(1), s.Seat(2), s.Seat(3)}));
    for (int k = 0; k < 4; ++k) {
        EXPECT_EQ(s.Seat(k)->parthighlight, s.Quarter(k));
        EXPECT_EQ(s.Quarter(k)->Position(), k);
        for (size_t i = 0; i < 4; ++i) {
            PawnControl* p = s.Quarter(k)->GetPawns()[i];
            EXPECT_EQ(p->player, s.Seat(k));
            // During a match the pawns hang under a shared container and not under their quarter.
            EXPECT_EQ(p->GetNode().Parent(), s.game->pawnsNewParent);
            EXPECT_EQ(p->startPosition, s.Seat(k)->pawnsInitPos[i]);
            // the pawn sits on its yard slot in the seat's corner
            eng::Vec2 d = p->GetNode().WorldPosition() - p->startPosition->WorldPosition();
            EXPECT_LT(std::abs(d.x) + std::abs(d.y), 0.5f);
        }
    }
    // The start animation has ended by 3.6 s, and the first turn belongs to seat 0.
    s.scene.Advance(3.6);
    EXPECT_EQ(s.Engine().CurrentPlayer(), s.Seat(0));
}

TEST_F(Seating, OtherGameKindsSetNothingUp) {
    GameStaticData::gamesType = GamesType::Tournament;
    GameStaticData::playersName = {"A", "B"};
    MyExtension::Open(s.game);
    // For a game kind the local setup does not handle, the screen opens with the engine and all
    // four seats inactive.
    EXPECT_FALSE(s.Engine().GetNode().ActiveSelf());
    for (int k = 0; k < 4; ++k) EXPECT_FALSE(s.Seat(k)->GetNode().ActiveSelf());
}

TEST(DebugTaps, FiveTapsRaiseTheDebugEventOnceAndTenTwice) {
    BoardScene s{{false, false}};
    s.StartMatch({"A", "B"}, false);
    std::vector<bool> raised;
    auto sub = GameController::OnDebugModeStart.Subscribe([&](bool b) { raised.push_back(b); });
    for (int tap = 1; tap <= 10; ++tap) {
        s.game->OnTurnOnDebugMode();
        // After the fifth tap the count starts afresh, so taps 6 to 9 must add nothing and the
        // tenth raises the event again.
        if (tap >= 5 && tap <= 9) {
            EXPECT_EQ(raised.size(), 1u) << "after tap " << tap;
        }
    }
    // Checked before closing, because closing the screen raises the event once more, with false.
    EXPECT_EQ(raised, (std::vector<bool>{true, true}));
    MyExtension::Close(s.game);
    EXPECT_EQ(raised.back(), false);
}

TEST(ColourNames, IndicesAndNamesMapBothWays) {
    const char* names[4] = {"yellow", "blue", "red", "green"};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(Utility::GetColorName(i), names[i]);
        EXPECT_EQ(Utility::GetColorIndexFromName(names[i]), i);
    }
    // Numbers outside 0 to 3 give an empty name, and unknown names give -1. The lookup is
    // case-sensitive, so "Yellow" is unknown too.
    EXPECT_EQ(Utility::GetColorName(4), "");
    EXPECT_EQ(Utility::GetColorName(-1), "");
    EXPECT_EQ(Utility::GetColorIndexFromName("Yellow"), -1);
    EXPECT_EQ(Utility::GetColorIndexFromName("purple"), -1);
    // Each channel is written as two upper-case digits with a leading zero where needed, so 0x0A
    // gives 0A. The text gets a space on each side.
    EXPECT_EQ(Utility::GetColoredString(eng::Color(0x0A, 0xB0, 0xFF), "YELLOW"),
              "<color=#0AB0FF> YELLOW </color>");
}

}  // namespace
}  // namespace qirova::test
