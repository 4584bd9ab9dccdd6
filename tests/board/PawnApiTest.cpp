// The pawn operations the online seat uses, and the PawnData record read from JSON.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "BoardTestSupport.h"

namespace qirova::test {
namespace {

// Calls single pawn operations directly, without rolling or taking turns, and checks what each
// leaves on the pawn, on the square and in the node tree. The fixture starts a four-player match
// on a scene with sound, so cue plays can be counted. The later tests cover a pawn with a missing
// image and the reading of PawnData from JSON, where the number of log lines is part of the
// expected result.
class PawnApi : public ::testing::Test {
protected:
    BoardScene s;
    void SetUp() override { s.StartMatch({"Y", "B", "R", "G"}); }
    // Indexes the shared ring from 0. This is not a seat's progress, which counts from 1 at that
    // seat's own first square.
    PathElement* Ring(int i) { return s.game->pathManager->path[i]; }
};

TEST_F(PawnApi, PlacingOnAStarPlaysTheCueOnlyWhenAsked) {
    PawnControl* p = s.Seat(1)->pawns[0];
    // Counts are compared with this starting value, so cues played while the match was starting do
    // not matter.
    int before = s.audio.Plays("StarSafe");
    p->AddPawnToPathElement(Ring(8), false);
    EXPECT_EQ(s.audio.Plays("StarSafe"), before);
    // The pawn is taken off before each new placement so that it does not stay listed on the
    // square it left.
    p->RemovePawnFromPathElement();
    p->AddPawnToPathElement(Ring(8), true);
    EXPECT_EQ(s.audio.Plays("StarSafe"), before + 1);
    p->RemovePawnFromPathElement();
    p->AddPawnToPathElement(Ring(3), true);  // not a star
    EXPECT_EQ(s.audio.Plays("StarSafe"), before + 1);
}

TEST_F(PawnApi, RemovingFromASquareKeepsTheLastSquareAndGoesBackUnderItsContainer) {
    PawnControl* p = s.Seat(1)->pawns[0];
    p->AddPawnToPathElement(Ring(3), false);
    EXPECT_EQ(p->GetNode().Parent(), &Ring(3)->GetNode());
    p->RemovePawnFromPathElement();
    // Removal clears the square's list but not the pawn's memory of the square; ResetPawn is what
    // sets lastPathElement to null.
    EXPECT_EQ(p->lastPathElement, Ring(3));
    EXPECT_TRUE(Ring(3)->pawns.empty());
    EXPECT_EQ(p->GetNode().Parent(), s.game->pawnsNewParent);
}

TEST_F(PawnApi, ResetPutsThePawnBackIntoTheYardState) {
    PawnControl* p = s.Seat(0)->pawns[2];
    // Progress 57 is the home end of the track, so the reset has to undo the farthest state a pawn
    // can reach.
    BoardScene::Place(p, 57);
    p->RemovePawnFromPathElement();
    eng::Vec2 slot = p->startPosition->WorldPosition();
    // A scale left over from an interrupted bounce is imitated here; the reset must bring it back
    // to 1.
    p->GetNode().SetScale(1.4f);
    p->ResetPawn(slot);
    EXPECT_EQ(p->PathIndex(), 0);
    EXPECT_EQ(p->lastPathElement, nullptr);
    EXPECT_TRUE(p->inStartingPosition);
    EXPECT_FALSE(p->inHome);
    EXPECT_FLOAT_EQ(p->GetNode().localScale.x, 1.0f);
    eng::Vec2 d = p->GetNode().WorldPosition() - slot;
    EXPECT_LT(std::abs(d.x) + std::abs(d.y), 0.01f);
}

TEST_F(PawnApi, SetDataHidesOnTheSlotOrShows) {
    PawnControl* p = s.Seat(0)->pawns[1];
    // The slot belongs to another seat, so a pawn that kept its old startPosition would be
    // noticed.
    eng::Node* slot = s.Seat(3)->pawnsInitPos[0];
    p->SetData(slot, false);
    EXPECT_FALSE(p->GetNode().ActiveSelf());
    EXPECT_EQ(p->startPosition, slot);
    eng::Vec2 d = p->GetNode().WorldPosition() - slot->WorldPosition();
    EXPECT_LT(std::abs(d.x) + std::abs(d.y), 0.01f);
    p->SetData(slot, true);
    EXPECT_TRUE(p->GetNode().ActiveSelf());
}

TEST_F(PawnApi, WalkingBackAlongAGivenPathUsesThoseSquares) {
    PawnControl* p = s.Seat(0)->pawns[0];
    BoardScene::Place(p, 5);
    // These squares lie away from the pawn's own first five, which tells the given path from the
    // default one.
    std::vector<PathElement*> repath{Ring(20), Ring(21)};
    p->Kill(&repath);
    EXPECT_EQ(p->PathIndex(), 0);
    // No frame has run since Kill, so this is where the call itself puts the pawn: on the first
    // entry of the given path, with progress already 0.
    eng::Vec2 d = p->GetNode().WorldPosition() - Ring(20)->GetNode().WorldPosition();
    EXPECT_LT(std::abs(d.x) + std::abs(d.y), 0.5f);
}

TEST(PawnImages, AMissingImageIsReportedAndTheOtherStillSet) {
    BoardScene s{{false, false}};
    s.StartMatch({"Y", "B"});
    PawnControl* p = s.Seat(0)->pawns[0];
    eng::Image* picture = p->imgPawn;
    p->imgPawn = nullptr;
    // Remembers the log position so that only lines written after this point are counted.
    auto before = platform::DebugLog::Instance().LastSequence();
    p->SetRayCastTarget(true);
    EXPECT_TRUE(p->imgButton->raycastTarget);
    auto lines = platform::DebugLog::Instance().Since(before);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].text, "Custom Error: imgPawn not found");
    // The picture is put back before the scene is destroyed at the end of the test.
    p->imgPawn = picture;
}

// One JSON text, the record it must give and the number of log lines reading it must add.
struct RecordCase {
    const char* json;
    PawnData expected;
    size_t logLines;
};

class PawnDataJson : public ::testing::TestWithParam<RecordCase> {};

TEST_P(PawnDataJson, ReadsByFieldNameAndKeepsDefaultsForBadValues) {
    auto before = platform::DebugLog::Instance().LastSequence();
    PawnData d = PawnData::FromJson(nlohmann::json::parse(GetParam().json));
    const PawnData& e = GetParam().expected;
    EXPECT_EQ(d.id, e.id);
    EXPECT_EQ(d.startPos, e.startPos);
    EXPECT_EQ(d.currentPos, e.currentPos);
    EXPECT_EQ(d.distance, e.distance);
    EXPECT_EQ(d.inAtTurn, e.inAtTurn);
    EXPECT_EQ(d.color, e.color);
    EXPECT_EQ(platform::DebugLog::Instance().Since(before).size(), GetParam().logLines);
}

// A missing field keeps its default silently, and an unknown one such as extra is ignored. A value
// of the wrong type keeps the default and logs one line: the text id, the null distance and the
// numeric color make 3. An array in place of an object gives a default record and a single line.
INSTANTIATE_TEST_SUITE_P(
    Cases, PawnDataJson,
    ::testing::Values(
        RecordCase{R"({"id":7,"startPos":1,"currentPos":12,"distance":12,"inAtTurn":3,"color":"red"})",
                   {7, 1, 12, 12, 3, "red"},
                   0},
        RecordCase{R"({"id":2})", {2, 0, 0, 0, 0, ""}, 0},
        RecordCase{R"({"id":"2","distance":null,"color":5,"extra":true})", {0, 0, 0, 0, 0, ""}, 3},
        RecordCase{R"([1,2])", {}, 1}));

}  // namespace
}  // namespace qirova::test
