// Plays many random pass-and-play matches headless at full speed with forced dice, checking
// the rules against an independent model on every roll and the pawn invariants after every
// move, and the finishing order at the end.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <random>
#include <sstream>

#include "BoardTestSupport.h"
#include "engine/Text.h"

namespace qirova::test {
namespace {

// An unset or empty variable gives the fallback. Text that does not begin with a number reads as
// 0, as atoi does.
int EnvInt(const char* name, int fallback) {
    const char* v = std::getenv(name);
    return v && *v ? std::atoi(v) : fallback;
}

// Drives the game through its own buttons and keeps a separate model of the rules. For each roll,
// a snapshot is taken before the engine reacts, CheckRoll then compares the engine's reaction with
// the legal moves, and CheckMove compares the finished move with the same snapshot. One runner can
// play many matches in a row on the same scene.
class MatchRunner {
public:
    explicit MatchRunner(int players) : players(players) {
        for (int i = 0; i < players; ++i) names.push_back("P" + std::to_string(i));
        // subscribed before the engine ever is, so it sees each roll before the engine reacts
        preRoll = DiceController::OnResult.Subscribe([this](int) {
            // a pawn leaving the yard counts its first square at once, so look before the engine
            TakeSnapshot();
            // Pawns already walking before the roll are noted, so that CheckRoll does not mistake
            // a captured pawn on its way back for one set in motion by the roll.
            wasMoving.clear();
            for (PartOfBoard* q : s.game->boardParts)
                for (PawnControl* p : q->GetPawns())
                    if (p->IsMoving()) wasMoving.push_back(p);
        });
    }

    // Plays one match to its end; returns an empty string or the first broken rule.
    std::string Play(uint32_t seed, double step) {
        // Dice and taps draw from this one generator, so a seed replays the whole match, given the
        // same standard library, whose distributions may differ from others.
        rng.seed(seed);
        problem.clear();
        DiceController::SetRollSource([this] { return std::uniform_int_distribution<int>(1, 6)(rng); });
        // one tumbling picture per roll is enough here; the full animation has its own tests
        for (PlayerData* seat : s.game->idealPlayers) seat->die->animationSprites.resize(1);
        s.StartMatch(names, false);
        engine = &s.Engine();
        seats = engine->gamePlayers.empty() ? s.game->GetGamePlayers() : engine->gamePlayers;
        // The model starts afresh for each match; turn, six count and finishers left from the last
        // one would cause false failures.
        order.clear();
        lastSeat = nullptr;
        sixes = 0;
        awaitingMove = nullptr;
        roller = nullptr;
        awaitingChoice = false;
        // subscribed after the engine, so these run once it has reacted
        auto onRoll = DiceController::OnResult.Subscribe([this](int v) { CheckRoll(v); });
        auto onMove = PawnControl::OnPawnPathCompletes.Subscribe(
            [this](PathElement* pe, PawnControl* p, bool done) { CheckMove(pe, p, done); });

        // A match that gets stuck runs into this limit and is reported, instead of hanging the
        // test.
        const int kMaxFrames = 400000;
        for (frames = 0; frames < kMaxFrames && problem.empty() && !engine->gameComplete; ++frames) {
            Drive();
            s.scene.Frame(step);
        }
        if (problem.empty() && !engine->gameComplete) problem = "the match did not end";
        if (problem.empty()) CheckEnd();
        // leave through the result screen, as a player would
        if (s.game->resultScreen->GetNode().ActiveSelf()) s.game->resultScreen->BackToMenuScreen();
        // Runs after a broken rule as well, so the game is closed whichever way the match went.
        MyExtension::Close(s.game);
        return problem;
    }

    // Restarts at 0 with each match, while the move count below adds up over all matches of the
    // runner.
    int frames = 0;
    int moves = 0;

private:
    // State of a pawn before the roll; progress is 0 in the yard and the path length at home.
    struct Snapshot {
        int progress;
        bool home;
    };

    // Keeps only the first message, because later ones are often just consequences of it. Play
    // stops at the next frame once it is set.
    void Fail(const std::string& what) {
        if (problem.empty()) problem = what;
    }

    static int ProgressAt(PawnControl* p) { return p->PathIndex(); }

    // Does at most one thing per frame: roll if the current die can be pressed, otherwise tap a
    // random offered pawn. With neither possible, a walk or a wait is going on and the frame just
    // passes.
    void Drive() {
        PlayerData* seat = engine->CurrentPlayer();
        if (!seat) return;
        if (BoardScene::Pressable(seat->die)) {
            // Set before the click, because by the time CheckRoll sees the value the engine may
            // already have passed the turn on.
            roller = seat;
            seat->die->button->Click();
            return;
        }
        offered.clear();
        for (PawnControl* p : seat->pawns)
            if (BoardScene::Offered(p)) offered.push_back(p);
        if (!offered.empty() && trace) std::fprintf(stderr, "  tap among %zu\n", offered.size());
        if (!offered.empty())
            offered[std::uniform_int_distribution<size_t>(0, offered.size() - 1)(rng)]->button->Click();
    }

    int SeatIndex(const PlayerData* seat) const {
        return int(std::find(seats.begin(), seats.end(), seat) - seats.begin());
    }

    // Stores the pawns seat by seat, in the order of each seat's pawn list. Before relies on this
    // order to find an entry again.
    void TakeSnapshot() {
        before.clear();
        for (PlayerData* seat : seats)
            for (PawnControl* p : seat->pawns) before.push_back({ProgressAt(p), p->inHome});
    }

    Snapshot Before(PawnControl* p) const {
        int si = SeatIndex(p->player);
        int pi =
            int(std::find(p->player->pawns.begin(), p->player->pawns.end(), p) - p->player->pawns.begin());
        // Four pawns per seat: pawn 1 of seat 2 is entry 2 * 4 + 1 = 9.
        return before[size_t(si) * 4 + pi];
    }

    // The roll as the rules see it, checked against what the engine did with it.
    void CheckRoll(int roll) {
        if (trace) std::fprintf(stderr, "roll seat %d: %d\n", SeatIndex(roller), roll);
        PlayerData* seat = roller;
        if (!seat) return Fail("a roll nobody made");
        if (awaitingMove) Fail("a roll came before the previous move ended");
        if (seat != lastSeat) sixes = 0;
        // Counts sixes in a row: 6, 6, 6 gives 3, while 6, 4, 6 gives 1. A change of seat has
        // already cleared the count above.
        sixes = roll == 6 ? sixes + 1 : 0;
        lastSeat = seat;
        lastRoll = roll;
        std::vector<PawnControl*> movable;
        for (PawnControl* p : seat->pawns) {
            Snapshot b = Before(p);
            // The home square must be reached exactly: a pawn two squares short of it can use a 2
            // but not a 3.
            bool fits = b.progress + roll <= seat->PathLength();
            if (fits && !b.home && (b.progress > 0 || roll == 6)) movable.push_back(p);
        }
        // pawns set in motion by this roll (a captured pawn may still be walking back)
        auto moving = [&] {
            std::vector<PawnControl*> out;
            for (PawnControl* p : seat->pawns)
                if (p->IsMoving() && std::find(wasMoving.begin(), wasMoving.end(), p) == wasMoving.end())
                    out.push_back(p);
            return out;
        };
        auto offeredNow = [&] {
            std::vector<PawnControl*> out;
            for (PawnControl* p : seat->pawns)
                if (BoardScene::Offered(p)) out.push_back(p);
            return out;
        };
        std::ostringstream where;
        where << " (seat " << SeatIndex(seat) << ", roll " << roll << ")";
        // The third six in a row is forfeited even when a legal move exists: no pawn may move or
        // be offered, and the turn must pass.
        if (sixes == 3) {
            if (!moving().empty() || !offeredNow().empty()) Fail("the third six was played" + where.str());
            if (engine->CurrentPlayer() == seat) Fail("the third six kept the turn" + where.str());
            sixes = 0;
            return;
        }
        // Pawns standing together make the choice pointless, so the engine plays the first of
        // them. Two at progress 12 count as together; two in the yard at 0 do not, and a six then
        // still offers a choice.
        bool together = movable.size() >= 2;
        for (PawnControl* p : movable)
            together &= Before(p).progress > 0 && Before(p).progress == Before(movable[0]).progress;
        if (movable.empty()) {
            if (!moving().empty() || !offeredNow().empty())
                Fail("a pawn moved with no legal move" + where.str());
            if (engine->CurrentPlayer() == seat) Fail("no legal move kept the turn" + where.str());
        } else if (movable.size() == 1 || together) {
            // If nothing new started, the forced pawn must have been walking already when the roll
            // came, for example back to the yard after a capture, since moving() leaves such pawns
            // out. Otherwise it must be the only pawn that started.
            std::vector<PawnControl*> started = moving();
            bool ok = movable[0]->IsMoving() &&
                      (started.empty() ? std::count(wasMoving.begin(), wasMoving.end(), movable[0]) > 0
                                       : started == std::vector<PawnControl*>{movable[0]});
            if (!ok) Fail("the forced move was not made" + where.str());
            awaitingMove = movable[0];
        } else {
            if (!moving().empty()) Fail("a choice was made for the player" + where.str());
            // Both lists follow the order of the seat's pawns, so they can be compared directly
            // without sorting.
            if (offeredNow() != movable) {
                std::ostringstream detail;
                for (PawnControl* p : seat->pawns)
                    detail << " [" << Before(p).progress << (BoardScene::Offered(p) ? " offered" : "")
                           << (std::count(movable.begin(), movable.end(), p) ? " legal" : "")
                           << (p->IsMoving() ? " moving" : "") << "]";
                Fail("the offered pawns differ from the legal moves" + where.str() + detail.str());
            }
            // The player may tap any offered pawn, so CheckMove accepts whichever one moves.
            awaitingChoice = true;
        }
    }

    void CheckMove(PathElement* pe, PawnControl* mover, bool complete) {
        ++moves;
        if (trace) {
            std::fprintf(stderr, "  move seat %d pawn %p: %d -> %d\n", SeatIndex(mover->player), (void*)mover,
                         Before(mover).progress, mover->PathIndex());
        }
        PlayerData* seat = mover->player;
        // CheckRoll stored the rolling seat here, so the mover has to belong to it.
        if (seat != lastSeat) return Fail("a pawn of another seat moved");
        if (awaitingMove && awaitingMove != mover) Fail("a different pawn moved than was forced");
        if (!awaitingMove && !awaitingChoice) Fail("a move without a roll");
        // Each roll pays for one move. Clearing both marks makes a second move without a new roll
        // fail.
        awaitingMove = nullptr;
        awaitingChoice = false;
        Snapshot b = Before(mover);
        // Leaving the yard uses up the whole six and ends on the first square, so 0 becomes 1;
        // elsewhere the roll is added, so 10 with a 4 becomes 14.
        int expected = b.progress == 0 ? 1 : b.progress + lastRoll;
        if (b.progress == 0 && lastRoll != 6) Fail("left the yard without a six");
        if (ProgressAt(mover) != expected)
            Fail("moved " + std::to_string(b.progress) + " -> " + std::to_string(ProgressAt(mover)) +
                 " with a " + std::to_string(lastRoll));
        // Progress counts from 1 and the path from 0, hence the minus one.
        if (pe != seat->path[expected - 1]) Fail("reported the wrong square");
        if (complete != (expected == seat->PathLength())) Fail("isComplete is wrong");

        // captures: exactly the lone pawns of other seats on an unsafe landing square
        bool anyCaptured = false;
        for (PlayerData* other : seats) {
            if (other == seat) continue;
            for (PawnControl* p : other->pawns) {
                Snapshot ob = Before(p);
                // Squares are compared by identity, because the same square has a different
                // progress number on each seat's path. The test for progress above zero comes
                // first and keeps the index from going below 0.
                bool wasHere = ob.progress > 0 && other->path[ob.progress - 1] == pe;
                // The pawn counts itself, so 1 means that it stood alone and 2 or more means a
                // block.
                int mates = 0;
                if (wasHere)
                    for (PawnControl* q : other->pawns)
                        if (Before(q).progress == ob.progress) ++mates;
                bool shouldGo = wasHere && mates == 1 && pe->type != ElementType::immortalLand;
                // A pawn that was in the yard before is also at 0 now, so only one that had been
                // on the board counts as captured.
                bool went = ProgressAt(p) == 0 && ob.progress > 0;
                if (shouldGo != went)
                    Fail(shouldGo ? "a lone pawn was not captured" : "a pawn was captured wrongly");
                if (!went && ProgressAt(p) != ob.progress) Fail("a bystander's progress changed");
                anyCaptured |= went;
            }
        }
        for (PawnControl* p : seat->pawns)
            if (p != mover && ProgressAt(p) != Before(p).progress) Fail("a team mate's progress changed");

        // Checked only now, after the engine has dealt with the landing and its captures.
        CheckInvariants();

        int home = 0;
        for (PawnControl* p : seat->pawns) home += p->inHome;
        // A seat enters the order once, when its fourth pawn gets home; the search keeps its place
        // from being recorded again.
        if (home == 4 && std::find(order.begin(), order.end(), seat) == order.end()) order.push_back(seat);
        // The match ends when only one seat is left unfinished: after the third finisher with four
        // players, after the first with two.
        bool over = int(order.size()) >= players - 1;
        if (engine->gameComplete != over) Fail("the match end does not follow the finishers");
        if (over) return;

        // the turn after the move
        bool again = complete || anyCaptured || lastRoll == 6;
        // A six, a capture or a pawn reaching home earns another roll, but a seat that has just
        // finished passes the turn on regardless.
        PlayerData* expectedNext = seat;
        bool finished = std::find(order.begin(), order.end(), seat) != order.end();
        if (!again || finished) {
            int i = SeatIndex(seat);
            // Steps round the table past the finished seats. It always stops, because at least two
            // seats are still unfinished when the match is not over.
            do {
                i = (i + 1) % int(seats.size());
            } while (std::find(order.begin(), order.end(), seats[i]) != order.end());
            expectedNext = seats[i];
        }
        if (engine->CurrentPlayer() != expectedNext) Fail("the turn went to the wrong seat");
        if (!BoardScene::Pressable(expectedNext->die)) Fail("the next die is not pressable");
        if (expectedNext != seat) sixes = 0;
        // Forgetting the seat when the turn passes makes CheckRoll start a new six count; a seat
        // that keeps the turn carries its count on.
        lastSeat = expectedNext == seat ? seat : nullptr;
    }

    void CheckInvariants() {
        size_t onSquares = 0;
        for (PlayerData* seat : seats)
            for (PawnControl* p : seat->pawns) {
                int k = p->PathIndex();
                bool yard = p->inStartingPosition;
                // Yard flag, progress 0 and having no square are three records of the same fact,
                // so they must change together.
                if (yard != (k == 0) || yard != (p->lastPathElement == nullptr))
                    return Fail("yard state disagrees");
                if (k < 0 || k > seat->PathLength()) return Fail("progress out of range");
                if (p->inHome != (k == seat->PathLength())) return Fail("home state disagrees");
                if (k > 0) {
                    PathElement* sq = seat->path[k - 1];
                    if (p->lastPathElement != sq) return Fail("standing on the wrong square");
                    // Exactly once: a missing entry and a double one are both wrong.
                    if (std::count(sq->pawns.begin(), sq->pawns.end(), p) != 1)
                        return Fail("missing from its square");
                    if (p->GetNode().Parent() != &sq->GetNode()) return Fail("not under its square");
                    ++onSquares;
                }
            }
        // The loop above proved that each pawn on the board is listed on its own square, so equal
        // totals mean that no square holds an extra or outdated entry. The home columns are added
        // to the shared path, which counts correctly only while the two have no square in common.
        size_t listed = 0;
        for (PathElement* sq : s.game->pathManager->path) listed += sq->pawns.size();
        for (PathType q :
             {PathType::topRight, PathType::topLeft, PathType::bottomRight, PathType::bottomLeft})
            for (PathElement* sq : s.game->pathManager->GetHomePath(q)) listed += sq->pawns.size();
        if (listed != onSquares) Fail("a square lists a pawn that is not there");
    }

    void CheckEnd() {
        if (int(order.size()) != players - 1) return Fail("wrong number of finishers");
        std::vector<PlayerData*> expected = order;
        // The one seat that never finished comes last in the expected ranking.
        for (PlayerData* seat : seats)
            if (std::find(expected.begin(), expected.end(), seat) == expected.end()) expected.push_back(seat);
        if (engine->completePlayer != expected) return Fail("the finishing order is wrong");
        GameResultScreen* result = s.game->resultScreen;
        if (!result->GetNode().ActiveSelf()) return Fail("no result screen");
        for (int k = 0; k < 4; ++k) {
            bool shown = result->players[k]->ActiveSelf();
            if (shown != (k < players)) return Fail("wrong result rows shown");
            // The previous check has proved that a shown row lies below the number of players, so
            // the index into the expected ranking is in range.
            if (shown && result->players[k]->Child(1)->GetComponent<eng::Text>()->GetText() !=
                             expected[k]->GetPlayerName())
                return Fail("a result row names the wrong player");
        }
        for (PlayerData* seat : seats)
            if (BoardScene::Pressable(seat->die)) return Fail("a die is still pressable after the end");
        // Only finishers are checked for a badge, each for the picture of its place; the last seat
        // is left out.
        for (size_t i = 0; i < order.size(); ++i) {
            eng::Image* badge = order[i]->parthighlight->WinnerPosition;
            if (!badge->GetNode().ActiveSelf() || badge->GetSprite() != s.game->winnerPosition[i])
                return Fail("a rank badge is wrong");
        }
    }

    int players;
    std::vector<std::string> names;
    BoardScene s{{false, false}};
    GamePlayController* engine = nullptr;
    std::vector<PlayerData*> seats;
    std::mt19937 rng;
    // Kept until the next roll, so the whole move that follows is judged against the same starting
    // state.
    std::vector<Snapshot> before;
    std::vector<PawnControl*> offered;
    std::vector<PawnControl*> wasMoving;
    eng::Subscription preRoll;
    std::vector<PlayerData*> order;
    PlayerData* lastSeat = nullptr;
    PlayerData* roller = nullptr;
    // The pawn whose move the last roll forced, or null when there was a choice or no move is due.
    PawnControl* awaitingMove = nullptr;
    bool awaitingChoice = false;
    int sixes = 0;
    int lastRoll = 0;
    std::string problem;
    // Being set is enough, even to an empty value; rolls, taps and moves are then printed to
    // stderr.
    bool trace = std::getenv("QIROVA_TRACE") != nullptr;
};

struct PropertyCase {
    int players;
    int shard;    // shards run as separate tests, so ctest plays them in parallel
    int matches;  // per shard; QIROVA_MATCHES overrides
};

class RandomMatches : public ::testing::TestWithParam<PropertyCase> {};

TEST_P(RandomMatches, KeepTheRulesAndEndInTheRightOrder) {
    const PropertyCase& c = GetParam();
    const int matches = EnvInt("QIROVA_MATCHES", c.matches);
    // Gives each shard its own range of 10000 seeds: four players in shard 2 start at 20240611 +
    // 4000000 + 20000 = 24260611. More matches than that per shard would run into the seeds of the
    // next one.
    const uint32_t base = uint32_t(EnvInt("QIROVA_SEED", 20240611)) + uint32_t(c.players) * 1000000u +
                          uint32_t(c.shard) * 10000u;
    MatchRunner runner(c.players);
    // a long step: every wait and every bounce still takes at least one frame
    const double step = 1.0;
    long frames = 0;
    for (int i = 0; i < matches; ++i) {
        uint32_t seed = base + uint32_t(i);
        std::string problem = runner.Play(seed, step);
        // Stops the shard at the first broken match and names its seed, which is what is needed to
        // play it again.
        ASSERT_EQ(problem, "") << c.players << " players, seed " << seed << " (QIROVA_SEED shifts it), after "
                               << runner.frames << " frames";
        frames += runner.frames;
    }
    RecordProperty("frames", std::to_string(frames));
    RecordProperty("moves", std::to_string(runner.moves));
}

// Together 26 shards and 2600 matches, unless the environment changes the number per shard.
std::vector<PropertyCase> Shards() {
    std::vector<PropertyCase> out;
    for (int shard = 0; shard < 20; ++shard) out.push_back({4, shard, 100});  // 2000 four-player matches
    for (int shard = 0; shard < 3; ++shard) out.push_back({3, shard, 100});
    for (int shard = 0; shard < 3; ++shard) out.push_back({2, shard, 100});
    return out;
}

// Builds names such as 4Players_0; player count and shard together keep them unique, which the
// test framework requires.
INSTANTIATE_TEST_SUITE_P(Shards, RandomMatches, ::testing::ValuesIn(Shards()),
                         [](const ::testing::TestParamInfo<PropertyCase>& info) {
                             return std::to_string(info.param.players) + "Players_" +
                                    std::to_string(info.param.shard);
                         });

}  // namespace
}  // namespace qirova::test
