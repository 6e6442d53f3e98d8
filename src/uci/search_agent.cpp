#include "uci/search_agent.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <random>
#include <string>
#include <system_error>

#include "search/simple_pv_search.h"
#include "search/strength_limit.h"
#include "search/time_manager.h"
#include "uci/line_output.h"

namespace tessovar {

namespace {

// The one search object, built before the program's entry runs; every search runs on it.
SimplePVSearch searchObject;

// Held by a search thread for its whole search, so that searches run one after another.
std::mutex searchMutex;

// The strength limit of a search: none at fixed depth, which stays exact, and none unless the
// interface asked for one. Its seed differs from one search to the next, so that the same
// position does not always get the same weaker move.
StrengthLimit strengthLimitOf(const SearchRequest& request) {
    if (!request.playing.limitStrength || request.limits.searchMode == FIXED_DEPTH)
        return StrengthLimit{};
    static const std::uint64_t processSeed = std::random_device{}();
    return strengthLimitFor(request.playing.elo, processSeed ^ request.board.key ^ request.ticket);
}

}  // namespace

SimplePVSearch& engineSearchObject() {
    return searchObject;
}

SearchAgent::SearchAgent() {
    createHashTable();
}

SearchAgent* SearchAgent::getInstance() {
    static SearchAgent* const instance = new SearchAgent();
    return instance;
}

void SearchAgent::createHashTable() {
    hashTable.reset();
    try {
        hashTable = std::make_unique<HashTable>(hashSize, "DefaultHashTable");
    } catch (const std::bad_alloc& e) {
        std::fprintf(stderr, "Failed to allocate memory for transposition table: %s\n", e.what());
        std::fflush(stderr);
        std::exit(1);
    }
}

void SearchAgent::resizeHashTable() {
    finishSearches();
    createHashTable();
}

void SearchAgent::clearHash() {
    finishSearches();
    searchGeneration = 0;
    hashTable->clear();
}

void SearchAgent::releaseHashTable() {
    finishSearches();
    hashTable.reset();
}

void SearchAgent::newGame() {
    // A running search is asked to stop first: an infinite search would otherwise hold the
    // lock until a "stop" that the waiting command loop could never read.
    finishSearches();
    std::lock_guard<std::mutex> lock(searchMutex);
    board.setStartPosition();
    searchGeneration = 0;
    hashTable->clear();
    limits = SearchLimits{};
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
    writeLine("info Executing perft...");
    auto counter = std::make_unique<SimplePVSearch>();
    counter->services.writeLine = writeLine;
    Board position = board;
    const std::uint64_t count = counter->perft(position, limits.depth, 1);
    writeLine("info Finished perft: " + std::to_string(count));
}

std::int64_t SearchAgent::timeToSearch() const {
    return TimeManager(limits, board.sideToMove, playing.moveOverhead).budgetMs();
}

SearchServices SearchAgent::servicesFor(std::uint32_t ticket) const {
    return SearchServices{table(), &stopSignal, ticket, writeLine};
}

// The request is the one copy of the position a search makes: the thread searches on it.
std::shared_ptr<SearchRequest> SearchAgent::makeRequest() {
    return std::make_shared<SearchRequest>(
        SearchRequest{board, limits, ++lastTicket, multiPv, playing});
}

void SearchAgent::searchNow() {
    finishSearches();
    searchThreadMain(*makeRequest());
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

void SearchAgent::searchThreadMain(SearchRequest& request) {
    std::lock_guard<std::mutex> lock(searchMutex);
    ++searchGeneration;
    hashTable->replacementCount = 0;

    SimplePVSearch& s = searchObject;
    s.services = servicesFor(request.ticket);
    s.multiPv = request.multiPv;
    TimeManager time(request.limits, request.board.sideToMove, request.playing.moveOverhead);
    s.strength = strengthLimitOf(request);
    time.thinkAtLeast(s.strength.thinkShare, std::chrono::steady_clock::now());
    // The table holds the scores of the searches before; those of a search that judged
    // positions otherwise are not this one's, and a weaker level's must never guide the full
    // engine. A change of judgement starts from an empty table.
    if (s.strength.positionalWeight != lastPositionalWeight ||
        s.strength.evaluationNoise != lastEvaluationNoise) {
        hashTable->clear();
        lastPositionalWeight = s.strength.positionalWeight;
        lastEvaluationNoise = s.strength.evaluationNoise;
    }
    s.search(request.board, time);
}

}  // namespace tessovar
