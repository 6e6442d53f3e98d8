#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "board/board.h"
#include "search/simple_pv_search.h"
#include "search/time_manager.h"
#include "support/captured_lines.h"
#include "uci/line_output.h"
#include "uci/search_agent.h"

namespace tessovar::test {

// A coordinate move ("e2e4", "e7e8q") with the given type; the promotion letter becomes the
// piece of the colour that stands on the origin square, so the board is needed for it.
inline Move moveOf(const Board& board, std::string_view text, int type = UNSCORED) {
    Move m{squareFromText(text[0], text[1]), squareFromText(text[2], text[3]), EMPTY, 0, type};
    if (text.size() > 4) {
        const Color side = pieceColor[board.squareToPiece[m.from]];
        const std::string_view letters = "pnbrq";
        m.promotionPiece = makePiece[side][letters.find(text[4])];
    }
    return m;
}

inline std::string textOf(const Move& m) {
    return Board::moveToText(m);
}

// The tests' own table of 1 MB, for searches run without the agent.
inline HashTable& searchTable() {
    static HashTable table(1, "TestTable");
    return table;
}

// What the agent would hand a search: here the tests' table, a stop request that never
// comes and the protocol output (which a CapturedLines diverts).
inline SearchServices testServices() {
    static const StopSignal neverStopped;
    return SearchServices{TableAccess(&searchTable(), 1), &neverStopped,
                          std::numeric_limits<std::uint32_t>::max(), writeLine};
}

// The limits of "go depth N".
inline SearchLimits fixedDepth(int depth) {
    SearchLimits limits;
    limits.searchMode = FIXED_DEPTH;
    limits.depth = depth;
    return limits;
}

// The time of a search that reads no clock and stops only at the deepest iteration.
inline const TimeManager& clocklessTime() {
    static const SearchLimits limits = fixedDepth(80);
    static const TimeManager time(limits, WHITE, 0);
    return time;
}

// The search object is large (its evaluator alone is over 100 KB): keep it off the stack.
// It searches with the tests' table, is never asked to stop and reads no clock.
inline std::unique_ptr<SimplePVSearch> newSearchObject() {
    auto s = std::make_unique<SimplePVSearch>();
    s->services = testServices();
    s->timeManager = &clocklessTime();
    return s;
}

// The tests' table, emptied.
inline TableAccess emptiedSearchTable() {
    searchTable().clear();
    searchTable().replacementCount = 0;
    return testServices().table;
}

// The agent with a small, empty table, so that tests neither pay for clearing the default
// 128 MB nor see entries of an earlier test.
inline SearchAgent* agentWithSmallTable(std::uint64_t megabytes = 1) {
    SearchAgent* agent = SearchAgent::getInstance();
    if (agent->hashSize != megabytes || !agent->hashTable) {
        agent->hashSize = megabytes;
        agent->resizeHashTable();
    }
    agent->hashTable->clear();
    agent->hashTable->replacementCount = 0;
    return agent;
}

// Runs a fixed-depth search of the agent on a position, synchronously; its lines are
// captured by the caller's CapturedLines if there is one.
inline SimplePVSearch& searchToDepth(const std::string& fen, int depth) {
    SearchAgent* agent = agentWithSmallTable();
    agent->newGame();
    agent->setFenPosition(fen);
    agent->limits.searchMode = FIXED_DEPTH;
    agent->limits.depth = depth;
    agent->searchNow();
    return engineSearchObject();
}

}  // namespace tessovar::test
