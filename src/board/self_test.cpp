#include <string>

#include "board/board.h"
#include "board/line_output.h"
#include "board/process_clock.h"
#include "board/zobrist.h"

namespace tessovar {

// Times a million rounds of full generation with every generated move made and unmade, and
// shows the incremental key beside the recomputed one: they differ when the key update is
// wrong.
void Board::selfTest() {
    printBoard("");
    const std::int64_t start = getTimeMs();
    const Color side = sideToMove;
    int n = 0;
    MoveBackup backup;
    for (int round = 0; round < 1000000; ++round) {
        MoveList list;
        MoveIterator it(list);
        generateAllMoves(it, side);
        for (list.index = 0; list.index < list.size;) {
            const Move& m = list.moves[list.index++];
            makeMove(m, backup);
            unmakeMove(backup);
            ++n;
        }
    }
    writeLine("sideToMove:  " + std::to_string(static_cast<int>(side)));
    writeLine("Key inc:     " + std::to_string(static_cast<unsigned long long>(key)));
    writeLine("Key gen:     " + std::to_string(static_cast<unsigned long long>(computeKey(*this))));
    const std::int64_t elapsed = getTimeMs() - start;
    writeLine("Time:        " + std::to_string(elapsed));
    writeLine("Perft:       " + std::to_string(n));
    writeLine("MoveCounter: " + std::to_string(moveCounter));
    // The rate over the milliseconds elapsed; less than one counts as one.
    const std::int64_t ms = elapsed < 1 ? 1 : elapsed;
    writeLine("NPS:         " + std::to_string(static_cast<std::int64_t>(n) * 1000 / ms));
}

void testCommand() {
    Board one;
    writeLine("teste -----------------------------");
    Board two = one;
    one.applyMoves(
        "c2c4 h7h6 g1f3 g7g6 e2e4 f7f6 f3h4 e7e6 h4g6 d7d6 g6h8 c7c6 d2d4 b7b6 b1c3 a7a6 d1h5");
    Board three;
    three.applyMoves("e2e4 h7h6 d2d4 g7g6 b1c3 f7f6 d1g4 e7e6 g4g6");
    one.selfTest();
    two.selfTest();
    three.selfTest();
    Board four;
    four.setFen("rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b KQkq e3 0 1");
    four.selfTest();
}

}  // namespace tessovar
