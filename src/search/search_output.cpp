#include <string>

#include "board/line_output.h"
#include "search/simple_pv_search.h"

namespace tessovar {

std::string SimplePVSearch::scoreText(int value, int alpha, int beta) {
    std::string text;
    if (value > 19700)
        text = "mate " + std::to_string((MATE_SCORE - value + 1) / 2);
    else if (value < -19700)
        text = "mate " + std::to_string((-MATE_SCORE - value) / 2);
    else
        text = "cp " + std::to_string(value);
    if (value >= beta)
        text += " lowerbound";
    else if (value <= alpha)
        text += " upperbound";
    return text;
}

NodeCount SimplePVSearch::nodesPerSecond(NodeCount count, std::int64_t timeMs) {
    if (timeMs > 1000) return static_cast<NodeCount>(count / static_cast<NodeCount>(timeMs / 1000));
    return count;
}

void SimplePVSearch::reportIteration(const PvLine* line, const Move& best, int time, int hashfull,
                                     int depth, int alpha, int beta) const {
    if (best.from == NONE || line->moves[0].from == NONE) return;
    const std::string n = std::to_string(nodes);
    const std::string nps = std::to_string(nodesPerSecond(nodes, time));
    const std::string t = std::to_string(time);
    writeLine("info depth " + std::to_string(depth));
    std::string pv = "info depth " + std::to_string(depth) + " score " +
                     scoreText(best.score, alpha, beta) + " time " + t + " nodes " + n + " nps " +
                     nps + " pv";
    for (int i = 0; i < line->length; ++i) {
        pv += ' ';
        pv += Board::moveToText(line->moves[i]);
    }
    writeLine(pv);
    writeLine("info nodes " + n + " time " + t + " nps " + nps + " hashfull " +
              std::to_string(hashfull));
}

void SimplePVSearch::reportCurrentMove(const Move& move, int number) const {
    writeLine("info currmove " + Board::moveToText(move) + " currmovenumber " +
              std::to_string(number));
}

void SimplePVSearch::reportBestMove() const {
    if (bestMove.from == NONE) {
        writeLine("bestmove (none)");
        return;
    }
    std::string text = "bestmove " + Board::moveToText(bestMove);
    if (ponderMove.from != NONE) text += " ponder " + Board::moveToText(ponderMove);
    writeLine(text);
}

}  // namespace tessovar
