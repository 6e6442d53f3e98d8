#include <gtest/gtest.h>

#include <functional>
#include <initializer_list>
#include <utility>

#include "support/evaluation.h"

using namespace tessovar;
using tessovar::test::boardFromFen;
using tessovar::test::evaluator;

namespace {

struct Activity {
    int mobility;
    int kingAttack;
};

Activity activity(const Board& board, Color side) {
    Activity a{};
    a.mobility = evaluator().evaluateMobility(board, side, a.kingAttack);
    return a;
}

TEST(Mobility, StartPositionGivesEachSideMinusEightyOneAndTwentyThree) {
    const Board board;
    for (Color side : {WHITE, BLACK}) {
        const Activity a = activity(board, side);
        EXPECT_EQ(a.mobility, -81) << side;
        EXPECT_EQ(a.kingAttack, 23) << side;
    }
}

TEST(Mobility, KingsPawnOpeningFreesTwentyFiveForWhite) {
    const Board board = boardFromFen("rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b KQkq e3 0 1");
    EXPECT_EQ(activity(board, WHITE).mobility, -81 + 25);
    EXPECT_EQ(activity(board, BLACK).mobility, -81);
    EXPECT_EQ(activity(board, WHITE).kingAttack, 23);
}

struct ActivityCase {
    const char* what;
    const char* fen;
    int mobility;
    int kingAttack;
};

TEST(Mobility, CountsTargetsAndTheKingZone) {
    const ActivityCase cases[] = {
        // Eleven pieces: phase 21, knight weight 3. All eight targets are occupied.
        {"knight with every target occupied", "4k3/8/3p1p2/2p3p1/4N3/2P3P1/3P1P2/4K3 w - - 0 1",
         -4 * 3, 0},
        // Phase 28: rook mobility weight 1, closeness 4, zone weight 7. Each rook has 14
        // squares. Zone of f8: e8 e7 f7 g7 g8; the e2 rook reaches e7 and e8, the a7 rook e7,
        // f7 and g7, so e7 counts once.
        {"two rooks sharing a zone square", "5k2/R7/8/8/8/8/4R3/K7 w - - 0 1",
         (14 - 7) * 1 + (14 - 7) * 1, 4 * (4 + 4) + 7 * 4},
    };
    for (const ActivityCase& c : cases) {
        const Activity a = activity(boardFromFen(c.fen), WHITE);
        EXPECT_EQ(a.mobility, c.mobility) << c.what;
        EXPECT_EQ(a.kingAttack, c.kingAttack) << c.what;
    }
}

// Touching the zone with knights earns the weight once, however many squares or knights.
TEST(Mobility, KnightsTouchingTheKingZoneCountOnce) {
    // Four pieces each (phase 28, zone weight 7); the h2 pawn only evens the count.
    const Board one = boardFromFen("8/5N2/8/4k3/8/8/7P/K7 w - - 0 1");   // f7 reaches d6
    const Board two = boardFromFen("8/8/8/2N1k3/8/4N3/8/K7 w - - 0 1");  // d5 f5 e4 e6
    EXPECT_EQ(activity(one, WHITE).kingAttack, 7);
    EXPECT_EQ(activity(two, WHITE).kingAttack, 7);
}

// The weights written as ranges, apart from the engine's tables: the last phase of each range
// and its value.
using Ranges = std::initializer_list<std::pair<int, int>>;

int weight(Ranges ranges, int phase) {
    for (const auto& [last, value] : ranges)
        if (phase <= last) return value;
    return -1000;
}

const Ranges knightMobility = {{10, 6}, {16, 5}, {20, 4}, {26, 3}, {29, 2}, {32, 1}};
const Ranges bishopMobility = {{12, 4}, {25, 3}, {29, 2}, {32, 1}};
const Ranges bishopCloseness = {{10, 1}, {25, 2}, {32, 3}};
const Ranges rookMobility = {{27, 2}, {32, 1}};
const Ranges rookCloseness = {{16, 2}, {24, 3}, {32, 4}};
const Ranges queenCloseness = {{15, 3}, {25, 4}, {32, 5}};
const Ranges kingZone = {{3, 2}, {11, 3}, {17, 4}, {21, 5}, {26, 6}, {32, 7}};
const Ranges queenKingZone = {{3, 4}, {8, 5}, {13, 6}, {16, 7}, {19, 8}, {21, 9}, {32, 10}};

struct PhaseCase {
    const char* what;
    const char* fen;
    std::function<int(int)> mobility;
    std::function<int(int)> kingAttack;
};

// Each position isolates one or two weights; the board's phase is then set to every value,
// since these terms read nothing else of it.
TEST(Mobility, EveryPhaseReadsItsWeights) {
    const PhaseCase cases[] = {
        {"knight a1, both targets empty", "7k/8/8/8/8/8/8/N6K w - - 0 1",
         [](int p) { return -2 * weight(knightMobility, p); }, [](int) { return 0; }},
        // Seven diagonal squares; proximity of a1 to a8 is 4.
        {"bishop a1, king a8", "k7/8/8/8/8/8/8/B6K w - - 0 1",
         [](int p) { return 1 * weight(bishopMobility, p); },
         [](int p) { return 4 * weight(bishopCloseness, p); }},
        // Fourteen squares; proximity of a1 to e8 is 2.
        {"rook a1, king e8", "4k3/8/8/8/8/8/7K/R7 w - - 0 1",
         [](int p) { return 7 * weight(rookMobility, p); },
         [](int p) { return 2 * weight(rookCloseness, p); }},
        // Twenty-one squares at weight 1.
        {"queen a1, king e8", "4k3/8/8/8/8/8/7K/Q7 w - - 0 1", [](int) { return 21 - 10; },
         [](int p) { return 2 * weight(queenCloseness, p); }},
        // The diagonal reaches g7 in the zone of h8; proximity of a1 to h8 is 0.
        {"bishop a1 on the zone", "7k/8/8/8/8/8/8/B6K w - - 0 1",
         [](int p) { return 1 * weight(bishopMobility, p); },
         [](int p) { return weight(kingZone, p); }},
        {"queen a1 on the zone", "7k/8/8/8/8/8/8/Q6K w - - 0 1", [](int) { return 7 + 7 + 7 - 10; },
         [](int p) { return weight(queenKingZone, p); }},
        // Knight f6 reaches g8 and h7 in the zone of h8; all eight targets are empty.
        {"knight f6 on the zone", "7k/8/5N2/8/8/8/8/7K w - - 0 1",
         [](int p) { return (8 - 4) * weight(knightMobility, p); },
         [](int p) { return weight(kingZone, p); }},
    };
    for (const PhaseCase& c : cases) {
        Board board = boardFromFen(c.fen);
        for (int phase = 0; phase <= 32; ++phase) {
            board.gamePhase = phase;
            const Activity a = activity(board, WHITE);
            EXPECT_EQ(a.mobility, c.mobility(phase)) << c.what << " at phase " << phase;
            EXPECT_EQ(a.kingAttack, c.kingAttack(phase)) << c.what << " at phase " << phase;
        }
    }
}

}  // namespace
