// Seating on "playerInfoList": the rotation that puts the signed-in player in slot 0, the quarters
// turned to their seats, pawns placed from the tokens, the labels and prizes, and lists that do not
// fit the board.
#include "tests/match/MatchFixture.h"

namespace matchtest {
namespace {

// Sends player lists to an opened match screen and compares the slots, quarters, pawns and labels
// that result. The order of a list is the server's seating: it is turned so that the signed-in
// player comes first, and the quarter of a player's colour is turned to the slot that player gets.
// The distances in the tokens then decide whether a pawn stands on the path or in its yard. Some
// tests send a second list, since the screen keeps the seat it has learned and refreshes the
// players already shown.
class Seating : public MatchTest {
protected:
    void SetUp() override {
        MatchTest::SetUp();
        Open();
    }
    // The ids in slot order, which is the order after the turn and not the order of the list.
    std::vector<std::string> SeatIds() {
        std::vector<std::string> out;
        for (LudoPlayer* seat : screen->GamePlayers) out.push_back(seat->PlayerId);
        return out;
    }
};

// ---- rotation ----

struct RotationCase {
    // The server seat given to the signed-in player. With seat 1 the list reads A, ME, C, D, and
    // turned by one it becomes ME, C, D, A.
    int ownSeat;
    std::vector<std::string> order;  // player ids by slot
};

class Rotation : public Seating, public ::testing::WithParamInterface<RotationCase> {};

TEST_P(Rotation, TheSignedInPlayerSitsInSlotZeroAndItsQuarterTurnsToPositionZero) {
    Seat(FourPlayers(GetParam().ownSeat));
    EXPECT_EQ(SeatIds(), GetParam().order);
    EXPECT_TRUE(screen->HasJoinedRoom());
    EXPECT_EQ(screen->playerCount, 4);
    EXPECT_EQ(screen->ownPlayerSeatIndex, GetParam().ownSeat);
    // server seat s plays colour s: the quarter of each slot's player stands at that slot
    for (int k = 0; k < 4; ++k) {
        // Going from slot to colour adds the own seat and wraps at four: with own seat 3, slot 2
        // has colour 5 % 4 = 1, which is player B.
        const int colour = (GetParam().ownSeat + k) % 4;
        EXPECT_EQ(Quarter(colour)->Position(), k) << "colour " << colour;
        // The seat must also point at that same quarter, because highlights and departure pictures
        // are reached through the seat.
        EXPECT_EQ(SeatAt(k)->parthighlight, Quarter(colour));
        EXPECT_TRUE(SeatAt(k)->GetNode().ActiveSelf());
    }
    EXPECT_EQ(SeatAt(0)->txtPlayerName->GetText(), "Player ME");
}

INSTANTIATE_TEST_SUITE_P(OwnSeat, Rotation,
                         ::testing::Values(RotationCase{0, {"ME", "B", "C", "D"}},
                                           RotationCase{1, {"ME", "C", "D", "A"}},
                                           RotationCase{2, {"ME", "D", "A", "B"}},
                                           RotationCase{3, {"ME", "A", "B", "C"}}));

TEST_F(Seating, AListWithoutTheSignedInPlayerTurnsByTheSeatRememberedAndKeepsTheJoin) {
    Seat(FourPlayers(2));
    ASSERT_TRUE(screen->HasJoinedRoom());
    Seat(FourPlayers(-1));  // A, B, C, D: the signed-in player is no longer listed
    // Seat 2 is remembered from the first list, so A, B, C, D is turned by two and starts with C.
    EXPECT_EQ(SeatIds(), (std::vector<std::string>{"C", "D", "A", "B"}));
    EXPECT_EQ(screen->ownPlayerSeatIndex, 2);
    EXPECT_TRUE(screen->HasJoinedRoom());
}

TEST_F(Seating, WithoutAnyListNamingThePlayerTheOrderStaysAsSent) {
    // No earlier list has given a seat to remember, so there is nothing to turn by. The join is
    // not marked either, as the player was never found.
    Seat(FourPlayers(-1));
    EXPECT_EQ(SeatIds(), (std::vector<std::string>{"A", "B", "C", "D"}));
    EXPECT_FALSE(screen->HasJoinedRoom());
}

TEST_F(Seating, AnEmptySeatHidesItsSlotButStillTurnsItsQuarter) {
    ordered_json entries = FourPlayers(0);
    // Colours 1 and 2 are swapped between seats 1 and 2, so the test can tell a quarter picked by
    // colour from one picked by seat number.
    entries[1] = Entry("", 1, 2, ordered_json::array());  // a free server seat playing red
    entries[2] = Entry("C", 2, 1, Tokens(21));
    Seat(entries);
    EXPECT_FALSE(SeatAt(1)->GetNode().ActiveSelf());
    EXPECT_EQ(Quarter(2)->Position(), 1);
    // The free seat is not counted, though it keeps its place in the rotation: C is still in slot
    // 2.
    EXPECT_EQ(screen->playerCount, 3);
    EXPECT_TRUE(SeatAt(2)->GetNode().ActiveSelf());
    // the free seat is never found by its empty id
    EXPECT_EQ(screen->GetPlayerFromID(""), nullptr);
}

TEST_F(Seating, PawnsArePlacedFromTheirDistances) {
    ordered_json entries = FourPlayers(0);
    // Token ids run from 1 and the distances are given in pawn order. The list mixes the first
    // square, the yard, a negative distance and a square further on.
    entries[0]["tokens"] = Tokens(1, {1, 0, -3, 9});
    Seat(entries);
    LudoPlayer* me = SeatAt(0);
    ASSERT_EQ(me->pawns.size(), 4u);
    EXPECT_TRUE(Near(me->pawns[0]->GetNode().WorldPosition(), SquareAt(me, 1)));  // distance 1: path[0]
    EXPECT_EQ(me->pawns[0]->lastPathElement, me->path[0]);
    EXPECT_TRUE(Near(me->pawns[3]->GetNode().WorldPosition(), SquareAt(me, 9)));
    for (int i : {1, 2}) {  // 0 and below: the yard
        EXPECT_TRUE(Near(me->pawns[size_t(i)]->GetNode().WorldPosition(),
                         me->pawnsInitPos[size_t(i)]->WorldPosition()))
            << "pawn " << i;
        // A pawn in the yard has no path element, which is how it differs from one on the first
        // square, whose element is path[0].
        EXPECT_EQ(me->pawns[size_t(i)]->lastPathElement, nullptr);
        EXPECT_EQ(me->pawns[size_t(i)]->GetNode().Parent(), screen->pawnsContainer);
    }
    // The index counts from 1, so the third pawn has 3.
    EXPECT_EQ(me->pawns[2]->Index(), 3);
    // This looks at the parents as well, so a pawn moved under a hidden node would fail even if it
    // were switched on itself.
    for (PawnControl* pawn : me->pawns) EXPECT_TRUE(pawn->GetNode().ActiveInHierarchy());
}

TEST_F(Seating, ASecondListRefreshesTheShownSeatsWithoutLoadingTheirPicturesAgain) {
    ordered_json first = FourPlayers(0);
    first[0]["tokens"] = Tokens(1, {5, 0, 0, 0});
    Seat(first);
    LudoPlayer* me = SeatAt(0);
    // Taken while pawn 0 stands at distance 5, so that its return can be measured against the yard
    // spot.
    const eng::Vec2 yard0 = me->pawnsInitPos[0]->WorldPosition();
    auto marker = std::make_shared<eng::Sprite>();
    // A sprite of the test's own marks the picture. If the second list loaded the picture again
    // the marker would be gone, and that list even names another avatar to provoke it.
    me->playerProfilePicture->SetSprite(marker);

    ordered_json second = FourPlayers(0);
    second[0]["username"] = "Renamed";
    second[0]["avatar"] = 3;
    // Pawn 0 goes back from the path to the yard while pawn 1 leaves it, so one list covers both
    // directions.
    second[0]["tokens"] = Tokens(1, {0, 7, 0, 0});
    ordered_json list = List(second, Prizes({80, 20}));
    list["gamePlayercounts"] = "2 Players";
    Send("playerInfoList", list);

    EXPECT_EQ(me->txtPlayerName->GetText(), "Renamed");
    EXPECT_EQ(me->playerProfilePicture->GetSprite(), marker);
    EXPECT_EQ(screen->txtGameType->GetText(), "2 Players");
    EXPECT_EQ(screen->txtRunnerUp->GetText(), "20");
    // pawn 0 went back to its yard spot, not to where it stood when the first list came: its
    // remembered yard place was not taken again
    EXPECT_TRUE(Near(me->pawns[0]->GetNode().WorldPosition(), yard0));
    EXPECT_TRUE(Near(me->pawns[1]->GetNode().WorldPosition(), SquareAt(me, 7)));
}

TEST_F(Seating, ServerTextIsShownPlainAndCut) {
    ordered_json entries = FourPlayers(0);
    // 3 + 60 = 63 characters are sent, so a shown text under 60 proves a cut without fixing the
    // exact limit.
    entries[1]["username"] = "<b>" + std::string(60, 'x');
    Seat(entries);
    const std::string shown = SeatAt(1)->txtPlayerName->GetText();
    EXPECT_FALSE(SeatAt(1)->txtPlayerName->richText);
    // With rich text off the tag stays as plain characters at the start of the name: rfind from
    // position 0 finds it only there.
    EXPECT_EQ(shown.rfind("<b>", 0), 0u);
    EXPECT_LT(shown.size(), 60u);
}

// ---- labels and prizes ----

struct PrizeCase {
    // The prizes in a list, which of the two panels should show, and the winner's text. Whole
    // amounts have no decimals and others have two: 90 gives "90" and 87.5 gives "87.50".
    std::vector<double> amounts;
    bool winner, runnerUp;
    std::string winnerText;
};

class PrizeLabels : public Seating, public ::testing::WithParamInterface<PrizeCase> {};

TEST_P(PrizeLabels, FollowTheNumberOfPrizes) {
    Seat(FourPlayers(0), Prizes(GetParam().amounts));
    EXPECT_EQ(Shown(screen->winnerPanel), GetParam().winner);
    EXPECT_EQ(Shown(screen->runnerUpPanel), GetParam().runnerUp);
    if (GetParam().winner) {
        EXPECT_EQ(screen->txtwinner->GetText(), GetParam().winnerText);
    }
    // The text is checked only while its panel shows. Just one row has a runner-up, with 12.5, so
    // the expected text can be fixed here.
    if (GetParam().runnerUp) {
        EXPECT_EQ(screen->txtRunnerUp->GetText(), "12.50");
    }
    // the game-type labels show whatever the prizes
    EXPECT_TRUE(Shown(screen->gameTypePanel));
    EXPECT_EQ(screen->txtGameTypeGoti->GetText(), "4 Goti");
}

// The runner-up shows for exactly two prizes. With three or four only the winner's panel is used,
// although a second amount is there.
INSTANTIATE_TEST_SUITE_P(Count, PrizeLabels,
                         ::testing::Values(PrizeCase{{}, false, false, ""},
                                           PrizeCase{{90}, true, false, "90"},
                                           PrizeCase{{87.5, 12.5}, true, true, "87.50"},
                                           PrizeCase{{60, 30, 10}, true, false, "60"},
                                           PrizeCase{{40, 30, 20, 10}, true, false, "40"}));

TEST_F(Seating, AListWithoutPrizesOrLabelsLeavesThemHidden) {
    ordered_json list = List(FourPlayers(0));
    // The key is removed altogether, which is a different case from the empty prize array in the
    // table above.
    list.erase("winnerPrizeData");
    list["gamePlayercounts"] = "";
    list["gamePlaySelectedGoti"] = "";
    Send("playerInfoList", list);
    EXPECT_FALSE(Shown(screen->winnerPanel));
    EXPECT_FALSE(Shown(screen->runnerUpPanel));
    EXPECT_FALSE(Shown(screen->gameTypePanel));
    EXPECT_FALSE(Shown(screen->gameTypeGotiPanel));
    // Missing prizes and labels must not stop the players from being seated.
    EXPECT_TRUE(SeatAt(0)->GetNode().ActiveSelf());
}

// ---- lists that do not fit ----

TEST_F(Seating, AColourOffTheBoardOrNamedTwiceSkipsThatEntryOnly) {
    ordered_json entries = FourPlayers(0);
    // The board's colours run from 0 to 3, so 7 has no quarter.
    entries[1]["colorIndex"] = 7;
    entries[3]["colorIndex"] = 2;  // C already plays red
    Seat(entries);
    EXPECT_FALSE(SeatAt(1)->GetNode().ActiveSelf());
    EXPECT_FALSE(SeatAt(3)->GetNode().ActiveSelf());
    EXPECT_TRUE(SeatAt(0)->GetNode().ActiveSelf());
    EXPECT_TRUE(SeatAt(2)->GetNode().ActiveSelf());
    // The entry that named the colour first keeps the quarter: C has colour 2, and D, which
    // repeats it, is left out.
    EXPECT_EQ(SeatAt(2)->parthighlight, Quarter(2));
}

TEST_F(Seating, MoreThanFourEntriesSeatTheFirstFour) {
    ordered_json entries = FourPlayers(0);
    // The fifth entry has a valid colour, so it is its place in the list that leaves it out.
    entries.push_back(Entry("E", 4, 1, Tokens(41)));
    Seat(entries);
    EXPECT_EQ(SeatIds(), (std::vector<std::string>{"ME", "B", "C", "D"}));
    EXPECT_EQ(screen->GetPlayerFromID("E"), nullptr);
}

TEST_F(Seating, ShortTokenListsAndDistancesOffThePathPlaceWhatFits) {
    ordered_json entries = FourPlayers(0);
    // Two tokens for four pawns, the second with a distance beyond the end of the path.
    entries[0]["tokens"] = ordered_json::array({Token(1, 3), Token(2, 999)});
    Seat(entries);
    LudoPlayer* me = SeatAt(0);
    EXPECT_TRUE(Near(me->pawns[0]->GetNode().WorldPosition(), SquareAt(me, 3)));
    EXPECT_EQ(me->pawns[1]->lastPathElement, nullptr);  // off the path: not placed
    EXPECT_EQ(me->pawns[1]->Index(), 2);
    // Pawn 1 is here because its distance does not fit, pawns 2 and 3 because they have no token.
    // All three stay in the yard.
    for (int i : {1, 2, 3})
        EXPECT_TRUE(Near(me->pawns[size_t(i)]->GetNode().WorldPosition(),
                         me->pawnsInitPos[size_t(i)]->WorldPosition()));
    // the rest of the broadcast applies
    EXPECT_TRUE(SeatAt(3)->GetNode().ActiveSelf());
}

TEST_F(Seating, ASignedInPlayerWithoutAnIdIsNeverTakenForAFreeSeat) {
    Ui().assetOfGame->SavedLoginData->playerId = "";
    ordered_json entries = FourPlayers(-1);
    // If the empty id were matched to this entry the list would be turned by two and C's old place
    // would come first. A in slot 0 shows that no turn was made.
    entries[2] = Entry("", 2, 2, ordered_json::array());
    Seat(entries);
    EXPECT_FALSE(screen->HasJoinedRoom());
    EXPECT_EQ(SeatIds()[0], "A");
}

TEST_F(Seating, AListForAnotherBoardIsIgnoredAndOneWithoutABoardIdIsTaken) {
    Send("playerInfoList", List(FourPlayers(0), ordered_json::array(), "B-OTHER"));
    // The seats are hidden until a list is accepted, so an inactive slot 0 shows that the foreign
    // list had no effect.
    EXPECT_FALSE(SeatAt(0)->GetNode().ActiveSelf());
    Send("playerInfoList", List(FourPlayers(0), ordered_json::array(), ""));
    EXPECT_TRUE(SeatAt(0)->GetNode().ActiveSelf());
}

TEST_F(Seating, AListLeavesEveryDieSwitchedOff) {
    Seat(FourPlayers(0));
    Send("OnTurnTimer", TurnTimer(kMe, 20));
    // The die has to be on first, otherwise the check after the second list would prove nothing.
    ASSERT_TRUE(SeatAt(0)->die->button->interactable);
    Seat(FourPlayers(0));
    for (LudoPlayer* seat : screen->GamePlayers) EXPECT_FALSE(seat->die->button->interactable);
}

// ---- pictures ----

struct PictureCase {
    // The picture path from the server and the address that should be requested for it.
    std::string profilePic;
    std::string url;  // "" when the built-in avatar stays
};

// GoogleTest calls this to print a parameter and finds it through the type's own namespace, so it
// has to stay beside PictureCase. Without it a failure would show the struct as raw bytes.
void PrintTo(const PictureCase& c, std::ostream* os) {
    *os << "\"" << c.profilePic << "\"";
}

class SeatPicture : public Seating, public ::testing::WithParamInterface<PictureCase> {};

TEST_P(SeatPicture, ComesFromTheImageOriginOrFallsBackToTheAvatar) {
    // The watch is created before the list is sent, because the request is logged during seating.
    qirova::testsupport::LogWatch log;
    ordered_json entries = FourPlayers(0);
    entries[1]["profilePic"] = GetParam().profilePic;
    entries[1]["avatar"] = 2;
    Seat(entries);
    EXPECT_EQ(SeatAt(1)->playerProfilePicture->GetSprite(), Ui().assetOfGame->Avatar(2));
    // When no request is expected the test looks for the bare prefix, so a request to whatever
    // address would fail it.
    if (GetParam().url.empty())
        EXPECT_FALSE(log.Contains("url => ")) << GetParam().profilePic;
    else
        EXPECT_TRUE(log.Contains("url => " + GetParam().url)) << GetParam().profilePic;
}

// A slash is added between the origin and a path that lacks one. Joined directly, a path starting
// with "@" would turn the origin into user information and name another host. Paths with a scheme,
// two leading slashes or a backslash are not requested, nor are the default picture and an empty
// path.
INSTANTIATE_TEST_SUITE_P(
    Paths, SeatPicture,
    ::testing::Values(PictureCase{"uploads/p1.png", "http://127.0.0.1:3999/uploads/p1.png"},
                      PictureCase{"/uploads/p1.png", "http://127.0.0.1:3999/uploads/p1.png"},
                      PictureCase{"@evil.example/p.png", "http://127.0.0.1:3999/@evil.example/p.png"},
                      PictureCase{"default.png", ""}, PictureCase{"", ""},
                      PictureCase{"http://evil.example/p.png", ""}, PictureCase{"//evil.example/p.png", ""},
                      PictureCase{"javascript:alert(1)", ""}, PictureCase{"up\\..\\p.png", ""},
                      PictureCase{"/\\evil.example/p.png", ""}));

}  // namespace
}  // namespace matchtest
