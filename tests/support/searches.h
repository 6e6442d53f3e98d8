// The table of searches that the protocol tests run over, and the fixture of the in-process
// ones.
#pragma once

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "support/uci_session.h"

namespace tessovar::test {

// One search the "Search" option chooses, with the few places where the protocol's reading
// and the engine's differ.
struct SearchRow {
    // The test name's suffix: the option's value, and the threads when they are several.
    const char* name;
    // The commands that choose it, one a line; empty for the engine's default. The modern
    // search's rows set "Threads" too, whose default is the processors online.
    const char* setup;
    // A "ponderhit" ends a ponder search that has no clock. The classic search reads every
    // ponderhit as a stop; the modern search thinks on, after it, within its "go" limits.
    bool ponderhitEndsUnlimitedSearch;
    // A bare "go" is answered without a stop: the classic search reads it as depth 1, the
    // modern search (as the protocol) as a search without limits.
    bool bareGoEnds;
    // The best move is the first line of the last iteration reported. The modern search may
    // answer with the best move of an iteration that a stop or the clock ended unreported.
    bool answersWithLastReportedLine;
    // The threads that the setup gives the search.
    int threads = 1;
};

// Test failures name the row.
inline void PrintTo(const SearchRow& row, std::ostream* out) {
    *out << row.name;
}

// Every search, the default first, each on one thread.
const std::vector<SearchRow>& allSearches();
// Those, and the modern search on four threads: for the tests of what runs concurrently.
const std::vector<SearchRow>& allSearchesAndThreads();
std::string searchName(const ::testing::TestParamInfo<SearchRow>& info);

// The row's setup, a command an element.
std::vector<std::string> setupCommands(const SearchRow& row);

// Sends the row's setup to an engine, whatever the engine is.
template <typename Engine>
void chooseSearch(Engine& engine, const SearchRow& row) {
    for (const std::string& command : setupCommands(row)) engine.send(command);
}

// UciSession with the row's search chosen through the option.
class EverySearchSession : public UciSession, public ::testing::WithParamInterface<SearchRow> {
  protected:
    void SetUp() override;
};

}  // namespace tessovar::test

// Runs a value-parameterised suite over every search; its tests read "Suite.Test/Classic".
#define TESSOVAR_OVER_EVERY_SEARCH(suite)                                                   \
    INSTANTIATE_TEST_SUITE_P(, suite, ::testing::ValuesIn(::tessovar::test::allSearches()), \
                             ::tessovar::test::searchName)
// The same with the four threads' row, "Suite.Test/ModernFourThreads".
#define TESSOVAR_OVER_EVERY_SEARCH_AND_THREADS(suite)                                        \
    INSTANTIATE_TEST_SUITE_P(, suite,                                                        \
                             ::testing::ValuesIn(::tessovar::test::allSearchesAndThreads()), \
                             ::tessovar::test::searchName)
