// The modern evaluation: colour-blind, and its trace adds up to the evaluation itself.
#include <gtest/gtest.h>

#include <cctype>
#include <string>

#include "modern_eval/evaluation.h"

using namespace tessovar;
using namespace tessovar::modern;

namespace {

// Checks two properties of the modern evaluator over a fixed set of positions. The first test
// scores each position and its colour-swapped mirror, built as FEN text, and expects the same
// number. The second rebuilds the evaluation from the trace's counts and the default weights and
// expects the traced value back. Both tests read this table, and a failure prints the FEN of the
// entry.
const char* const positions[] = {
    "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1",
    "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1",
    "r1b2rk1/2q1bppp/p2p1n2/np2p3/3PP3/5N1P/PPBN1PP1/R1BQR1K1 w - - 1 13",
    "2rq1rk1/pp1bppbp/3p1np1/4n3/3NP2P/1BN1BP2/PPPQ2P1/2KR3R w - - 1 13",
    "8/2p5/3p4/KP5r/1R3p1k/8/4P1P1/8 w - - 0 1",
    "8/8/4kpp1/3p4/p6P/2B4b/6P1/6K1 w - - 0 1",
    "5k2/7R/4P2p/5K2/p1r2P1p/8/8/8 b - - 0 1",
    "8/3K4/2p5/p2b4/P7/1k6/8/8 b - - 0 1",
    "6k1/5ppp/8/8/8/8/5PPP/3R2K1 w - - 0 1",
    "8/8/8/4k3/8/8/4P3/4K3 w - - 0 1",
    "4k3/8/8/8/8/8/8/4KB2 w - - 0 1",
    "4k3/8/2b5/8/8/5B2/8/4K3 b - - 0 1",
    "2kr3r/ppp2ppp/2n5/3q4/3P4/2PB1Q2/P4PPP/R4RK1 b - - 0 1",
};

// The same position with the colours exchanged: ranks mirrored, pieces recoloured, the other
// side to move.
std::string mirroredFen(const std::string& fen) {
    // "4k3/8/8/8/8/8/8/4KB2 w - - 0 1" becomes "4kb2/8/8/8/8/8/8/4K3 b - - 0 1". En passant and
    // both counters are not carried over, so an entry with an en-passant square would lose it in
    // its mirror.
    std::string placement = fen.substr(0, fen.find(' '));
    std::string rest = fen.substr(fen.find(' ') + 1);
    std::string ranks[8];
    int r = 0;
    for (char c : placement) {
        if (c == '/') {
            ++r;
            continue;
        }
        // Digits are not upper case and toupper leaves them alone, so the counts of empty squares
        // pass through unchanged.
        ranks[r] += std::isupper(static_cast<unsigned char>(c))
                        ? static_cast<char>(std::tolower(static_cast<unsigned char>(c)))
                        : static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    }
    std::string mirrored;
    for (int i = 7; i >= 0; --i) mirrored += ranks[i] + (i ? "/" : "");
    const char side = rest[0] == 'w' ? 'b' : 'w';
    std::string castling = rest.substr(2, rest.find(' ', 2) - 2);
    for (char& c : castling)
        if (c != '-')
            c = std::isupper(static_cast<unsigned char>(c))
                    ? static_cast<char>(std::tolower(static_cast<unsigned char>(c)))
                    : static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return mirrored + " " + side + " " + castling + " - 0 1";
}

Board boardOf(const std::string& fen) {
    Board board;
    board.setFen(fen);
    return board;
}

TEST(ModernEvaluation, IsTheSameForTheMirroredPosition) {
    Evaluator evaluator;
    for (const char* fen : positions) {
        const Board board = boardOf(fen);
        const Board mirrored = boardOf(mirroredFen(fen));
        // No sign change is needed: the score is from the side to move, and the mirror swaps that
        // side too.
        EXPECT_EQ(evaluator.evaluate(board), evaluator.evaluate(mirrored)) << fen;
    }
}

// The tuner recomputes evaluations from traces: the weights times the counts, tapered and
// scaled as the trace says, must give back the evaluation.
TEST(ModernEvaluation, TraceReproducesTheEvaluation) {
    Evaluator evaluator;
    for (const char* fen : positions) {
        const Board board = boardOf(fen);
        Trace trace;
        TraceSummary summary;
        const int white = tracedEvaluation(board, defaultWeights, trace, summary);
        // The traced value is from White's side, evaluate's from the side to move, hence the
        // negation for Black.
        EXPECT_EQ(board.sideToMove == WHITE ? white : -white, evaluator.evaluate(board)) << fen;

        Score sum = summary.nonLinear;
        Weights weights = defaultWeights;
        std::vector<const Score*> values;
        std::vector<const Count*> counts;
        // The pointers lead into the local copy of the weights, which must outlive the summing
        // loop.
        visitWeights(weights, [&](const char*, Score* first, int n) {
            for (int i = 0; i < n; ++i) values.push_back(first + i);
        });
        visitWeights(trace, [&](const char*, Count* first, int n) {
            for (int i = 0; i < n; ++i) counts.push_back(first + i);
        });
        // Weights and counts are paired by visiting order alone. The assertion ends the test on
        // unequal lengths, before the loop could index past the end of counts.
        ASSERT_EQ(values.size(), counts.size());
        for (std::size_t i = 0; i < values.size(); ++i)
            sum += *values[i] * (counts[i]->white - counts[i]->black);
        EXPECT_EQ(finalEvaluation(sum, summary), white) << fen;
    }
}

}  // namespace
