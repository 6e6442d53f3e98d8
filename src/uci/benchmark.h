// The benchmark: fixed-depth searches of fixed positions, whose node total fingerprints the search.
#pragma once

#include <cstdint>
#include <optional>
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
    // The wall clock's: the time to depth of a search on several threads.
    std::int64_t wallMilliseconds = 0;
    // Whether the modern search evaluated with the network.
    bool network = false;
};

// Searches every benchmark position to the given depth, each after "ucinewgame" with a table
// of the given size, and sums the nodes; the searches' lines go to `out`. The node total is
// the fingerprint of the search's behaviour: it changes only when the search does. Each
// search has its own, on one thread; the modern search on more threads gives other totals
// from run to run. `network` set has the modern search evaluate with the built-in network
// (true) or its hand-written evaluation (false) whatever the option's default; unset, the
// default holds.
BenchmarkResult runBenchmark(int depth, int hashMegabytes, const LineWriter& out,
                             SearchKind search = SearchKind::CLASSIC, int threads = 1,
                             std::optional<bool> network = std::nullopt);

}  // namespace tessovar
