#include <algorithm>
#include <string>

#include "search/simple_pv_search.h"

namespace tessovar {

std::string SimplePVSearch::scoreText(int value, int alpha, int beta) {
    std::string text;
    if (value > MATE_TEXT_BOUND)
        text = "mate " + std::to_string((MATE_SCORE - value + 1) / 2);
    else if (value < -MATE_TEXT_BOUND)
        text = "mate " + std::to_string((-MATE_SCORE - value) / 2);
    else
        text = "cp " + std::to_string(value);
    if (value >= beta)
        text += " lowerbound";
    else if (value <= alpha)
        text += " upperbound";
    return text;
}

// The rate over the milliseconds that actually elapsed: whole seconds would report the node
// count itself for every search shorter than a second, and overstate longer ones by up to half.
std::uint64_t SimplePVSearch::nodesPerSecond(NodeCount count, std::int64_t timeMs) {
    const auto ms = static_cast<std::uint64_t>(std::max<std::int64_t>(timeMs, 1));
    return static_cast<std::uint64_t>(count) * 1000 / ms;
}

void SimplePVSearch::reportIteration(const PvLine* line, const Move& best, int time, int hashfull,
                                     int depth, int alpha, int beta) const {
    if (best.from == NONE || line->moves[0].from == NONE) return;
    const std::string n = std::to_string(nodes);
    const std::string nps = std::to_string(nodesPerSecond(nodes, time));
    const std::string t = std::to_string(time);
    services.writeLine("info depth " + std::to_string(depth));
    std::string pv = "info depth " + std::to_string(depth) + " score " +
                     scoreText(best.score, alpha, beta) + " time " + t + " nodes " + n + " nps " +
                     nps + " pv";
    for (int i = 0; i < line->length; ++i) {
        pv += ' ';
        pv += Board::moveToText(line->moves[i]);
    }
    services.writeLine(pv);
    services.writeLine("info nodes " + n + " time " + t + " nps " + nps + " hashfull " +
                       std::to_string(hashfull));
}

void SimplePVSearch::reportCurrentMove(const Move& move, int number) const {
    services.writeLine("info currmove " + Board::moveToText(move) + " currmovenumber " +
                       std::to_string(number));
}

void SimplePVSearch::reportBestMove() const {
    if (bestMove.from == NONE) {
        services.writeLine("bestmove (none)");
        return;
    }
    std::string text = "bestmove " + Board::moveToText(bestMove);
    if (ponderMove.from != NONE) text += " ponder " + Board::moveToText(ponderMove);
    services.writeLine(text);
}

}  // namespace tessovar
