// The agent's commands, its table and its search threads.
#include "uci/search_agent.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <system_error>

#include "search/simple_pv_search.h"
#include "search/time_manager.h"
#include "uci/modern_searcher.h"

namespace tessovar {

SearchAgent::SearchAgent(LineWriter out, std::unique_ptr<Searcher> classic)
    : out(std::move(out)), classic(std::move(classic)), searcher(this->classic.get()) {}

SearchAgent::~SearchAgent() {
    finishSearches();
}

void SearchAgent::createHashTable() {
    hashTable.reset();
    try {
        if (!modern) hashTable = std::make_unique<HashTable>(hashSize, "DefaultHashTable");
        searcher->tableResized(hashSize);
    } catch (const std::bad_alloc& e) {
        std::fprintf(stderr, "Failed to allocate memory for transposition table: %s\n", e.what());
        std::fflush(stderr);
        std::exit(1);
    }
}

void SearchAgent::followSearchChoice() {
    const bool modernWanted = chosenSearch == SearchKind::MODERN && !playing.limitStrength;
    if (modernWanted == (modern != nullptr)) return;
    finishSearches();
    if (modernWanted) {
        hashTable.reset();
        try {
            modern = std::make_unique<ModernSearcher>(hashSize);
        } catch (const std::bad_alloc& e) {
            std::fprintf(stderr, "Failed to allocate memory for transposition table: %s\n",
                         e.what());
            std::fflush(stderr);
            std::exit(1);
        }
        searcher = modern.get();
    } else {
        modern.reset();
        searcher = classic.get();
        createHashTable();
    }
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
// the moves are played on that position.
void SearchAgent::setFenPosition(const std::string& text) {
    const std::size_t moves = text.find(" moves");
    board.setFen(std::string_view(text).substr(0, moves));
    if (moves != std::string::npos) board.playMoves(std::string_view(text).substr(moves + 6));
}

void SearchAgent::setMovesPosition(const std::string& text) {
    board.applyMoves(text);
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
        SearchRequest{board, limits, ++lastTicket, multiPv, playing, goLine, showWdl});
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
