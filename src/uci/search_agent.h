#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "board/board.h"
#include "search/search_limits.h"
#include "search/search_services.h"
#include "uci/playing_options.h"

namespace tessovar {

class SimplePVSearch;

// What a search thread is handed: its own copy of the position and of the limits, taken when
// the command loop starts it, so that later commands can change the agent while the search
// runs without touching anything the search reads.
struct SearchRequest {
    Board board;
    SearchLimits limits;
    std::uint32_t ticket = 0;
    int multiPv = 1;
    PlayingOptions playing;
};

class SearchAgent {
  public:
    using HashData = tessovar::HashData;
    using HashTable = tessovar::HashTable;
    using enum HashFlag;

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
    // The budget of a timed search of the current position and limits.
    std::int64_t timeToSearch() const;

    // Stops every search and waits until each has written its best move. The command loop
    // calls it before it touches what a search uses: the table, at "ucinewgame", at a "Hash"
    // or "Clear Hash" change and at exit.
    void finishSearches();
    // Releases the table at exit, once no search runs.
    void releaseHashTable();

    // What a search answering the "go" of this ticket is handed: this agent's table, its stop
    // request and the protocol output.
    SearchServices servicesFor(std::uint32_t ticket) const;

    bool hashGet(Key key, HashData& out, int ply) const { return table().get(key, out, ply); }
    void hashPut(Key key, int value, int depth, int ply, int flags, const Move& move) const {
        table().put(key, value, depth, ply, flags, move);
    }

    Board board;
    // Filled by the go handler; every search gets its own copy.
    SearchLimits limits;
    std::uint64_t hashSize = 128;
    // The "MultiPV" option: how many principal variations each iteration reports.
    int multiPv = 1;
    // The options for play against people and bots; at their defaults a search is as it
    // always was.
    PlayingOptions playing;
    std::uint16_t searchGeneration = 1;
    std::unique_ptr<HashTable> hashTable;

  private:
    SearchAgent();
    TableAccess table() const { return TableAccess(hashTable.get(), searchGeneration); }
    std::shared_ptr<SearchRequest> makeRequest();
    void searchThreadMain(SearchRequest& request);
    void reapFinishedThreads();

    struct SearchThread {
        std::thread thread;
        std::shared_ptr<std::atomic<bool>> finished;
    };

    // Every "go" gets the next ticket; a stop covers every ticket issued so far.
    std::uint32_t lastTicket = 0;
    // How the last search judged positions (the strength limit's positional weight and noise).
    int lastPositionalWeight = FULL_POSITIONAL_WEIGHT;
    int lastEvaluationNoise = 0;
    StopSignal stopSignal;
    std::vector<SearchThread> threads;
};

// The engine's one search object, on which every search of the agent runs; its results
// (best move, score, node count) stay readable after a search has ended.
SimplePVSearch& engineSearchObject();

}  // namespace tessovar
