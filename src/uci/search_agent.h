#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "board/board.h"
#include "search/transposition_table.h"

namespace tessovar {

class SimplePVSearch;

enum SearchMode : int { TIMED, FIXED_DEPTH, MOVES_TO_GO, FIXED_TIME, SEARCH_MOVES, INFINITE };

// The limits of one "go", as the go handler left them in the agent. Each search thread gets
// its own copy, taken when the command loop starts it, together with a copy of the position:
// later commands can then change the agent while the search runs without touching anything
// the search reads.
struct SearchRequest {
    Board board;
    SearchMode searchMode = TIMED;
    std::int64_t whiteTime = 0;
    std::int64_t whiteIncrement = 0;
    std::int64_t blackTime = 0;
    std::int64_t blackIncrement = 0;
    int depth = 5;
    int movesToGo = 0;
    std::int64_t moveTime = 0;
    std::uint32_t ticket = 0;
    std::int64_t moveOverhead = 0;
    bool limitStrength = false;
    int elo = 0;
};

// The budget of a timed search in milliseconds: the mover's clock divided by the moves to go,
// or by the divisor of the clock's band, plus the increment; never more than half the clock.
std::int64_t timeToSearch(SearchMode mode, std::int64_t moveTime, std::int64_t time,
                          std::int64_t increment, int movesToGo);
// The budget a search gets: the one above, less the interface's Move Overhead when it comes
// from the clock.
std::int64_t clockBudget(SearchMode mode, std::int64_t moveTime, std::int64_t time,
                         std::int64_t increment, int movesToGo, std::int64_t overhead);

class SearchAgent {
  public:
    // The payload of one table entry: one 64-bit word, value in the lowest 16 bits.
    struct HashData {
        std::int16_t value = 0;
        std::int16_t depth = 0;
        std::uint8_t flags = 1;
        std::uint8_t from = NONE;
        std::uint8_t to = NONE;
        std::uint8_t promotionPiece = EMPTY;
    };
    static_assert(sizeof(HashData) == 8);

    enum : int { LOWER_BOUND = 1, UPPER_BOUND = 2, EXACT = 4, NULL_MOVE_CUT = 8 };

    using HashTable = TranspositionTable<unsigned int, HashData, 4>;

    static SearchAgent* getInstance();

    void startSearch();
    // Runs the search of the current limits on the calling thread, to its end; for the
    // developer tool's benchmark and for tests.
    void searchNow();
    // Asks every search started so far to stop; returns at once.
    void stopSearch();
    void newGame();
    void setFenPosition(const std::string& text);
    void setMovesPosition(const std::string& text);
    void runPerft();
    void createHashTable();
    void clearHash();
    void resizeHashTable();
    std::int64_t timeToSearch() const;

    // Stops every search and waits until each has written its best move. The command loop
    // calls it before it touches what a search uses: the table, at "ucinewgame", at a "Hash"
    // or "Clear Hash" change and at exit.
    void finishSearches();
    // Releases the table at exit, once no search runs.
    void releaseHashTable();

    // A search of this ticket must stop: the command loop asked for it.
    bool stopRequested(std::uint32_t ticket) const {
        return stopTicket.load(std::memory_order_relaxed) >= ticket;
    }
    // An infinite or ponder search that has finished its deepest iteration holds its best move
    // here until "stop", "ponderhit" or "quit" asks for it.
    void waitUntilStopRequested(std::uint32_t ticket);
    // A limited search that has found its move early holds it until `until` has come, or a
    // stop has been asked for; it waits without using the processor.
    void waitUntilStopRequested(std::uint32_t ticket, std::chrono::steady_clock::time_point until);

    // The search calls this as soon as a move is made: the child probes the same bucket a
    // little later, and the load from memory is then under way.
    void hashPrefetch(Key key) const { hashTable->prefetch(static_cast<std::uint32_t>(key >> 32)); }

    bool hashGet(Key key, HashData& out, int ply) {
        const auto upper = static_cast<std::uint32_t>(key >> 32);
        if (const HashTable::HashEntry* e = hashTable->find(upper)) {
            out = e->data;
            if (out.value > 19899)
                out.value = static_cast<std::int16_t>(out.value - ply);
            else if (out.value < -19899)
                out.value = static_cast<std::int16_t>(out.value + ply);
            return true;
        }
        out = HashData{};
        return false;
    }

    void hashPut(Key key, int value, int depth, int ply, int flags, Move& move) {
        if (value > 19899)
            value += ply;
        else if (value < -19899)
            value -= ply;
        const auto upper = static_cast<std::uint32_t>(key >> 32);
        if (move.from == NONE) {
            // A result without a best move keeps the move an earlier search found here.
            if (const HashTable::HashEntry* e = hashTable->find(upper)) {
                move.from = e->data.from;
                move.to = e->data.to;
                move.promotionPiece = e->data.promotionPiece;
                move.score = 0;
                move.type = HASH_MOVE;
            } else {
                move = emptyMove;
            }
        }
        HashData data;
        data.value = static_cast<std::int16_t>(value);
        data.depth = static_cast<std::int16_t>(depth);
        data.flags = static_cast<std::uint8_t>(flags);
        data.from = static_cast<std::uint8_t>(move.from);
        data.to = static_cast<std::uint8_t>(move.to);
        data.promotionPiece = static_cast<std::uint8_t>(move.promotionPiece);
        hashTable->store(upper, data, static_cast<std::int16_t>(depth + 100 * searchGeneration));
    }

    Board board;
    SearchMode searchMode = TIMED;
    std::atomic<bool> searchInProgress{false};
    std::uint64_t hashSize = 128;
    int threadNumber = 1;
    std::int64_t whiteTime = 0;
    std::int64_t whiteIncrement = 0;
    std::int64_t blackTime = 0;
    std::int64_t blackIncrement = 0;
    int depth = 5;
    int movesToGo = 0;
    std::int64_t moveTime = 0;
    // The options beyond the first four; at their defaults a search is as it always was.
    std::int64_t moveOverhead = 0;
    bool limitStrength = false;
    int elo = 0;
    std::uint16_t searchGeneration = 1;
    std::unique_ptr<HashTable> hashTable;

  private:
    SearchAgent();
    SearchRequest makeRequest();
    void searchThreadMain(const SearchRequest& request);
    void reapFinishedThreads();

    struct SearchThread {
        std::thread thread;
        std::shared_ptr<std::atomic<bool>> finished;
    };

    // Every "go" gets the next ticket; a stop covers every ticket issued so far, including a
    // search whose thread has not started yet, and none issued later.
    std::uint32_t lastTicket = 0;
    std::atomic<std::uint32_t> stopTicket{0};
    std::mutex stopMutex;
    std::condition_variable stopSignal;
    std::vector<SearchThread> threads;
};

// The engine's one search object, on which every search of the agent runs; its results
// (best move, score, node count) stay readable after a search has ended.
SimplePVSearch& engineSearchObject();

}  // namespace tessovar
