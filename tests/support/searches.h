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
    // The option's value; also the test name's suffix.
    const char* name;
    // The command that chooses it; empty for the engine's default.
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
};

// Test failures name the row.
inline void PrintTo(const SearchRow& row, std::ostream* out) {
    *out << row.name;
}

// Every search, the default first.
const std::vector<SearchRow>& allSearches();
std::string searchName(const ::testing::TestParamInfo<SearchRow>& info);

// Sends the row's setup to an engine, whatever the engine is.
template <typename Engine>
void chooseSearch(Engine& engine, const SearchRow& row) {
    if (*row.setup) engine.send(row.setup);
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
