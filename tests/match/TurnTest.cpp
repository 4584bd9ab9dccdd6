// The start countdown, the turn display of "OnTurnTimer", the roll request and the dice
// broadcasts.
#include "tests/match/MatchFixture.h"

namespace matchtest {
namespace {

using qirova::SERVER;

// Plays the server's side of a turn by sending countdowns, turn timers and dice events, and checks
// the seats, the sounds and the requests that go out. A turn timer makes a player current and may
// switch the die on, a tap on the die asks for a roll, and the dice events then run the animation
// and offer pawns to move. Four players and two prizes are seated first, because turns are matched
// to a seat by player id and the warning sound depends on a prize. Tests that need settings or a
// game type in place before the screen opens use the base fixture instead.
class Turns : public MatchTest {
protected:
    void SetUp() override {
        MatchTest::SetUp();
        Open();
        Seat(FourPlayers(0), Prizes({90, 10}));
    }
    eng::Animator* Highlight(LudoPlayer* seat) { return seat->parthighlight->highlightPartobj; }
    // The tests compare this with the state names in PartOfBoard, so they follow the animator's
    // state and not a colour or picture.
    std::string HighlightState(LudoPlayer* seat) { return Highlight(seat)->CurrentState(); }
    bool RingShown(LudoPlayer* seat) { return Shown(seat->RingNode()); }
    eng::Node* StartAnimation() { return &screen->gameStartAnim->GetNode(); }
    // Goes through the button as a player would, unlike a direct call to RollDice.
    void TapDie(LudoPlayer* seat) { seat->die->button->Click(); }
};

// ---- the start ----

TEST_F(Turns, TheCountdownShowsItsMessageAndAtTwoStartsTheAnimationAndTheSound) {
    qirova::testsupport::LogWatch log;
    Send("gameStartTimer", {{"timer", 5}, {"message", "Game starts in 5"}, {"boardId", kBoard}});
    EXPECT_TRUE(Shown(screen->waitingPanel));
    EXPECT_EQ(screen->txtWaitingText->GetText(), "Game starts in 5");
    // Above two the countdown only shows its message; the animation has to wait.
    EXPECT_FALSE(Shown(StartAnimation()));

    Send("gameStartTimer", {{"timer", 2}, {"message", "Get set"}, {"boardId", kBoard}});
    EXPECT_TRUE(Shown(StartAnimation()));
    EXPECT_TRUE(screen->gameStartAnim->IsPlaying());
    // The waiting panel gives way to the animation, even though this countdown has a message too.
    EXPECT_FALSE(Shown(screen->waitingPanel));
    EXPECT_EQ(audio.Plays("gameStart"), 1);
    EXPECT_TRUE(log.Contains("Sound => 1"));
}

TEST_F(Turns, EachCountdownMovesTheAnimationsStopToItsTimerAndAHalf) {
    Send("gameStartTimer", {{"timer", 2}, {"message", ""}, {"boardId", kBoard}});
    Run(1.0);
    Send("gameStartTimer", {{"timer", 1}, {"message", ""}, {"boardId", kBoard}});
    Run(1.0);
    // This arrives 2.0 s after the first countdown and puts the stop 0 + 1.5 s later. 1.4 s on,
    // the animation still shows, and 1.6 s on it is gone.
    Send("gameStartTimer", {{"timer", 0}, {"message", ""}, {"boardId", kBoard}});
    EXPECT_FALSE(Shown(screen->waitingPanel));
    Run(1.4);
    EXPECT_TRUE(Shown(StartAnimation()));  // the first stop, due 3.5 s after the start, was moved
    Run(0.2);
    EXPECT_FALSE(Shown(StartAnimation()));
}

TEST_F(Turns, GameStartedClearsTheWaitingTextStopsTheAnimationAndClosesTheWaitScreen) {
    eng::Node* wait = Ui().screenRoot->AddChild("WaitStandIn");
    struct StandIn : eng::Component {};
    Ui().WaitForGameScreen = reinterpret_cast<qirova::StartGameTimer*>(wait->AddComponent<StandIn>());
    // The countdown starts the animation, so that the event under test has something to stop.
    Send("gameStartTimer", {{"timer", 2}, {"message", "Get set"}, {"boardId", kBoard}});
    Send("GameStarted", {{"boardId", "B-OTHER"}});
    // An event for another board leaves both the animation and the wait screen as they were.
    EXPECT_TRUE(Shown(StartAnimation()));
    EXPECT_TRUE(wait->ActiveSelf());
    Send("GameStarted", ordered_json::object());  // no board id: always taken
    EXPECT_FALSE(Shown(StartAnimation()));
    EXPECT_EQ(screen->txtWaitingText->GetText(), "");
    EXPECT_FALSE(wait->ActiveSelf());
}

// ---- the turn display ----

TEST_F(Turns, TheTurnPlayersDieArrowAndRingComeOnAndTimerZeroSwitchesTheDieOff) {
    LudoPlayer* me = SeatAt(0);
    Send("OnTurnTimer", TurnTimer(kMe, 20));
    EXPECT_TRUE(me->die->button->interactable);
    EXPECT_TRUE(Shown(me->arrow));
    EXPECT_TRUE(RingShown(me));
    EXPECT_EQ(screen->currentPlayerId, kMe);
    // The same player and an unrolled die, so the zero is the only thing that can switch the
    // display off.
    Send("OnTurnTimer", TurnTimer(kMe, 0));  // not rolled, but the time is up
    EXPECT_FALSE(me->die->button->interactable);
    EXPECT_FALSE(Shown(me->arrow));
    EXPECT_FALSE(RingShown(me));
}

TEST_F(Turns, AnOpponentsTurnShowsItsArrowButNeverMakesItsDieTappable) {
    LudoPlayer* b = SeatAt(1);
    Send("OnTurnTimer", TurnTimer("B", 20));
    EXPECT_TRUE(Shown(b->arrow));
    EXPECT_FALSE(b->die->button->interactable);
    // Calling the method directly passes by the disabled button, so the refusal must come from the
    // seat itself.
    b->RollDice();
    EXPECT_EQ(Count("RollDice"), 0u);
}

TEST_F(Turns, TheQuarterLightsFromTheSecondBroadcastAndTheNextPlayerTurnsThePreviousOff) {
    LudoPlayer* me = SeatAt(0);
    Send("OnTurnTimer", TurnTimer(kMe, 20));
    // The first broadcast of a turn sets the die, arrow and ring but does not light the quarter
    // yet. The next one for the same player does.
    EXPECT_NE(HighlightState(me), qirova::PartOfBoard::kHighlightState);
    Send("OnTurnTimer", TurnTimer(kMe, 19));
    EXPECT_EQ(HighlightState(me), qirova::PartOfBoard::kHighlightState);

    Send("OnTurnTimer", TurnTimer("C", 30));
    // When the turn passes to C, the quarter, die, ring and arrow of the previous player all have
    // to go off, or two seats would seem to have the turn.
    EXPECT_EQ(HighlightState(me), qirova::PartOfBoard::kIdleState);
    EXPECT_FALSE(me->die->button->interactable);
    EXPECT_FALSE(RingShown(me));
    EXPECT_FALSE(Shown(me->arrow));
    EXPECT_TRUE(Shown(SeatAt(2)->arrow));
}

TEST_F(Turns, ABroadcastWithoutBoardIdIsTakenAndOneForAnotherBoardOrNobodyIsNot) {
    // The refused broadcasts come first, while no player is current, so an empty currentPlayerId
    // shows that they changed nothing.
    ordered_json other = TurnTimer(kMe, 20);
    other["boardId"] = "B-OTHER";
    Send("OnTurnTimer", other);
    EXPECT_EQ(screen->currentPlayerId, "");
    Send("OnTurnTimer", TurnTimer("Z", 20));  // no such seat
    EXPECT_EQ(screen->currentPlayerId, "");
    ordered_json none = TurnTimer(kMe, 20);
    none["boardId"] = "";
    Send("OnTurnTimer", none);
    EXPECT_EQ(screen->currentPlayerId, kMe);
    EXPECT_TRUE(SeatAt(0)->die->button->interactable);
}

TEST_F(Turns, AfterTheRollTheSignedInPlayersTokensAreKeptAndOtherSeatsLoseTheirPawnHighlight) {
    // B's token ids start at 11, so 11 and 12 are pawns 0 and 1. The second that follows gives the
    // offer time to appear, which the next check confirms.
    Send("rollDiceDetails", RollDetails("B", 6, {11, 12}));
    Run(1.0);
    ASSERT_TRUE(Shown(SeatAt(1)->pawns[0]->highlightAnim));
    // The last argument marks the die as rolled, and only then are the tokens in turnPlayerData
    // looked at here.
    ordered_json t = TurnTimer(kMe, 20, 30, true);
    t["turnPlayerData"] = {{"diceValue", 4}, {"tokens", Tokens(1, {0, 3, 9})}};
    Send("OnTurnTimer", t);
    EXPECT_FALSE(Shown(SeatAt(1)->pawns[0]->highlightAnim));
    EXPECT_EQ(screen->TurnTimerPlayerData().diceValue, 4);
    // The distances are kept in token order: 0, 3 and 9 belong to pawns 0, 1 and 2.
    EXPECT_EQ(SeatAt(0)->pawns[1]->currentDistance, 3);
    EXPECT_EQ(SeatAt(0)->pawns[2]->currentDistance, 9);
    EXPECT_FALSE(SeatAt(0)->die->button->interactable);  // rolled already
}

// ---- the turn ring ----

TEST_F(Turns, TheRingFillsWithTheTimeUsedAndTurnsRedUnderAThird) {
    LudoPlayer* me = SeatAt(0);
    Send("OnTurnTimer", TurnTimer(kMe, 12, 30));
    // The ring shows time used: 12 of 30 seconds left gives 1 - 12 / 30 = 0.6.
    EXPECT_NEAR(me->turnTimer->FillAmount(), 0.6f, 0.01f);
    EXPECT_EQ(me->turnTimer->GetColor(), me->whiteHighlightColor);
    // Between broadcasts the ring runs on its own clock. 12 - 2.5 = 9.5 s are left, below the 10 s
    // that make a third of 30, so it is red now.
    Run(2.5);
    EXPECT_NEAR(me->turnTimer->FillAmount(), 1 - 9.5f / 30, 0.02f);
    EXPECT_EQ(me->turnTimer->GetColor(), me->redHighlightColor);
    Send("OnTurnTimer", TurnTimer(kMe, 25, 30));  // the server's clock sets it right again
    EXPECT_EQ(me->turnTimer->GetColor(), me->whiteHighlightColor);
}

// Who has the turn, the seconds left out of 30, the only prize, and how often the warning should
// sound.
struct AttentionCase {
    const char* player;
    float timer;
    double prize;
    int plays;  // after two broadcasts
};

class Attention : public Turns, public ::testing::WithParamInterface<AttentionCase> {};

TEST_P(Attention, SoundsOnAPaidMatchForTheSignedInSeatWithASixthLeft) {
    // Seats the players again to replace the prizes from the set-up with the one under test.
    Seat(FourPlayers(0), Prizes({GetParam().prize}));
    Send("OnTurnTimer", TurnTimer(GetParam().player, GetParam().timer, 30));
    Send("OnTurnTimer", TurnTimer(GetParam().player, GetParam().timer, 30));
    EXPECT_EQ(audio.Plays("Attention"), GetParam().plays);
}

// A sixth of 30 is 5, so 5 and 4 sound and 6 does not. Two plays for two broadcasts show that the
// sound is repeated with each one. A prize of 0 or an opponent's turn keeps it silent.
INSTANTIATE_TEST_SUITE_P(Cases, Attention,
                         ::testing::Values(AttentionCase{kMe, 5, 50, 2}, AttentionCase{kMe, 4, 50, 2},
                                           AttentionCase{kMe, 6, 50, 0}, AttentionCase{kMe, 5, 0, 0},
                                           AttentionCase{"B", 5, 50, 0}));

TEST_F(Turns, ATurnWithoutALengthGivesAnEmptyRingAndNoWarning) {
    LudoPlayer* me = SeatAt(0);
    Send("OnTurnTimer", TurnTimer(kMe, 3, 0));
    // The set-up has prizes and it is the player's own turn with 3 s left, so the missing length
    // is what keeps the warning silent.
    Run(1.0);
    EXPECT_EQ(me->turnTimer->FillAmount(), 0.0f);
    EXPECT_EQ(audio.Plays("Attention"), 0);
    // Put straight into the formula, a length of -30 would give 1 - 3 / -30 = 1.1, more than a
    // full ring, and a length of 0 would divide by zero.
    Send("OnTurnTimer", TurnTimer(kMe, 3, -30));
    EXPECT_EQ(me->turnTimer->FillAmount(), 0.0f);
}

// ---- rolling ----

TEST_F(Turns, TwoTapsHalfASecondApartSendOneRollAndOneRelayedMessage) {
    std::vector<std::string> relayed;
    // Takes the place of the real relay and collects the keys, so that they can be compared with
    // the one sent to the server.
    screen->sendPhotonMessageRollDice = [&relayed](const std::string& key, const std::string& channel) {
        EXPECT_EQ(channel, "");
        relayed.push_back(key);
    };
    LudoPlayer* me = SeatAt(0);
    Send("OnTurnTimer", TurnTimer(kMe, 20));
    TapDie(me);
    EXPECT_FALSE(me->die->button->interactable);  // switched off at once
    EXPECT_FALSE(Shown(me->arrow));
    Run(0.5);
    Send("OnTurnTimer", TurnTimer(kMe, 19));  // not rolled yet: the die comes back
    ASSERT_TRUE(me->die->button->interactable);
    // The button is on again, so it is the short time since the first tap that holds this roll
    // back, both for the server and for the relay.
    TapDie(me);
    EXPECT_EQ(Count("RollDice"), 1u);
    EXPECT_EQ(relayed.size(), 1u);

    const auto* sent = Game().LastEmit("RollDice");
    ASSERT_NE(sent, nullptr);
    EXPECT_EQ(sent->arg["boardId"], kBoard);
    EXPECT_EQ(sent->arg["diceValue"], "");  // always there, empty when unused
    const std::string key = sent->arg["diceKey"];
    EXPECT_FALSE(key.empty());
    EXPECT_EQ(key.find_first_not_of("0123456789"), std::string::npos);
    // The server and the relay must get the same key, since the receiving side uses it to
    // recognise one roll that arrives by both ways.
    EXPECT_EQ(relayed[0], key);

    // 0.5 + 0.6 = 1.1 s after the first tap a roll is accepted again. The timer broadcast is
    // needed as well, because the last tap switched the die off.
    Run(0.6);
    Send("OnTurnTimer", TurnTimer(kMe, 18));
    TapDie(me);
    EXPECT_EQ(Count("RollDice"), 2u);
}

TEST_F(Turns, TheRelayIsSkippedWhileTheRootSocketIsDown) {
    int relayed = 0;
    screen->sendPhotonMessageRollDice = [&relayed](const std::string&, const std::string&) { ++relayed; };
    // Only the root socket is down. The roll itself goes out on the match socket, so it is still
    // counted.
    app->Root()->SetConnected(false);
    Send("OnTurnTimer", TurnTimer(kMe, 20));
    TapDie(SeatAt(0));
    EXPECT_EQ(Count("RollDice"), 1u);
    EXPECT_EQ(relayed, 0);
}

// The account flag, the server in use and the typed text, followed by whether the field shows and
// what value goes out with the roll.
struct CheatCase {
    bool flagged;
    SERVER server;
    std::string typed;
    bool fieldShown;
    std::string sent;
};

class ChosenDiceValue : public MatchTest, public ::testing::WithParamInterface<CheatCase> {};

TEST_P(ChosenDiceValue, IsSentOnlyForFlaggedAccountsOffProductionAndOnlyAsOneDigit) {
    // The flag and the server are set before Open, because they decide whether the field and its
    // button show.
    Ui().IscheatEnable = GetParam().flagged;
    Ui().server = GetParam().server;
    Open();
    Seat(FourPlayers(0));
    EXPECT_EQ(Shown(screen->txtCheating), GetParam().fieldShown);
    EXPECT_EQ(Shown(screen->CheatingButtonEnable), GetParam().fieldShown);
    screen->txtCheating->SetText(GetParam().typed);
    // Calls the change handler by hand, if there is one, so that code listening for typed text has
    // run before the roll.
    if (screen->txtCheating->onValueChanged)
        screen->txtCheating->onValueChanged(screen->txtCheating->GetText());
    Send("OnTurnTimer", TurnTimer(kMe, 20));
    SeatAt(0)->die->button->Click();
    const auto* sent = Game().LastEmit("RollDice");
    ASSERT_NE(sent, nullptr);
    EXPECT_EQ(sent->arg["diceValue"], GetParam().sent);
}

// 1 to 6 are the values of a die, so 7, 0 and 12 are sent as an empty value. In the last two rows
// the text is put into the hidden field and still must not go out.
INSTANTIATE_TEST_SUITE_P(Cases, ChosenDiceValue,
                         ::testing::Values(CheatCase{true, SERVER::Developer, "4", true, "4"},
                                           CheatCase{true, SERVER::Staging, "6", true, "6"},
                                           CheatCase{true, SERVER::Developer, "7", true, ""},
                                           CheatCase{true, SERVER::Developer, "0", true, ""},
                                           CheatCase{true, SERVER::Developer, "12", true, ""},
                                           CheatCase{true, SERVER::Production, "4", false, ""},
                                           CheatCase{false, SERVER::Developer, "4", false, ""}));

TEST_F(Turns, TheDiceValueButtonTogglesTheFieldAndHidingItClearsIt) {
    Ui().IscheatEnable = true;
    // The set-up opened the screen before the flag was set. Hiding it and opening it again for
    // another board applies the flag.
    screen->GetNode().SetActive(false);
    Open("normal", "B-2");
    eng::Node& field = screen->txtCheating->GetNode();
    ASSERT_TRUE(field.ActiveSelf());
    screen->txtCheating->SetText("3");
    screen->CheatingButtonEnable->Click();
    EXPECT_FALSE(field.ActiveSelf());
    // Clearing the text on hiding keeps a value that can no longer be seen from going out with a
    // later roll.
    EXPECT_EQ(screen->txtCheating->GetText(), "");
    screen->CheatingButtonEnable->Click();
    EXPECT_TRUE(field.ActiveSelf());
}

TEST_F(Turns, RollingStartsOnceForAKeyFromEitherTheServerOrTheRelay) {
    // The sound is counted as a difference, so plays from before this roll do not matter.
    const int before = audio.Plays("DiceMovement");
    Send("rollingDice", Journey("B", "1700000000"));
    EXPECT_TRUE(SeatAt(1)->die->isDiceRolling);
    // Same player and same key as the server's event, so this is the same roll and must not start
    // the die or its sound a second time.
    screen->PhotonRollDiceEvent("B", "1700000000");
    EXPECT_EQ(audio.Plays("DiceMovement"), before + 1);
    // the relay is heard only while the match socket is open
    Run(2.0);
    Game().SetConnected(false);
    // A new key and another player, so only the closed socket can be the reason that nothing
    // starts.
    screen->PhotonRollDiceEvent("C", "1700000001");
    EXPECT_FALSE(SeatAt(2)->die->isDiceRolling);
}

TEST_F(Turns, ARollWhoseValueIsNotKnownYetEndsOnThePlainFace) {
    LudoPlayer* b = SeatAt(1);
    // Leaves a 3 from an earlier result with no pawns to offer. The new roll must not end on that
    // old face.
    Send("rollDiceDetails", RollDetails("B", 3, {}));
    Run(1.0);
    Send("rollingDice", Journey("B", "1700000002"));
    Run(1.5);
    EXPECT_FALSE(b->die->isDiceRolling);
    EXPECT_EQ(b->die->diceValueImage->GetSprite(), b->die->DefaultSprite);
}

TEST_F(Turns, TheResultShowsTheFaceOffersTheListedPawnsAfterHalfASecondAndLightsTheQuarter) {
    LudoPlayer* b = SeatAt(1);
    Send("rollingDice", Journey("B", "1700000003"));
    qirova::testsupport::LogWatch log;
    // B's ids 12 and 14 are pawns 1 and 3. 99 belongs to no pawn: it is logged and passed over,
    // and the id after it is still offered.
    Send("rollDiceDetails", RollDetails("B", 5, {12, 99, 14}));
    EXPECT_TRUE(log.Contains("no pawn 99"));
    EXPECT_EQ(b->steps, 5);
    EXPECT_EQ(HighlightState(b), qirova::PartOfBoard::kIdleState);
    // The quarter is idle right after the result and lit 0.45 s later.
    Run(0.45);
    EXPECT_EQ(HighlightState(b), qirova::PartOfBoard::kHighlightState);  // the second run of the result
    // the second run offers the pawns again, half a second after it
    EXPECT_FALSE(b->pawns[1]->button->interactable);
    Run(0.5);
    // the opponent's pawns are offered on this device too
    EXPECT_TRUE(b->pawns[1]->button->interactable);
    EXPECT_TRUE(b->pawns[3]->button->interactable);
    EXPECT_FALSE(b->pawns[0]->button->interactable);
    Run(1.0);
    EXPECT_EQ(b->die->diceValueImage->GetSprite(), Ui().LocalGameScreen->GetDiceValue(5));
    // but tapping them asks for nothing
    b->pawns[1]->button->Click();
    EXPECT_EQ(Count("PlayerAction"), 0u);
}

TEST_F(Turns, TappingAnOfferedPawnOfTheSignedInPlayerAsksToMoveIt) {
    Send("rollDiceDetails", RollDetails(kMe, 6, {2}));
    Run(1.0);
    // The listed id 2 is the second pawn, index 1. The request further down must carry the id and
    // not the index.
    PawnControl* pawn = SeatAt(0)->pawns[1];
    ASSERT_TRUE(pawn->button->interactable);
    pawn->button->Click();
    const auto* sent = Game().LastEmit("PlayerAction");
    ASSERT_NE(sent, nullptr);
    EXPECT_EQ(sent->arg["playerId"], kMe);
    EXPECT_EQ(sent->arg["tokenId"], 2);
    EXPECT_EQ(sent->arg["boardId"], kBoard);
}

TEST_F(Turns, ADieValueOffTheDieIsIgnored) {
    Send("rollDiceDetails", RollDetails(kMe, 9, {1}));
    // One second is enough for a valid result to offer its pawns, as in the test above, so a
    // disabled button means the value was refused.
    Run(1.0);
    EXPECT_FALSE(SeatAt(0)->pawns[0]->button->interactable);
    EXPECT_EQ(SeatAt(0)->steps, 0);
}

// ---- play with computer ----

TEST_F(MatchTest, AgainstTheComputerTheRingInfoProfileAndChatStayHidden) {
    // The game type is passed when the screen opens, which is why this test does not build on
    // Turns.
    Open("computer");
    Seat(FourPlayers(0));
    LudoPlayer* me = SeatAt(0);
    EXPECT_FALSE(Shown(screen->ChatButton));
    for (int k = 0; k < 4; ++k) {
        EXPECT_FALSE(Shown(SeatAt(k)->IButton)) << k;
        EXPECT_FALSE(Shown(SeatAt(k)->Profile)) << k;
    }
    Send("OnTurnTimer", TurnTimer(kMe, 20));
    EXPECT_FALSE(Shown(me->RingNode()));
    EXPECT_TRUE(me->die->button->interactable);
    Send("OnTurnTimer", TurnTimer(kMe, 0));  // the computer match has no clock: the die stays on
    EXPECT_TRUE(me->die->button->interactable);
    // The clock does not switch the die off in this mode, but the rolled mark does.
    Send("OnTurnTimer", TurnTimer(kMe, 10, 30, true));
    EXPECT_FALSE(me->die->button->interactable);
}

TEST_F(MatchTest, OnATableTheInfoProfileAndChatButtonsShow) {
    // The same buttons under the other game type, so that hiding them everywhere would not pass.
    Open("normal");
    Seat(FourPlayers(0));
    EXPECT_TRUE(Shown(screen->ChatButton));
    EXPECT_TRUE(Shown(SeatAt(1)->IButton));
    EXPECT_TRUE(Shown(SeatAt(1)->Profile));
}

}  // namespace
}  // namespace matchtest
