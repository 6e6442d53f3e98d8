// The search agent: position, table, limits of the next search, and the search thread.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "board/board.h"
#include "search/search_limits.h"
#include "search/search_services.h"
#include "uci/playing_options.h"
#include "uci/searcher.h"

namespace tessovar {

class ModernSearcher;

// Between the protocol front end and the search: it keeps what the commands set, starts each
// search on a thread of its own so that the command loop stays free for "isready", "stop" and
// "ponderhit", and waits for the running search before it touches what a search uses.
class SearchAgent {
  public:
    using HashData = tessovar::HashData;
    using HashTable = tessovar::HashTable;
    using enum HashFlag;

    // The agent has no table until its size is set ("Hash", whose start-up value the front end
    // applies); its lines go to `out`. `classic` runs the searches until the options choose
    // the modern search.
    SearchAgent(LineWriter out, std::unique_ptr<Searcher> classic);
    SearchAgent(const SearchAgent&) = delete;
    SearchAgent& operator=(const SearchAgent&) = delete;
    // Stops every search and waits for it before the table goes.
    ~SearchAgent();

    void startSearch();
    // Runs the search of the current limits on the calling thread, to its end; for the
    // benchmark and for tests.
    SearchResult searchNow();
    // Asks every search started so far to stop; returns at once.
    void stopSearch();
    // The opponent has played the move the search was pondering on. The principal-variation
    // search ends as on a stop and answers with what it has found; the modern search goes on
    // thinking, on the clock of its "go".
    void ponderhit() {
        if (!searcher->ponderhit(lastTicket)) stopSearch();
    }
    // Puts the search that `chosenSearch` and the strength limit ask for in charge; a change
    // waits for the running search, frees the table of the one and builds the other's at the
    // current size. The strength levels play on the principal-variation search, whatever
    // the choice.
    void followSearchChoice();
    // Hands "Use Network" and "EvalFile" to the modern search, now if it is in charge and
    // otherwise when it is put in charge; the principal-variation search never sees them.
    void followEvaluationChoice();
    SearchKind searchInCharge() const { return modern ? SearchKind::MODERN : SearchKind::CLASSIC; }
    void newGame();
    // "position fen" and "position startpos": a FEN that is not a chess position is refused,
    // and moves are played up to the first that is not legal; each refusal is reported in one
    // "info string" line.
    void setFenPosition(const std::string& text);
    void setMovesPosition(const std::string& text);
    void runPerft();
    // Builds the table of hashSize megabytes for the search in charge. When its memory cannot
    // be had the agent keeps a table of the size it had (at start-up, the largest it can have,
    // down to 1 MB), sets hashSize to it and says so in one "info string" line; so does a
    // change of search.
    void createHashTable();
    void clearHash();
    void resizeHashTable();
    // The budget of a timed search of the current position and limits.
    std::int64_t timeToSearch() const;

    // Stops every search and waits until each has written its best move. The command loop
    // calls it before it touches what a search uses: the table, at "ucinewgame", at a "Hash"
    // or "Clear Hash" change and at exit.
    void finishSearches();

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
    // The "Search" option; followSearchChoice makes it count.
    SearchKind chosenSearch = SearchKind::CLASSIC;
    // "UCI_ShowWDL".
    bool showWdl = false;
    // "Use Network" and "EvalFile" (empty: the built-in network), for the modern search.
    bool useNetwork = false;
    std::string evalFile;
    // "Threads": the modern search searches with that many; the principal-variation search
    // always searches on one. A change reaches the next "go", not a running search.
    int threadCount = 1;
    // The last "go" line, for the search that reads it by the protocol's rules.
    std::string goLine;
    std::uint16_t searchGeneration = 1;
    // The principal-variation search's table; none while the modern search, which has a table
    // of its own, is in charge.
    std::unique_ptr<HashTable> hashTable;

  private:
    // The size of the table in use, whichever search has it; 0 before the first.
    std::uint64_t tableMegabytes = 0;
    TableAccess table() const { return TableAccess(hashTable.get(), searchGeneration); }
    // What a search answering the "go" of this ticket is handed: this agent's table, its stop
    // request and its line writer.
    SearchServices servicesFor(std::uint32_t ticket) const;
    std::shared_ptr<SearchRequest> makeRequest();
    SearchResult searchThreadMain(SearchRequest& request);
    // Builds the table through `build` at hashSize megabytes, or else at the fallback sizes.
    void buildTable(const std::function<void(std::uint64_t)>& build);
    void reportRefusedMove(const PlayedMoves& played) const;
    void reapFinishedThreads();

    struct SearchThread {
        std::thread thread;
        std::shared_ptr<std::atomic<bool>> finished;
    };

    const LineWriter out;
    std::unique_ptr<Searcher> classic;
    // Exists only while it is in charge, and its table with it.
    std::unique_ptr<ModernSearcher> modern;
    // The one of the two that runs the searches; it changes only while none runs.
    Searcher* searcher;
    // Held by a search thread for its whole search, so that searches run one after another.
    std::mutex searchMutex;
    // Every "go" gets the next ticket; a stop covers every ticket issued so far.
    std::uint32_t lastTicket = 0;
    StopSignal stopSignal;
    std::vector<SearchThread> threads;
};

}  // namespace tessovar
