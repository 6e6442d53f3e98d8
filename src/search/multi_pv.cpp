// The several-line search of one iteration, its lines' order and their report.
#include "search/multi_pv.h"

#include <algorithm>
#include <string>
#include <utility>

#include "search/node_steps.h"
#include "search/search_output.h"

namespace tessovar {

namespace {

// The searched range of the root list is its first `size` moves. A line's move is parked
// behind that range, with its node count, so that the next line's root search, which only
// walks the range, never sees it; the order of the other moves is kept.
void parkFirstMove(MoveList& list, NodeCount* counts) {
    std::rotate(list.moves, list.moves + 1, list.moves + list.size);
    std::rotate(counts, counts + 1, counts + list.size);
    --list.size;
}

// Brings the parked moves back to the front, in the order they were parked.
void unparkMoves(MoveList& list, NodeCount* counts, std::size_t total) {
    std::reverse(list.moves + list.size, list.moves + total);
    std::reverse(counts + list.size, counts + total);
    std::rotate(list.moves, list.moves + list.size, list.moves + total);
    std::rotate(counts, counts + list.size, counts + total);
    list.size = total;
}

}  // namespace

void leaveOutRootMoves(MoveList& list, const std::vector<Move>& moves) {
    std::size_t kept = 0;
    for (std::size_t i = 0; i < list.size; ++i) {
        const Move& m = list.moves[i];
        if (std::none_of(moves.begin(), moves.end(),
                         [&](const Move& x) { return m.sameMoveAs(x); }))
            list.moves[kept++] = m;
    }
    list.size = kept;
}

void SimplePVSearch::LinesDeleter::operator()(MultiPv* records) const {
    delete records;
}

MultiPv* SimplePVSearch::startLines() {
    const std::size_t legalMoves = rootIterator.list->size;
    if (multiPv <= 1 || legalMoves == 0) return nullptr;
    if (!lines) lines.reset(new MultiPv());
    lines->start(multiPv, legalMoves);
    return lines.get();
}

void MultiPv::start(int requested, std::size_t legalMoves) {
    const auto count =
        std::min(static_cast<std::size_t>(std::clamp(requested, 1, MAX_PV_LINES)), legalMoves);
    lines.assign(count, Line{});
    rankScores.assign(count, {});
}

int MultiPv::searchIteration(SimplePVSearch& search, Board& board, int depth, PvLine& first,
                             Window& window) {
    MoveList& list = *search.rootIterator.list;
    NodeCount* counts = search.rootNodeCounts;
    const std::size_t total = list.size;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        Line& line = lines[i];
        PvLine pv;
        Window w = SimplePVSearch::iterationWindow(depth, rankScores[i].data());
        int score = search.rootSearch(board, search.rootInfo, w.alpha, w.beta, depth, 0, &pv);
        if ((score <= w.alpha || score >= w.beta) && !search.stopNow()) {
            w = {-MATE_SCORE, MATE_SCORE};
            score = search.rootSearch(board, search.rootInfo, w.alpha, w.beta, depth, 0, &pv);
        }
        // As in the one-line search, the first iteration runs to its end whatever happens.
        if (search.stopNow() && depth > 1) {
            unparkMoves(list, counts, total);
            return 0;
        }
        pv.length = playableLength(board, pv);
        line.pv = pv;
        line.score = score;
        line.window = w;
        parkFirstMove(list, counts);
    }
    unparkMoves(list, counts, total);
    sortLines(list, counts);
    for (std::size_t r = 0; r < lines.size(); ++r) rankScores[r][depth - 1] = lines[r].score;
    first = lines[0].pv;
    window = lines[0].window;
    return lines[0].score;
}

// Each line is the best of the moves left to it, but a later line can still score above an
// earlier one: its search starts from a table that the earlier lines filled, and a reduced
// move's score is not exact. The lines are shown best first all the same. Few lines ever
// move, so a stable insertion sort, which needs no buffer, is the cheapest.
void MultiPv::sortLines(MoveList& list, NodeCount* counts) {
    for (std::size_t i = 1; i < lines.size(); ++i) {
        for (std::size_t j = i; j > 0 && lines[j].score > lines[j - 1].score; --j) {
            std::swap(lines[j], lines[j - 1]);
            std::swap(list.moves[j], list.moves[j - 1]);
            std::swap(counts[j], counts[j - 1]);
        }
    }
}

void MultiPv::report(const SimplePVSearch& search, int time, int hashfull, int depth) const {
    search.services.writeLine(depthText(depth));
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const Line& line = lines[i];
        if (line.pv.length == 0 || line.pv.moves[0].from == NONE) continue;
        search.services.writeLine(variationText(line.pv, line.score, line.window, depth, time,
                                                static_cast<int>(i) + 1, search.nodes));
    }
    search.services.writeLine(nodesText(search.nodes, time, hashfull));
}

}  // namespace tessovar
