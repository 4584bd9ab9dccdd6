// The screens driven by taps on their real controls, through the scene's hit-testing.
#include <gtest/gtest.h>

#include "BoardTestSupport.h"
#include "engine/Image.h"
#include "engine/InputField.h"
#include "engine/Toggle.h"

namespace qirova::test {
namespace {

// Plays through the match and setup screens by tapping nodes, so a control counts as working only
// if hit-testing reaches it. Each test taps, advances the clock where an animation or roll must
// end first, and then reads the state of the game or panel. Names and the forced die value are
// typed straight into their fields, and everything else goes through TapNode.
TEST(TapThrough, TheDieAndAnOfferedPawnAnswerTaps) {
    BoardScene s{{false, false}};
    s.StartMatch({"Y", "B", "R", "G"});
    s.ForceRolls({6});
    PlayerData* seat = s.Seat(0);
    // a pawn that is not offered takes no tap
    ASSERT_TRUE(s.scene.TapNode(&seat->pawns[2]->GetNode()));
    EXPECT_EQ(seat->pawns[2]->PathIndex(), 0);
    ASSERT_TRUE(s.scene.TapNode(&seat->die->GetNode()));
    // Gives the roll time to end; the pawns are offered after that.
    s.scene.Advance(0.3);
    ASSERT_TRUE(BoardScene::Offered(seat->pawns[2]));
    ASSERT_TRUE(s.scene.TapNode(&seat->pawns[2]->GetNode()));
    s.Settle();
    EXPECT_EQ(seat->pawns[2]->PathIndex(), 1);
    // another seat's die does not roll out of turn
    ASSERT_TRUE(s.scene.TapNode(&s.Seat(1)->die->GetNode()));
    s.scene.Advance(0.3);
    EXPECT_EQ(s.Engine().CurrentPlayer(), seat);
}

TEST(TapThrough, FiveTapsOnTheTitleOpenTheDiceDebugPanel) {
    BoardScene s{{false, false}};
    s.StartMatch({"Y", "B"});
    eng::Node* title = s.game->GetNode().Find("TitleBar/Title");
    ASSERT_NE(title, nullptr);
    for (int i = 0; i < 4; ++i) s.scene.TapNode(title);
    // The panel must stay hidden at four taps, which shows that the fifth is the one that opens
    // it.
    EXPECT_FALSE(s.Seat(0)->die->debugParent->ActiveSelf());
    s.scene.TapNode(title);
    ASSERT_TRUE(s.Seat(0)->die->debugParent->ActiveSelf());
    // the forced value goes through the panel's own controls
    s.scene.TapNode(&s.Seat(0)->die->debugMode->GetNode());
    EXPECT_TRUE(s.Seat(0)->die->debugMode->IsOn());
    // The typed number decides the roll while the debugMode toggle is on, so no roll is forced
    // through the scene here.
    s.Seat(0)->die->diceNumber->SetText("6");
    std::vector<int> rolled;
    auto sub = DiceController::OnResult.Subscribe([&](int v) { rolled.push_back(v); });
    s.scene.TapNode(&s.Seat(0)->die->GetNode());
    s.scene.Advance(0.3);
    EXPECT_EQ(rolled, (std::vector<int>{6}));
}

TEST(TapThrough, TheSetupPanelPicksColoursAndStartsTheMatch) {
    // This scene is built with the message panel, which the first tap on Start needs.
    BoardScene s;
    MyExtension::Open(s.panel);
    eng::Node& panel = s.panel->GetNode();
    s.scene.TapNode(panel.Find("Card/Count4"));
    EXPECT_EQ(s.panel->numbersOfPlayer, 4);
    s.scene.TapNode(&s.panel->goPlayerDetails[1].colorButton->GetNode());
    ASSERT_TRUE(s.panel->selector->ActiveSelf());
    s.scene.Advance(0.3);  // the popup pops in
    s.scene.TapNode(s.panel->selector->Find("Card/Swatch3"));
    EXPECT_FALSE(s.panel->selector->ActiveSelf());
    // Row 1 took colour 3 and row 3 got colour 1 in exchange.
    EXPECT_EQ(s.panel->selectedColors, (std::vector<int>{0, 3, 2, 1}));
    s.scene.TapNode(panel.Find("Card/StartButton"));
    // The names are still blank, so Start shows the message and leaves the panel open.
    EXPECT_TRUE(s.messages->IsShown());
    EXPECT_TRUE(panel.ActiveSelf());
    const char* names[4] = {"Ann", "Bob", "Cy", "Di"};
    for (int k = 0; k < 4; ++k) s.panel->goPlayerDetails[k].playerNameInput->SetText(names[k]);
    // Taps go through hit-testing, so the message is hidden before Start is tapped again.
    s.messages->Hide();
    s.scene.TapNode(panel.Find("Card/StartButton"));
    EXPECT_FALSE(panel.ActiveSelf());
    ASSERT_TRUE(s.game->GetNode().ActiveSelf());
    // Seats follow the order of the rows: row 3 sits at seat 3 although it now has colour 1.
    EXPECT_EQ(s.Seat(3)->GetPlayerName(), "Di");
}

TEST(TapThrough, TheCloseButtonLeavesThePanel) {
    BoardScene s{{false, false}};
    MyExtension::Open(s.panel);
    // Moves the count away from its default, so the 2 found at the end can come only from a fresh
    // opening.
    s.panel->SetPlayerCount(3);
    ASSERT_TRUE(s.scene.TapNode(s.panel->GetNode().Find("TitleBar/CloseButton")));
    // with no home screen the registry opens the setup panel again, afresh
    EXPECT_TRUE(s.panel->GetNode().ActiveSelf());
    EXPECT_EQ(s.panel->numbersOfPlayer, 2);
}

}  // namespace
}  // namespace qirova::test
