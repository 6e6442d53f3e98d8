// Helpers of the search tests: moves from text, a search object of the tests' own, and small
// engines that search a position synchronously.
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
#include "uci/engine.h"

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

// A line writer that keeps nothing.
inline LineWriter discardLines() {
    return [](std::string_view) {};
}

// What the agent would hand a search: here the tests' table, a stop request that never
// comes and the given line writer.
inline SearchServices testServices(LineWriter out = discardLines()) {
    static const StopSignal neverStopped;
    return SearchServices{TableAccess(&searchTable(), 1), &neverStopped,
                          std::numeric_limits<std::uint32_t>::max(), std::move(out)};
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
inline std::unique_ptr<SimplePVSearch> newSearchObject(LineWriter out = discardLines()) {
    auto s = std::make_unique<SimplePVSearch>();
    s->services = testServices(std::move(out));
    s->timeManager = &clocklessTime();
    return s;
}

// The tests' table, emptied.
inline TableAccess emptiedSearchTable() {
    searchTable().clear();
    searchTable().replacementCount = 0;
    return testServices().table;
}

// A fresh engine with a small table, so that tests do not pay for clearing the default 128 MB.
inline std::unique_ptr<Engine> engineWithSmallTable(LineWriter out = discardLines(),
                                                    std::uint64_t megabytes = 1) {
    auto engine = std::make_unique<Engine>(std::move(out));
    engine->agent.hashSize = megabytes;
    engine->agent.resizeHashTable();
    return engine;
}

// A fixed-depth search of a position on a fresh engine, synchronously; its lines go to `out`.
inline SearchResult searchToDepth(const std::string& fen, int depth,
                                  LineWriter out = discardLines()) {
    const auto engine = engineWithSmallTable(std::move(out));
    SearchAgent& agent = engine->agent;
    agent.setFenPosition(fen);
    agent.limits = fixedDepth(depth);
    return agent.searchNow();
}

}  // namespace tessovar::test
