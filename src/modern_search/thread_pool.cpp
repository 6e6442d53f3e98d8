// The helpers' lives: started once, woken for every search, ended when the pool shrinks.
#include "modern_search/thread_pool.h"

#include <condition_variable>
#include <mutex>
#include <system_error>
#include <thread>

namespace tessovar::modern {

// A helper sleeps on its own lock between searches; the lock is taken only to hand it a search
// and to hear that it has left one, never while it searches.
class ThreadPool::Helper {
  public:
    // Throws std::system_error when the system starts no thread.
    explicit Helper(int index) : index(index), thread([this] { idleLoop(); }) {}

    ~Helper() {
        {
            std::lock_guard<std::mutex> lock(mutex);
            quitting = true;
        }
        wake.notify_all();
        thread.join();
    }

    void start(const Board& position, const std::vector<RootMove>& moves,
               SharedSearch& sharedSearch) {
        {
            std::lock_guard<std::mutex> lock(mutex);
            root = position;
            rootMoves = moves;
            shared = &sharedSearch;
            searching = true;
        }
        wake.notify_all();
    }

    void waitUntilIdle() {
        std::unique_lock<std::mutex> lock(mutex);
        wake.wait(lock, [this] { return !searching; });
    }

    SearchWorker worker;

  private:
    void idleLoop() {
        std::unique_lock<std::mutex> lock(mutex);
        while (true) {
            wake.wait(lock, [this] { return searching || quitting; });
            if (quitting) return;
            lock.unlock();
            worker.helperDeepening(root, rootMoves, *shared, index);
            lock.lock();
            searching = false;
            wake.notify_all();
        }
    }

    const int index;
    std::mutex mutex;
    std::condition_variable wake;
    bool searching = false;
    bool quitting = false;
    // The search handed over, read by the helper only while `searching` is set.
    Board root;
    std::vector<RootMove> rootMoves;
    SharedSearch* shared = nullptr;
    // Last, so that it starts once everything above exists.
    std::thread thread;
};

ThreadPool::ThreadPool(int threads) : main(std::make_unique<SearchWorker>()) {
    resize(threads);
}

ThreadPool::~ThreadPool() = default;

void ThreadPool::resize(int threads) {
    const std::size_t wanted = static_cast<std::size_t>(threads > 1 ? threads - 1 : 0);
    if (helpers.size() > wanted) helpers.resize(wanted);
    while (helpers.size() < wanted) {
        try {
            helpers.push_back(std::make_unique<Helper>(static_cast<int>(helpers.size()) + 1));
            // The helper sleeps until its first search, whose hand-over orders this before it.
            helpers.back()->worker.setNetwork(network);
        } catch (const std::system_error&) {
            break;
        }
    }
    counters.assign(1, &main->nodeCounter());
    for (const auto& helper : helpers) counters.push_back(&helper->worker.nodeCounter());
}

void ThreadPool::clear() {
    main->clear();
    for (const auto& helper : helpers) helper->worker.clear();
}

void ThreadPool::setNetwork(const network::Network* net) {
    network = net;
    main->setNetwork(net);
    for (const auto& helper : helpers) helper->worker.setNetwork(net);
}

void ThreadPool::startHelpers(const Board& root, const std::vector<RootMove>& moves,
                              SharedSearch& shared) {
    // Every count first: the first helper to wake must not add up the last search's counts of
    // the threads that wake after it.
    main->resetNodeCount();
    for (const auto& helper : helpers) helper->worker.resetNodeCount();
    for (const auto& helper : helpers) helper->start(root, moves, shared);
}

void ThreadPool::waitForHelpers() {
    for (const auto& helper : helpers) helper->waitUntilIdle();
}

}  // namespace tessovar::modern
