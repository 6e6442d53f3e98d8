// The text of the search's lines, and its reports of iterations, root moves and the best move.
#include "search/search_output.h"

#include <algorithm>

#include "search/simple_pv_search.h"

namespace tessovar {

// Scores count plies from the root, and a mate is printed in full moves, negative when the side to
// move is being mated. With MATE_SCORE 20000, a value of 19995 gives (5 + 1) / 2, "mate 3", and
// -19996 gives -4 / 2, "mate -2". The + 1 rounds the winner's odd ply count up.
std::string scoreText(int value, int alpha, int beta) {
    std::string text;
    if (value > MATE_TEXT_BOUND)
        text = "mate " + std::to_string((MATE_SCORE - value + 1) / 2);
    else if (value < -MATE_TEXT_BOUND)
        text = "mate " + std::to_string((-MATE_SCORE - value) / 2);
    else
        text = "cp " + std::to_string(value);
    // A score on the edge of the window is only a bound, so both tests include equality; a mate
    // score can carry the suffix too.
    if (value >= beta)
        text += " lowerbound";
    else if (value <= alpha)
        text += " upperbound";
    return text;
}

// The rate over the milliseconds that actually elapsed: whole seconds would report the node
// count itself for every search shorter than a second, and overstate longer ones by up to half.
std::uint64_t nodesPerSecond(NodeCount count, std::int64_t timeMs) {
    // At least one millisecond is assumed, which keeps the division below from dividing by zero.
    const auto ms = static_cast<std::uint64_t>(std::max<std::int64_t>(timeMs, 1));
    // The count is widened before it is multiplied, since 5,000,000 nodes times 1000 would already
    // overflow 32 bits.
    return static_cast<std::uint64_t>(count) * 1000 / ms;
}

std::string depthText(int depth) {
    return "info depth " + std::to_string(depth);
}

std::string variationText(const PvLine& line, int score, Window window, int depth, int time,
                          int rank, NodeCount nodes) {
    std::string text = depthText(depth);
    if (rank > 0) text += " multipv " + std::to_string(rank);
    text += " score " + scoreText(score, window.alpha, window.beta) + " time " +
            std::to_string(time) + " nodes " + std::to_string(nodes) + " nps " +
            std::to_string(nodesPerSecond(nodes, time)) + " pv";
    // Entries past the length may be leftovers of other lines, so they are not read.
    for (int i = 0; i < line.length; ++i) {
        text += ' ';
        text += Board::moveToText(line.moves[i]);
    }
    return text;
}

std::string nodesText(NodeCount nodes, int time, int hashfull) {
    return "info nodes " + std::to_string(nodes) + " time " + std::to_string(time) + " nps " +
           std::to_string(nodesPerSecond(nodes, time)) + " hashfull " + std::to_string(hashfull);
}

void SimplePVSearch::reportIteration(const PvLine* line, const Move& best, int time, int hashfull,
                                     int depth, int alpha, int beta) const {
    // Without a best move or a first move in the line, the whole report is dropped. The test works
    // on an empty line too, because PvLine's constructor sets its first entry to the empty move.
    if (best.from == NONE || line->moves[0].from == NONE) return;
    services.writeLine(depthText(depth));
    services.writeLine(variationText(*line, best.score, {alpha, beta}, depth, time, 0, nodes));
    services.writeLine(nodesText(nodes, time, hashfull));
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
    // The ponder move is optional, and is reported only after a real best move.
    if (ponderMove.from != NONE) text += " ponder " + Board::moveToText(ponderMove);
    services.writeLine(text);
}

}  // namespace tessovar
