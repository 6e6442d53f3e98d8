// The search threads: the main worker, run by the caller of "go", and the helpers, each a
// thread of its own that waits between searches.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "board/board.h"
#include "modern_search/search_worker.h"

namespace tessovar::modern {

class ThreadPool {
  public:
    // The main worker and `threads - 1` helpers.
    explicit ThreadPool(int threads);
    // Ends and joins every helper.
    ~ThreadPool();
    ThreadPool(const ThreadPool&) = delete;
    ThreadPool& operator=(const ThreadPool&) = delete;

    // Starts or ends helpers until `threads` search in all (at least one). The helpers that stay
    // keep what they learnt. A helper that the system refuses to start is left out: the search
    // runs on the threads it has. Call only between searches.
    void resize(int threads);
    int size() const { return 1 + static_cast<int>(helpers.size()); }

    SearchWorker& mainWorker() { return *main; }
    // Every worker forgets its histories. Call only between searches.
    void clear();
    // Every worker evaluates with the network (none: the hand-written evaluation), also those
    // that a later resize starts. Only while no search runs.
    void setNetwork(const network::Network* net);

    // Wakes every helper to search the root with its own copy of the moves; returns at once.
    void startHelpers(const Board& root, const std::vector<RootMove>& moves, SharedSearch& shared);
    // Waits until every helper has left its search: set `shared.stopped` first.
    void waitForHelpers();

    // Every worker's node counter, the main one's first.
    std::span<const std::atomic<std::uint64_t>* const> nodeCounters() const { return counters; }

  private:
    class Helper;

    std::unique_ptr<SearchWorker> main;
    std::vector<std::unique_ptr<Helper>> helpers;
    std::vector<const std::atomic<std::uint64_t>*> counters;
    const network::Network* network = nullptr;
};

}  // namespace tessovar::modern
