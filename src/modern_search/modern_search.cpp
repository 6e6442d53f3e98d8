// "go": the root moves, the shared state of one search, the wait for "stop" or "ponderhit",
// and the "bestmove" line.
#include "modern_search/modern_search.h"

#include <algorithm>
#include <thread>

#include "modern_search/search_worker.h"
#include "modern_search/thread_pool.h"

namespace tessovar::modern {

namespace {

// The legal moves of the root, restricted to "searchmoves" when any of those is legal.
std::vector<RootMove> rootMovesOf(const Board& root, const SearchLimits& limits) {
    Board board = root;
    MoveIterator generated{Unfilled{}};
    generated.list->clear();
    if (board.isInCheck())
        board.generateEvasions(generated, board.sideToMove);
    else
        board.generateAllMoves(generated, board.sideToMove);
    std::vector<RootMove> all, chosen;
    for (std::size_t i = 0; i < generated.list->size; ++i) {
        const Move m = generated.list->moves[i];
        MoveBackup backup;
        board.makeMove(m, backup);
        const bool legal = !board.isNotLegal();
        board.unmakeMove(backup);
        if (!legal) continue;
        RootMove rm;
        rm.move = m;
        all.push_back(rm);
        const std::string text = Board::moveToText(m);
        if (std::find(limits.searchMoves.begin(), limits.searchMoves.end(), text) !=
            limits.searchMoves.end())
            chosen.push_back(rm);
    }
    return chosen.empty() ? all : chosen;
}

// The reply to expect: the variation's second move, or the table's move after the first.
MoveCode ponderMoveOf(const Board& root, const RootMove& best, const TranspositionTable& table) {
    if (best.pv.size() > 1) return best.pv[1];
    Board board = root;
    MoveBackup backup;
    board.makeMove(best.move, backup);
    TableHit hit;
    if (!table.probe(board.key, hit) || !isPseudoLegal(board, hit.move)) return NO_MOVE;
    MoveBackup replyBackup;
    board.makeMove(decodeMove(hit.move, board.sideToMove), replyBackup);
    return board.isNotLegal() ? NO_MOVE : hit.move;
}

}  // namespace

ModernSearch::ModernSearch(std::size_t hashMegabytes, int threads)
    : table(hashMegabytes), pool(std::make_unique<ThreadPool>(threads)) {}

ModernSearch::~ModernSearch() = default;

void ModernSearch::resize(std::size_t megabytes) {
    table.resize(megabytes);
}

void ModernSearch::clear() {
    table.clear();
}

void ModernSearch::newGame() {
    table.clear();
    pool->clear();
}

void ModernSearch::setThreads(int threads) {
    if (threads != pool->size()) pool->resize(threads);
}

int ModernSearch::threads() const {
    return pool->size();
}

void ModernSearch::setNetwork(const network::Network* net) {
    pool->setNetwork(net);
}

void ModernSearch::go(const Board& root, const SearchLimits& limits, ReportSink& sink,
                      SearchSignals& signals) {
    const Clock::time_point start = Clock::now();
    TimeManager time;
    time.init(limits, root.sideToMove, start);
    SharedSearch shared{
        table, signals, time, limits, {false}, {limits.ponder}, pool->nodeCounters()};
    table.newSearch();

    std::vector<RootMove> moves = rootMovesOf(root, limits);
    if (moves.empty()) {
        sink.line(std::string("info depth 0 score ") + (root.isInCheck() ? "mate 0" : "cp 0"));
    } else {
        pool->startHelpers(root, moves, shared);
        pool->mainWorker().iterativeDeepening(root, moves, shared, sink);
    }

    // Thinking on the opponent's time, or without end, waits to be told to move.
    while ((limits.infinite || shared.pondering.load(std::memory_order_relaxed)) &&
           !signals.stop.load(std::memory_order_relaxed)) {
        if (shared.pondering.load(std::memory_order_relaxed) &&
            signals.ponderhit.load(std::memory_order_relaxed))
            break;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    // The helpers searched on meanwhile; they end here, and the answer waits for the last.
    shared.stopped.store(true, std::memory_order_relaxed);
    pool->waitForHelpers();
    nodes = shared.totalNodes();

    if (moves.empty()) {
        sink.line("bestmove 0000");
        return;
    }
    const RootMove& best = moves[0];
    std::string text = "bestmove " + Board::moveToText(best.move);
    const MoveCode ponder = ponderMoveOf(root, best, table);
    if (ponder != NO_MOVE) {
        Board afterBest = root;
        MoveBackup backup;
        afterBest.makeMove(best.move, backup);
        text += " ponder " + Board::moveToText(decodeMove(ponder, afterBest.sideToMove));
    }
    sink.line(text);
}

}  // namespace tessovar::modern
