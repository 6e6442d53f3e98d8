// The "Threads" option with the modern search, in-process: a change starts or ends threads for
// the next "go" and leaves a running search alone. Run under ThreadSanitizer too (the
// Concurrency prefix).
#include <gtest/gtest.h>

#include <filesystem>

#include "support/uci_session.h"

namespace {

// The threads of this process, from the kernel's list of them.
long threadsOfThisProcess() {
    long count = 0;
    for (const auto& task : std::filesystem::directory_iterator("/proc/self/task")) {
        static_cast<void>(task);
        ++count;
    }
    return count;
}

using ConcurrencyModernThreadsOption = tessovar::test::UciSession;

TEST_F(ConcurrencyModernThreadsOption, AGoRightAfterAChangeSearchesOnTheNewNumber) {
    execute("setoption name Search value Modern");
    execute("setoption name Hash value 16");
    std::size_t answers = 0;
    // One search to its end; the agent's search thread is gone after it, the helpers stay.
    auto searchOnce = [&] {
        execute("go depth 4");
        ASSERT_TRUE(captured.waitForCount("bestmove ", ++answers));
        agent->finishSearches();
    };
    execute("setoption name Threads value 1");
    searchOnce();
    const long alone = threadsOfThisProcess();
    for (int threads : {4, 2, 8, 1, 3}) {
        SCOPED_TRACE(threads);
        execute("setoption name Threads value " + std::to_string(threads));
        searchOnce();
        EXPECT_EQ(threadsOfThisProcess() - alone, threads - 1);
    }

    // A change while a search runs waits for the next "go": the running one keeps its three
    // threads (and the agent's search thread) and goes on.
    execute("go infinite");
    ASSERT_TRUE(captured.waitFor("info depth 2"));
    execute("setoption name Threads value 6");
    EXPECT_EQ(threadsOfThisProcess() - alone, 3);
    EXPECT_EQ(captured.count("bestmove "), answers);
    execute("stop");
    ASSERT_TRUE(captured.waitForCount("bestmove ", ++answers));
    agent->finishSearches();
    searchOnce();
    EXPECT_EQ(threadsOfThisProcess() - alone, 5);

    // The classic search keeps to one thread whatever the option says; its helpers are gone
    // with the modern search.
    execute("setoption name Search value Classic");
    EXPECT_EQ(threadsOfThisProcess(), alone);
    searchOnce();
    EXPECT_EQ(threadsOfThisProcess(), alone);
}

}  // namespace
