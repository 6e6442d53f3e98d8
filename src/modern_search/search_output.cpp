// The information lines of a finished iteration.
#include <string>

#include "modern_search/search_worker.h"

namespace tessovar::modern {

namespace {

// Turns the worker's root moves into one "info" line per requested variation, with scores as
// centipawns or as mates in full moves. Plies are halved: 31997 is three plies from mate and gives
// "mate 2", while -31996 is four plies from being mated and gives "mate -2". Node count, speed and
// table fill are read once, so the lines of one report agree.
std::string scoreText(int score) {
    std::string text = isMateScore(score) ? "mate " : "cp ";
    if (score >= VALUE_MATE_IN_MAX_PLY)
        text += std::to_string((VALUE_MATE - score + 1) / 2);
    else if (score <= VALUE_MATED_IN_MAX_PLY)
        text += std::to_string(-(VALUE_MATE + score) / 2);
    else
        text += std::to_string(score);
    return text;
}

}  // namespace

void SearchWorker::reportIteration(ReportSink& sink, int depth, int multiPvCount) const {
    const std::int64_t elapsed = shared->time.elapsed();
    const std::uint64_t n = shared->totalNodes();
    // An elapsed time of 0 counts as 1 ms to avoid dividing by zero.
    const std::uint64_t nps = n * 1000 / static_cast<std::uint64_t>(elapsed > 0 ? elapsed : 1);
    const int hashfull = shared->table.hashfull();
    for (int i = 0; i < multiPvCount; ++i) {
        const RootMove& rm = (*rootMoves)[static_cast<std::size_t>(i)];
        // A move with no score yet in this iteration shows its previous one; with neither, it gets
        // no line.
        const bool searched = rm.score != -VALUE_INFINITE;
        const int score = searched ? rm.displayScore : rm.previousScore;
        if (score == -VALUE_INFINITE) continue;
        std::string text = "info depth " + std::to_string(depth) + " seldepth " +
                           std::to_string(std::max(rm.selDepth, 1)) + " multipv " +
                           std::to_string(i + 1) + " score " + scoreText(score);
        if (rm.displayBound == BOUND_LOWER) text += " lowerbound";
        if (rm.displayBound == BOUND_UPPER) text += " upperbound";
        text += " nodes " + std::to_string(n) + " nps " + std::to_string(nps) + " hashfull " +
                std::to_string(hashfull) + " time " + std::to_string(elapsed) + " pv";
        if (rm.pv.empty()) {
            text += ' ';
            text += Board::moveToText(rm.move);
        } else {
            // Each code is decoded for the side to move at that point, so the line is played out
            // on a copy and the worker's own board stays unchanged.
            Board line = board;
            for (MoveCode code : rm.pv) {
                const Move m = decodeMove(code, line.sideToMove);
                text += ' ';
                text += Board::moveToText(m);
                MoveBackup backup;
                line.makeMove(m, backup);
            }
        }
        sink.line(text);
    }
}

}  // namespace tessovar::modern
