// The in-match notices: skipped turns and the missed-turn popup, the kept turn, departures,
// finishing ranks, pawns reaching home and the display reset.
#include "tests/match/MatchFixture.h"

namespace matchtest {
namespace {

// Sends server events to an opened match screen with four seated players, then checks what that
// screen shows, plays or sends back. The set-up puts the signed-in player in slot 0, so B, C and D
// are slots 1 to 3, and the helpers read a seat's popup or supply the server's answer to a
// request. Effects that come later are tested by running the clock to just before and just after
// the moment they are due. Departures need whole frames instead, because the seat is cleared after
// the event has been handled.
class Notices : public MatchTest {
protected:
    void SetUp() override {
        MatchTest::SetUp();
        Open();
        Seat(FourPlayers(0));
    }
    qirova::skipStepScreen* Popup(int k) { return SeatAt(k)->skipStepPopup; }
    // Compares sprite pointers, so false means only "not the red sprite". The result has one entry
    // per mark, in the popup's own order.
    std::vector<bool> Marks(int k) {  // true for a red mark
        std::vector<bool> out;
        for (eng::Image* mark : Popup(k)->SkipSteps) out.push_back(mark->GetSprite() == Popup(k)->red);
        return out;
    }
    // The answer is passed on as JSON text holding an array with the envelope as its single
    // element. Tests assert the result, so an answer that was not accepted stops them before they
    // look at the popup.
    bool Answer(const std::string& event, const ordered_json& envelope) {
        return Game().Answer(event, "[" + envelope.dump() + "]");
    }
};

// ---- skipped turns ----

TEST_F(Notices, AnOpponentsSkipShowsNothingHere) {
    Send("skipMove", Journey("B"));
    EXPECT_EQ(audio.Plays("skipStepSound"), 0);
    // No request goes out for an opponent, so no later answer could open a popup either.
    EXPECT_EQ(Count("GetPlayerDefaultTurnCount"), 0u);
    for (int k = 0; k < 4; ++k) EXPECT_FALSE(Shown(Popup(k)));
}

TEST_F(Notices, TheSignedInPlayersSkipSoundsAndOpensTheirPopupWithTheServersCount) {
    Send("skipMove", Journey(kMe));
    EXPECT_EQ(audio.Plays("skipStepSound"), 1);
    const auto* asked = Game().LastEmit("GetPlayerDefaultTurnCount");
    ASSERT_NE(asked, nullptr);
    EXPECT_EQ(asked->arg["playerId"], kMe);
    EXPECT_EQ(asked->arg["boardId"], kBoard);
    // The event alone does not open the popup. It waits for the answer, because the number of red
    // marks comes from there.
    EXPECT_FALSE(Shown(Popup(0)));
    ASSERT_TRUE(Answer("GetPlayerDefaultTurnCount", Envelope("success", {{"turnCount", 2}})));
    EXPECT_TRUE(Shown(Popup(0)));
    EXPECT_EQ(Marks(0), (std::vector<bool>{true, true, false, false, false}));
}

TEST_F(Notices, ThePopupClosesFourSecondsAfterOpeningAndItsMarksTurnGreen) {
    SeatAt(0)->checkIbuttonTap();
    ASSERT_TRUE(Answer("GetPlayerDefaultTurnCount", Envelope("success", {{"turnCount", 2}})));
    // 3.9 s is just short of the four seconds and 3.9 + 0.2 = 4.1 s is just past them, so a change
    // of the delay by a few tenths fails on one side or the other.
    Run(3.9);
    EXPECT_TRUE(Shown(Popup(0)));
    Run(0.2);
    EXPECT_FALSE(Shown(Popup(0)));
    EXPECT_EQ(Marks(0), std::vector<bool>(5, false));
}

// A count as the server might send it, and how many of the five marks it should turn red.
struct StepsCase {
    int count;
    int red;
};

class SetSteps : public Notices, public ::testing::WithParamInterface<StepsCase> {};

TEST_P(SetSteps, ColoursThatManyMarksRed) {
    Popup(1)->SetSteps(GetParam().count);
    std::vector<bool> want(5, false);
    // Red fills from the front: a count of 2 gives red, red, then three that are not.
    for (int i = 0; i < GetParam().red; ++i) want[size_t(i)] = true;
    EXPECT_EQ(Marks(1), want);
}

// The last two rows hold the count to the marks there are: 9 colours all five, and -3 colours
// none.
INSTANTIATE_TEST_SUITE_P(Counts, SetSteps,
                         ::testing::Values(StepsCase{0, 0}, StepsCase{2, 2}, StepsCase{5, 5}, StepsCase{9, 5},
                                           StepsCase{-3, 0}));

TEST_F(Notices, AnyInfoButtonClosesTheOtherPopupsAndAsksForItsSeat) {
    SeatAt(0)->IButton->Click();
    ASSERT_TRUE(Answer("GetPlayerDefaultTurnCount", Envelope("success", {{"turnCount", 1}})));
    ASSERT_TRUE(Shown(Popup(0)));
    SeatAt(2)->IButton->Click();
    // The first popup is closed by the tap itself, before the answer for the new seat has come.
    EXPECT_FALSE(Shown(Popup(0)));
    EXPECT_EQ(Game().LastEmit("GetPlayerDefaultTurnCount")->arg["playerId"], "C");
    ASSERT_TRUE(Answer("GetPlayerDefaultTurnCount", Envelope("success", {{"turnCount", 3}})));
    EXPECT_TRUE(Shown(Popup(2)));
    EXPECT_EQ(Marks(2), (std::vector<bool>{true, true, true, false, false}));
}

TEST_F(Notices, ARefusedCountShowsTheServersMessageAndKeepsThePopupClosed) {
    SeatAt(1)->checkIbuttonTap();
    ASSERT_TRUE(Answer("GetPlayerDefaultTurnCount", Envelope("fail", {}, "No such player")));
    EXPECT_FALSE(Shown(Popup(1)));
    EXPECT_TRUE(Panel().IsShown());
    EXPECT_EQ(PanelText(), "No such player");
}

// ---- the kept turn ----

TEST_F(Notices, KeepingTheTurnVibratesOnlyTheSignedInPlayerAndOnlyAfterEightTenths) {
    Send("KeepCurrentPlayer", Journey("B"));
    // One second is longer than the delay of 0.8 s, so the silence is due to the player being B
    // and not to looking too early.
    Run(1.0);
    EXPECT_EQ(vibrator.count, 0);
    Send("KeepCurrentPlayer", Journey(kMe));
    Run(0.7);
    EXPECT_EQ(vibrator.count, 0);
    // 0.7 + 0.15 = 0.85 s, just past the delay.
    Run(0.15);
    EXPECT_EQ(vibrator.count, 1);
}

// ---- departures ----

struct DepartureCase {
    int slot;
    float turn;  // the departure picture's own rotation on the quarter
};

class Departure : public Notices, public ::testing::WithParamInterface<DepartureCase> {};

TEST_P(Departure, AnOpponentsSeatGoesOnTheNextFrameAndItsQuarterKeepsTheTurnedPicture) {
    LudoPlayer* seat = SeatAt(GetParam().slot);
    // The id is copied and the quarter's pointer taken before the event, because clearing the seat
    // empties PlayerId while the checks on the quarter still have to follow.
    const std::string id = seat->PlayerId;
    PartOfBoard* quarter = seat->parthighlight;
    Send("PlayerLeft", {{"playerId", id}, {"boardId", kBoard}});
    // Right after the event the seat is still active with its departure picture on, while its
    // pawns are hidden at once. Only the frames that follow take the seat away.
    EXPECT_TRUE(seat->GetNode().ActiveSelf());
    EXPECT_TRUE(Shown(seat->PlayerLeftImg));
    for (PawnControl* pawn : seat->pawns) EXPECT_FALSE(pawn->GetNode().ActiveSelf());
    Frame();
    Frame();
    EXPECT_FALSE(seat->GetNode().ActiveSelf());
    // Both copies of the id are emptied, the seat's own and the one in playerInfo.
    EXPECT_EQ(seat->PlayerId, "");
    EXPECT_EQ(seat->playerInfo.id, "");
    EXPECT_TRUE(Shown(quarter->PlayerLeftImage));
    EXPECT_FLOAT_EQ(quarter->PlayerLeftImage->GetNode().localRotation.z, GetParam().turn);
    // An opponent leaving does not end the match here: the screen stays and no LeaveRoom is sent.
    EXPECT_TRUE(ScreenShown());
    EXPECT_EQ(Count("LeaveRoom"), 0u);
}

// Slot 0 has no row, since the departure of the signed-in player takes the other path, tested
// next.
INSTANTIATE_TEST_SUITE_P(Positions, Departure,
                         ::testing::Values(DepartureCase{1, 0}, DepartureCase{2, 90}, DepartureCase{3, 180}));

TEST_F(Notices, TheSignedInPlayersDepartureLeavesTheMatchAndGoesHome) {
    Send("PlayerLeft", {{"playerId", kMe}});
    // The join is dropped as soon as the event arrives, while the LeaveRoom request is looked for
    // only after the frames have run.
    EXPECT_FALSE(screen->HasJoinedRoom());
    Frame();
    Frame();
    ASSERT_EQ(Count("LeaveRoom"), 1u);
    EXPECT_FALSE(Shown(SeatAt(0)->parthighlight->PlayerLeftImage));
    ASSERT_TRUE(Game().Answer("LeaveRoom", "[" + Envelope("fail", {}, "Already gone").dump() + "]"));
    // removed by the server: gone whatever the answer says
    EXPECT_FALSE(ScreenShown());
    EXPECT_TRUE(Ui().IsSlotShown(Ui().homeScreen));
}

TEST_F(Notices, ADepartureFromAnotherBoardOrOfSomeoneWithoutASeatChangesNothing) {
    Send("PlayerLeft", {{"playerId", "B"}, {"boardId", "B-OTHER"}});
    Send("PlayerLeft", {{"playerId", "Z"}});
    // An event with no player id at all must not be matched to a seat either.
    Send("PlayerLeft", {{"boardId", kBoard}});
    Frame();
    Frame();
    for (int k = 0; k < 4; ++k) EXPECT_TRUE(SeatAt(k)->GetNode().ActiveSelf()) << k;
}

// ---- ranks, home, reset ----

struct RankCase {
    int slot;
    int rank;
    eng::Vec2 place;
};

class RankBadge : public Notices, public ::testing::WithParamInterface<RankCase> {};

TEST_P(RankBadge, IsPlacedByItsQuartersPosition) {
    LudoPlayer* seat = SeatAt(GetParam().slot);
    // Here "winners" is a single object with a player id and a rank, not an array.
    Send("PlayerGameWin",
         {{"winners", {{"playerId", seat->PlayerId}, {"rank", GetParam().rank}}}, {"boardId", kBoard}});
    ASSERT_TRUE(Shown(seat->WinnerRankPosition));
    // Ranks count from 1 and the sprites from 0, so rank 3 takes winnerPosition[2].
    EXPECT_EQ(seat->WinnerRankPosition->GetSprite(), screen->winnerPosition[size_t(GetParam().rank - 1)]);
    EXPECT_EQ(seat->WinnerRankPosition->GetNode().anchoredPosition.x, GetParam().place.x);
    EXPECT_EQ(seat->WinnerRankPosition->GetNode().anchoredPosition.y, GetParam().place.y);
}

// Slots 0 and 3 have their badge at y = 429 and slots 1 and 2 at y = -420. The rows pair the ranks
// with the slots out of step, so a mix-up of the two shows.
INSTANTIATE_TEST_SUITE_P(Positions, RankBadge,
                         ::testing::Values(RankCase{3, 1, {2, 429}}, RankCase{0, 2, {7, 429}},
                                           RankCase{1, 3, {7, -420}}, RankCase{2, 4, {2, -420}}));

TEST_F(Notices, ARankWithoutABadgeIsIgnored) {
    // 0 and 5 lie just outside the ranks 1 to 4. Used as an index less one, 0 and -1 would fall
    // before the first sprite.
    for (int rank : {0, 5, -1})
        Send("PlayerGameWin", {{"winners", {{"playerId", "B"}, {"rank", rank}}}, {"boardId", kBoard}});
    EXPECT_FALSE(Shown(SeatAt(1)->WinnerRankPosition));
}

TEST_F(Notices, APawnHomePlaysTheChimeAndShowsTheStarsForAMoment) {
    LudoPlayer* c = SeatAt(2);
    Send("EndOfJourney", Journey("C"));
    EXPECT_EQ(audio.Plays("InHome"), 1);
    EXPECT_TRUE(Shown(c->starAnimation));
    Run(1.1);
    EXPECT_TRUE(Shown(c->starAnimation));
    // The stars go between 1.1 and 1.3 s after the event.
    Run(0.2);
    EXPECT_FALSE(Shown(c->starAnimation));
}

TEST_F(Notices, ResetGameHidesBadgesAndMarksAndPutsThePawnsBackButKeepsThePlayers) {
    ordered_json entries = FourPlayers(0);
    // One of B's pawns starts on the path at distance 4, so the reset has a pawn to bring back.
    entries[1]["tokens"] = Tokens(11, {4, 0, 0, 0});
    Seat(entries);
    LudoPlayer* b = SeatAt(1);
    Send("PlayerGameWin", {{"winners", {{"playerId", "B"}, {"rank", 1}}}, {"boardId", kBoard}});
    // The picture is switched on by hand, because a real departure would also clear the seat and B
    // could not be checked afterwards.
    b->PlayerLeftImg->SetActive(true);
    Send("ResetGame", ordered_json::object());
    EXPECT_FALSE(Shown(b->WinnerRankPosition));
    EXPECT_FALSE(b->PlayerLeftImg->ActiveSelf());
    EXPECT_EQ(b->PlayerId, "B");
    EXPECT_TRUE(b->GetNode().ActiveSelf());
    // After the reset the pawns hang under their quarter again, whereas seating puts them under
    // the screen's pawnsContainer.
    for (PawnControl* pawn : b->pawns) EXPECT_EQ(pawn->GetNode().Parent(), b->parthighlight->pawnsParent);
}

}  // namespace
}  // namespace matchtest
