// The benchmark: fixed-depth searches of fixed positions, whose node total fingerprints the search.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "search/search_services.h"
#include "uci/search_kind.h"

namespace tessovar {

// The fixed positions of the benchmark: openings, middlegames and endgames.
const std::vector<std::string>& benchmarkPositions();

struct BenchmarkResult {
    std::uint64_t nodes = 0;
    std::int64_t milliseconds = 0;  // processor time
};

// Searches every benchmark position to the given depth, each after "ucinewgame" with a table
// of the given size, and sums the nodes; the searches' lines go to `out`. The node total is
// the fingerprint of the search's behaviour: it changes only when the search does. Each
// search has its own.
BenchmarkResult runBenchmark(int depth, int hashMegabytes, const LineWriter& out,
                             SearchKind search = SearchKind::CLASSIC);

}  // namespace tessovar
