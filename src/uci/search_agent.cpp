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
#include "uci/line_output.h"
#include "uci/move_overhead.h"

namespace tessovar {

namespace {

// The one search object, built before the program's entry runs; every search runs on it.
SimplePVSearch searchObject;

// Held by a search thread for its whole search, so that searches run one after another.
std::mutex searchMutex;

// The strength limit of a search: none at fixed depth, which stays exact, and none unless the
// interface asked for one. Its seed differs from one search to the next, so that the same
// position does not always get the same weaker move.
StrengthLimit strengthLimitOf(const SearchRequest& request, std::int64_t budgetMs) {
    const SearchMode mode = request.limits.searchMode;
    if (!request.playing.limitStrength || mode == FIXED_DEPTH) return StrengthLimit{};
    static const std::uint64_t processSeed = std::random_device{}();
    const bool clock = mode == TIMED || mode == FIXED_TIME;
    return strengthLimitFor(request.playing.elo, clock ? budgetMs : 0,
                            processSeed ^ request.board.key ^ request.ticket,
                            std::chrono::steady_clock::now());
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
    return clockBudget(limits, board.sideToMove, playing.moveOverhead);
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
    const SearchLimits& go = request.limits;
    switch (go.searchMode) {
        case TIMED:
        case FIXED_TIME:
            s.fixedDepth = false;
            s.infinite = false;
            s.depthLimit = 80;
            s.timeLimit = clockBudget(go, request.board.sideToMove, request.playing.moveOverhead);
            break;
        case FIXED_DEPTH:
            s.fixedDepth = true;
            s.infinite = false;
            s.depthLimit = go.depth;
            break;
        case MOVES_TO_GO:
        case SEARCH_MOVES:
            s.fixedDepth = true;
            s.infinite = false;
            s.depthLimit = 5;
            break;
        case INFINITE:
            s.infinite = true;
            s.depthLimit = 80;
            break;
    }
    s.strength = strengthLimitOf(request, s.timeLimit);
    // The table holds the scores of the searches before; those of a search that judged
    // positions otherwise are not this one's, and a weaker level's must never guide the full
    // engine. A change of judgement starts from an empty table.
    if (s.strength.positionalWeight != lastPositionalWeight ||
        s.strength.evaluationNoise != lastEvaluationNoise) {
        hashTable->clear();
        lastPositionalWeight = s.strength.positionalWeight;
        lastEvaluationNoise = s.strength.evaluationNoise;
    }
    s.search(request.board);
}

std::int64_t timeToSearch(const SearchLimits& limits, Color sideToMove) {
    const bool white = sideToMove == WHITE;
    return timeToSearch(limits.searchMode, limits.moveTime,
                        white ? limits.whiteTime : limits.blackTime,
                        white ? limits.whiteIncrement : limits.blackIncrement, limits.movesToGo);
}

std::int64_t clockBudget(const SearchLimits& limits, Color sideToMove, std::int64_t overhead) {
    const std::int64_t budget = timeToSearch(limits, sideToMove);
    return limits.searchMode == TIMED ? afterMoveOverhead(budget, overhead) : budget;
}

std::int64_t timeToSearch(SearchMode mode, std::int64_t moveTime, std::int64_t time,
                          std::int64_t increment, int movesToGo) {
    struct Band {
        int divisor, atLeast, below;
    };
    static constexpr Band timeControlTable[6] = {{27, 180000, 900000}, {25, 60000, 180000},
                                                 {23, 10000, 30000},   {21, 5000, 10000},
                                                 {19, 1000, 5000},     {17, 0, 1000}};

    if (mode == FIXED_TIME) return moveTime;
    // The increment is added to the share of the clock: it is time the move gets back, so
    // more of it must never mean less thought. A negative one counts as none, and one too
    // large to add saturates.
    const std::int64_t bonus = std::max<std::int64_t>(increment, 0);
    auto share = [time, bonus](std::int64_t divisor) {
        const std::int64_t base = time / divisor;
        return base > 0 && bonus > INT64_MAX - base ? INT64_MAX : base + bonus;
    };
    // A single move left to the time control would otherwise get the whole clock, and any
    // delay between the processor clock the search watches and the wall clock the interface
    // keeps would lose on time; no move gets more than half of what is left.
    auto capped = [time](std::int64_t budget) {
        return time > 0 && budget > time / 2 ? time / 2 : budget;
    };
    if (movesToGo > 0) return capped(share(movesToGo));
    for (const Band& band : timeControlTable)
        if (band.atLeast <= time && time < band.below) return capped(share(band.divisor));
    return capped(share(30));
}

}  // namespace tessovar
