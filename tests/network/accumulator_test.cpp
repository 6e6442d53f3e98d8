#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "network/accumulator.h"
#include "network/accumulator_stack.h"
#include "network/features.h"
#include "network/kernels.h"
#include "network/network_test_support.h"

using namespace tessovar;
using namespace tessovar::network;
using namespace tessovar::test;

namespace {

struct GameStart {
    const char* fen;
    bool chess960;
};

// Standard and Chess960 castling of every kind (king beside, on or far from its rook), en
// passant, promotions with and without capture, and an ordinary middle game.
const GameStart starts[] = {
    {START_FEN, false},
    {"r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1", false},
    {"n1n5/PPPk4/8/8/8/8/4Kppp/5N1N b - - 0 1", false},
    {"rnbqkbnr/ppp1p1pp/8/3pPp2/8/8/PPPP1PPP/RNBQKBNR w KQkq f6 0 3", false},
    {"bbqnnrkr/pppppppp/8/8/8/8/PPPPPPPP/BBQNNRKR w KQkq - 0 1", true},
    {"1r2k1r1/pppppppp/8/8/8/8/PPPPPPPP/1R2K1R1 w GBgb - 0 1", true},
    {"2r3kr/8/8/8/8/8/8/1RK4R w HBhc - 0 1", true},
    {"1rk3r1/8/8/8/3pP3/8/8/1RK3R1 b GBgb e3 0 1", true},
};
constexpr int GAME_PLIES = 400;
constexpr int GAMES_PER_START = 6;

using PieceCounts = std::map<std::pair<int, int>, int>;

// How many of each piece on each square a change or a board difference puts on (positive) or
// takes off (negative); pieces that go and come back on the same square count zero.
PieceCounts netEffect(const FeatureChange& change) {
    PieceCounts net;
    for (int i = 0; i < change.addedCount; ++i)
        ++net[{change.added[i].piece, change.added[i].square}];
    for (int i = 0; i < change.removedCount; ++i)
        --net[{change.removed[i].piece, change.removed[i].square}];
    std::erase_if(net, [](const auto& entry) { return entry.second == 0; });
    return net;
}

PieceCounts difference(const Board& before, const Board& after) {
    PieceCounts net;
    for (Square s = A1; s <= H8; ++s) {
        if (before.squareToPiece[s] == after.squareToPiece[s]) continue;
        if (before.squareToPiece[s] != EMPTY) --net[{before.squareToPiece[s], s}];
        if (after.squareToPiece[s] != EMPTY) ++net[{after.squareToPiece[s], s}];
    }
    return net;
}

// The kinds of move the games must have gone through for the test to mean anything.
struct MoveKinds {
    int castlings = 0, chess960Castlings = 0, enPassants = 0, promotions = 0,
        capturingPromotions = 0;
};

void countKind(const Board& before, const Move& m, MoveKinds& kinds) {
    const Piece piece = before.squareToPiece[m.from];
    const Piece target = before.squareToPiece[m.to];
    if (pieceType[piece] == KING && target != EMPTY && pieceColor[target] == pieceColor[piece])
        ++kinds.chess960Castlings;
    else if (pieceType[piece] == KING && std::abs(m.to - m.from) == 2 && !before.chess960)
        ++kinds.castlings;
    if (before.isEnPassantCapture(m)) ++kinds.enPassants;
    if (m.promotionPiece != EMPTY)
        ++(target == EMPTY ? kinds.promotions : kinds.capturingPromotions);
}

}  // namespace

TEST(MoveFeatures, EveryMoveOfLongRandomGamesChangesWhatMakeMoveChanges) {
    MoveKinds kinds;
    int failures = 0;
    for (const GameStart& start : starts)
        for (int game = 0; game < GAMES_PER_START; ++game)
            for (const RandomGameStep& step :
                 randomGame(start.fen, start.chess960, GAME_PLIES, 1000 + game)) {
                Board after = step.before;
                MoveBackup backup;
                after.makeMove(step.move, backup);
                countKind(step.before, step.move, kinds);
                if (netEffect(moveFeatures(step.before, step.move)) ==
                    difference(step.before, after))
                    continue;
                if (++failures <= 3)
                    ADD_FAILURE() << Board::moveToText(step.move) << " in "
                                  << step.before.boardDiagram("");
            }
    EXPECT_EQ(failures, 0);
    EXPECT_GT(kinds.castlings, 0);
    EXPECT_GT(kinds.chess960Castlings, 0);
    EXPECT_GT(kinds.enPassants, 0);
    EXPECT_GT(kinds.promotions, 0);
    EXPECT_GT(kinds.capturingPromotions, 0);
}

class AccumulatorStackPaths : public testing::TestWithParam<const Kernels*> {};

// Along each game the stack is pushed and the move made (with a null move now and then), and
// evaluated only at some plies, so that updates also run over several pending plies; then
// the line is unwound. At every evaluated ply the accumulator must be the one a refresh
// computes from the board.
TEST_P(AccumulatorStackPaths, AgreeWithARefreshAfterEveryMoveAndUnmake) {
    const Kernels& kernels = *GetParam();
    const auto net = randomNetwork(7);
    AccumulatorStack stack(*net, kernels);
    int failures = 0;
    auto check = [&](const Board& board, const char* when, int ply) {
        Accumulator fresh;
        refreshAccumulator(*net, kernels, board, fresh);
        if (std::memcmp(&fresh, &stack.current(), sizeof fresh) == 0 &&
            stack.evaluate(board) == evaluateAccumulator(*net, kernels, fresh, board.sideToMove))
            return;
        if (++failures <= 3)
            ADD_FAILURE() << when << " at ply " << ply << "\n" << board.boardDiagram("");
    };
    for (const GameStart& start : starts)
        for (int game = 0; game < 2; ++game) {
            const std::vector<RandomGameStep> steps =
                randomGame(start.fen, start.chess960, AccumulatorStack::MAX_PLIES / 2, 77 + game);
            if (steps.empty()) continue;
            Board board = steps.front().before;
            stack.reset(board);
            std::vector<MoveBackup> backups;
            std::vector<bool> nulls;
            for (std::size_t ply = 0; ply < steps.size(); ++ply) {
                const bool null = ply % 11 == 5 && !board.isInCheck();
                MoveBackup backup;
                if (null) {
                    stack.pushNull();
                    board.makeNullMove(backup);
                    check(board, "after a null move", static_cast<int>(ply));
                    stack.pop();
                    board.unmakeNullMove(backup);
                }
                stack.push(board, steps[ply].move);
                board.makeMove(steps[ply].move, backup);
                backups.push_back(backup);
                if (ply % 3 != 1) check(board, "after a move", static_cast<int>(ply));
            }
            for (std::size_t ply = steps.size(); ply-- > 0;) {
                stack.pop();
                board.unmakeMove(backups[ply]);
                if (ply % 4 == 0) check(board, "after an unmake", static_cast<int>(ply));
            }
            EXPECT_EQ(stack.depth(), 0);
        }
    EXPECT_EQ(failures, 0);
}

INSTANTIATE_TEST_SUITE_P(Kernels, AccumulatorStackPaths,
                         testing::Values(&plainKernels(), &bestKernels()),
                         [](const testing::TestParamInfo<const Kernels*>& param) {
                             return std::string(param.index == 0 ? "Plain" : "Best");
                         });
