// The agent's commands, its table and its search threads.
#include "uci/search_agent.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <new>
#include <string>
#include <system_error>

#include "board/fen_check.h"
#include "search/simple_pv_search.h"
#include "search/time_manager.h"
#include "uci/modern_searcher.h"

namespace tessovar {

SearchAgent::SearchAgent(LineWriter out, std::unique_ptr<Searcher> classic)
    : out(std::move(out)), classic(std::move(classic)), searcher(this->classic.get()) {}

SearchAgent::~SearchAgent() {
    finishSearches();
}

namespace {

// Builds a table of the size, and says whether its memory could be had.
bool built(const std::function<void(std::uint64_t)>& build, std::uint64_t megabytes,
           std::string& error) {
    try {
        build(megabytes);
        return true;
    } catch (const std::bad_alloc& e) {
        error = e.what();
        return false;
    }
}

}  // namespace

// When the table cannot be had the engine goes on with one of the size it had, or at start-up
// with the largest that can be had, halving down to 1 MB: an engine that ends loses the game or
// the analysis in the interface.
void SearchAgent::buildTable(const std::function<void(std::uint64_t)>& build) {
    const std::uint64_t wanted = hashSize;
    const std::uint64_t fallback = tableMegabytes > 0 ? tableMegabytes : wanted / 2;
    std::string error;
    if (built(build, wanted, error)) {
        tableMegabytes = wanted;
        return;
    }
    std::fprintf(stderr, "Failed to allocate memory for transposition table: %s\n", error.c_str());
    std::fflush(stderr);
    std::string ignored;
    std::uint64_t size = fallback;
    while (size >= 1 && !built(build, size, ignored)) size /= 2;
    if (size < 1) std::exit(1);
    hashSize = tableMegabytes = size;
    out("info string Hash " + std::to_string(wanted) + " MB cannot be had: the table has " +
        std::to_string(size) + " MB");
}

// Each attempt lets the old table go before it asks for the new one, as both together may not
// fit where the new one alone does.
void SearchAgent::createHashTable() {
    buildTable([this](std::uint64_t megabytes) {
        hashTable.reset();
        if (!modern) hashTable = std::make_unique<HashTable>(megabytes, "DefaultHashTable");
        searcher->tableResized(megabytes);
    });
}

void SearchAgent::followSearchChoice() {
    const bool modernWanted = chosenSearch == SearchKind::MODERN && !playing.limitStrength;
    if (modernWanted == (modern != nullptr)) return;
    finishSearches();
    if (modernWanted) {
        hashTable.reset();
        buildTable([this](std::uint64_t megabytes) {
            modern.reset();
            modern = std::make_unique<ModernSearcher>(megabytes, threadCount);
        });
        searcher = modern.get();
        followEvaluationChoice();
    } else {
        modern.reset();
        searcher = classic.get();
        createHashTable();
    }
}

void SearchAgent::followEvaluationChoice() {
    if (!modern) return;
    finishSearches();
    const std::string error = modern->chooseEvaluation(useNetwork, evalFile);
    if (!error.empty())
        out("info string EvalFile not used (" + error + "): the built-in network evaluates");
}

void SearchAgent::resizeHashTable() {
    finishSearches();
    createHashTable();
}

void SearchAgent::clearHash() {
    finishSearches();
    searchGeneration = 0;
    if (hashTable) hashTable->clear();
    searcher->tableCleared();
}

void SearchAgent::newGame() {
    // A running search is asked to stop first: an infinite search would otherwise hold the
    // lock until a "stop" that the waiting command loop could never read.
    finishSearches();
    std::lock_guard<std::mutex> lock(searchMutex);
    board.setStartPosition();
    searchGeneration = 0;
    if (hashTable) hashTable->clear();
    limits = SearchLimits{};
    searcher->tableCleared();
    searcher->newGame();
}

// Interfaces send "position fen FEN moves ..." whenever a game started from a set-up position;
// the moves are played on that position. A FEN that is not a chess position is refused whole,
// moves and all, and the board stays as it was: a made-up position would be searched and
// played from.
void SearchAgent::setFenPosition(const std::string& text) {
    const std::size_t moves = text.find(" moves");
    std::string_view fen = std::string_view(text).substr(0, moves);
    while (!fen.empty() && fen.back() == ' ') fen.remove_suffix(1);
    std::string problem = fenProblem(fen, board.chess960, FenFields::AS_READ);
    Board next = board;
    if (problem.empty()) {
        next.setFen(fen);
        problem = setUpProblem(next);
    }
    if (!problem.empty()) {
        out("info string Invalid FEN, " + problem + ": the position stays as it was");
        return;
    }
    board = next;
    if (moves != std::string::npos)
        reportRefusedMove(board.playMoves(std::string_view(text).substr(moves + 6)));
}

void SearchAgent::setMovesPosition(const std::string& text) {
    reportRefusedMove(board.applyMoves(text));
}

// The board has stopped at the first move that is not legal in the position it reached.
void SearchAgent::reportRefusedMove(const PlayedMoves& played) const {
    if (played.refused.empty()) return;
    out("info string Illegal move " + std::string(played.refused) + " (move " +
        std::to_string(played.played + 1) + " of the list): it and the moves after it are ignored");
}

void SearchAgent::runPerft() {
    out("info Executing perft...");
    auto counter = std::make_unique<SimplePVSearch>();
    counter->services.writeLine = out;
    Board position = board;
    const std::uint64_t count = counter->perft(position, limits.depth, 1);
    out("info Finished perft: " + std::to_string(count));
}

std::int64_t SearchAgent::timeToSearch() const {
    return TimeManager(limits, board.sideToMove, playing.moveOverhead).budgetMs();
}

SearchServices SearchAgent::servicesFor(std::uint32_t ticket) const {
    return SearchServices{table(), &stopSignal, ticket, out};
}

// The request is the one copy of the position a search makes: the thread searches on it.
std::shared_ptr<SearchRequest> SearchAgent::makeRequest() {
    return std::make_shared<SearchRequest>(
        SearchRequest{board, limits, ++lastTicket, multiPv, playing, goLine, showWdl, threadCount});
}

SearchResult SearchAgent::searchNow() {
    finishSearches();
    return searchThreadMain(*makeRequest());
}

void SearchAgent::startSearch() {
    reapFinishedThreads();
    const std::shared_ptr<SearchRequest> request = makeRequest();

    auto finished = std::make_shared<std::atomic<bool>>(false);
    try {
        std::thread thread([this, request, finished] {
            searchThreadMain(*request);
            finished->store(true);
        });
        threads.push_back({std::move(thread), finished});
    } catch (const std::system_error&) {
        // Without a thread the search runs here, already asked to stop: it completes its first
        // iteration and answers this "go" with a best move all the same. The stop goes through
        // stopSearch so that it also wakes an earlier search holding its best move; that one
        // holds the lock this search is about to wait for.
        stopSearch();
        searchThreadMain(*request);
    }
}

void SearchAgent::stopSearch() {
    stopSignal.requestUpTo(lastTicket);
    searcher->stopRequested();
}

void SearchAgent::finishSearches() {
    if (threads.empty()) return;
    stopSearch();
    for (SearchThread& t : threads) t.thread.join();
    threads.clear();
}

void SearchAgent::reapFinishedThreads() {
    for (auto it = threads.begin(); it != threads.end();) {
        if (it->finished->load()) {
            it->thread.join();
            it = threads.erase(it);
        } else {
            ++it;
        }
    }
}

SearchResult SearchAgent::searchThreadMain(SearchRequest& request) {
    std::lock_guard<std::mutex> lock(searchMutex);
    ++searchGeneration;
    if (hashTable) hashTable->replacementCount = 0;
    return searcher->search(request, servicesFor(request.ticket));
}

}  // namespace tessovar
