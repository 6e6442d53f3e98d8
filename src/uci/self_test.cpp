// The self-test's rounds and the lines it writes.
#include "uci/self_test.h"

#include <string>

#include "board/zobrist.h"
#include "search/process_clock.h"

namespace tessovar {

void printBoard(const Board& board, std::string_view prefix, const LineWriter& out) {
    const std::string text = board.boardDiagram(prefix);
    std::size_t start = 0;
    // With <=, a text that ends in a line break yields one more, empty line: "ab\n" writes "ab"
    // and then "". An empty text writes one empty line.
    while (start <= text.size()) {
        const std::size_t nl = text.find('\n', start);
        const std::size_t end = nl == std::string::npos ? text.size() : nl;
        out(std::string_view(text).substr(start, end - start));
        if (nl == std::string::npos) break;
        start = nl + 1;
    }
}

// The two keys differ when the incremental key update is wrong.
void selfTest(Board& board, const LineWriter& out) {
    printBoard(board, "", out);
    const std::int64_t start = getTimeMs();
    const Color side = board.sideToMove;
    int n = 0;
    // One backup is enough, as a move is taken back before the next is made.
    MoveBackup backup;
    for (int round = 0; round < 1000000; ++round) {
        MoveList list;
        MoveIterator it(list);
        board.generateAllMoves(it, side);
        // The index moves on inside the body, as soon as the move has been taken from the list.
        for (list.index = 0; list.index < list.size;) {
            const Move& m = list.moves[list.index++];
            board.makeMove(m, backup);
            board.unmakeMove(backup);
            ++n;
        }
    }
    out("sideToMove:  " + std::to_string(static_cast<int>(side)));
    out("Key inc:     " + std::to_string(static_cast<unsigned long long>(board.key)));
    out("Key gen:     " + std::to_string(static_cast<unsigned long long>(computeKey(board))));
    // The clock has also run over the key recomputation and the three lines above, but not over
    // the diagram, which is written before it starts.
    const std::int64_t elapsed = getTimeMs() - start;
    out("Time:        " + std::to_string(elapsed));
    out("Perft:       " + std::to_string(n));
    out("MoveCounter: " + std::to_string(board.moveCounter));
    // The rate over the milliseconds elapsed; less than one counts as one.
    const std::int64_t ms = elapsed < 1 ? 1 : elapsed;
    // Widened before multiplying: 20 moves a round make n 20,000,000, and a thousand times that no
    // longer fits 32 bits. Over 500 ms this gives 40,000,000.
    out("NPS:         " + std::to_string(static_cast<std::int64_t>(n) * 1000 / ms));
}

void testCommand(const LineWriter& out) {
    Board one;
    out("teste -----------------------------");
    // Copied before the moves are played on the first board, so it keeps the state of a fresh one.
    Board two = one;
    one.applyMoves(
        "c2c4 h7h6 g1f3 g7g6 e2e4 f7f6 f3h4 e7e6 h4g6 d7d6 g6h8 c7c6 d2d4 b7b6 b1c3 a7a6 d1h5");
    Board three;
    three.applyMoves("e2e4 h7h6 d2d4 g7g6 b1c3 f7f6 d1g4 e7e6 g4g6");
    selfTest(one, out);
    selfTest(two, out);
    selfTest(three, out);
    Board four;
    four.setFen("rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b KQkq e3 0 1");
    selfTest(four, out);
}

}  // namespace tessovar
