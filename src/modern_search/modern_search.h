// The modern search as a front end drives it: a table, its threads, and "go".
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

#include "board/board.h"
#include "modern_search/search_limits.h"
#include "modern_search/search_report.h"
#include "modern_search/transposition_table.h"

namespace tessovar::network {
struct Network;
}

namespace tessovar::modern {

class ThreadPool;

class ModernSearch {
  public:
    // The table of the given size in megabytes (rounded down to a power of two of buckets), and
    // that many threads to search with.
    explicit ModernSearch(std::size_t hashMegabytes, int threads = 1);
    ~ModernSearch();
    ModernSearch(const ModernSearch&) = delete;
    ModernSearch& operator=(const ModernSearch&) = delete;

    // Call these only while no search runs.
    void resize(std::size_t megabytes);
    // Empties the table.
    void clear();
    // Forgets everything the earlier games taught: the table and the workers' histories.
    void newGame();
    // The network evaluates from here on, or with none (the default) the hand-written
    // evaluation. The network must outlive the search or the next call.
    void setNetwork(const network::Network* net);
    // Starts or ends threads until that many (at least one) search together; the next "go"
    // searches with them. Only while no search runs.
    void setThreads(int threads);
    int threads() const;

    // Searches the position (its key history included, for repetitions) within the limits,
    // on the calling thread and the helper threads, until a limit or `signals.stop` ends it.
    // The calling thread decides and reports; it answers once every helper has stopped. Writes the
    // information lines and then exactly one "bestmove" line to the sink. With `limits.ponder` (or
    // `infinite`) it thinks until "ponderhit" (then goes on with its clock budget, counted
    // from then) or "stop", and never answers before one of them.
    void go(const Board& root, const SearchLimits& limits, ReportSink& sink,
            SearchSignals& signals);

    // The nodes of the last search, over all its threads.
    std::uint64_t lastNodes() const { return nodes; }
    // The table's use per mille, as the information lines give it.
    int hashfull() const { return table.hashfull(); }

  private:
    TranspositionTable table;
    std::unique_ptr<ThreadPool> pool;
    std::uint64_t nodes = 0;
};

}  // namespace tessovar::modern
