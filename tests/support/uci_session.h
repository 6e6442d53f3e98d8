// The fixture of the in-process protocol tests: a fresh engine for every test, its lines
// captured.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "support/captured_lines.h"
#include "uci/engine.h"
#include "uci/searcher.h"

namespace tessovar::test {

// Reads one command line and runs it, as one turn of the command loop does.
void execute(Uci& uci, const std::string& line);

// How a session's engine gets its search. Protocol tests that should hold for every search
// can run over a table of these (a parameterised fixture built on UciSession).
using SearcherFactory = std::unique_ptr<Searcher> (*)();
std::unique_ptr<Searcher> classicSearcher();

// The engine as the command loop finds it at start-up: the options with their start-up
// values, the agent idle at the start position (standard chess) with a 128 MB table. Each
// test gets an engine of its own, which it may change at will.
class UciSession : public ::testing::Test {
  protected:
    explicit UciSession(SearcherFactory searcher = classicSearcher) : searcher(searcher) {}
    void SetUp() override;
    // Waits for the engine's searches before the engine goes.
    void TearDown() override;

    void execute(const std::string& line) { test::execute(*uci, line); }

    // Declared first, so that it outlives the engine that writes to it.
    CapturedLines captured;
    std::unique_ptr<Engine> engine;
    SearchAgent* agent = nullptr;
    Uci* uci = nullptr;

  private:
    SearcherFactory searcher;
};

}  // namespace tessovar::test
