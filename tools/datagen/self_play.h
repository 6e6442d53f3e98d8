// Self-play over several threads, a game to a thread at a time, appending whole games to the
// data file and a line per game to its log, so that a run can be stopped and resumed.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <string>

#include "tools/datagen/game_loop.h"
#include "tools/datagen/position_searcher.h"

namespace tessovar::datagen {

struct DatagenSettings {
    // The data file; its log is this name with ".log" added.
    std::string output;
    // Totals of the file, earlier runs included: stop taking new games at either (0: none).
    std::uint64_t games = 0;
    std::uint64_t positions = 0;
    int threads = 1;
    std::uint64_t seed = 1;
    GameSettings game;
    // Names the searcher in the log: a resumed run must play with the same one.
    std::string searcherName;
};

struct DatagenProgress {
    std::uint64_t games = 0;
    std::uint64_t positions = 0;
    double seconds = 0;
    double positionsPerSecond = 0;
    // Until the nearer target, at this run's pace; negative when there is no estimate.
    double secondsLeft = -1;
};

// The log's first line: every setting that decides the games.
std::string settingsLine(const DatagenSettings& settings);

// Plays until a target is reached or `stop` is set (the games under way are then given up and
// will be played again, the same, by the next run). Reports progress every `reportSeconds`
// and once at the end. Returns an error text, or an empty string.
std::string runSelfPlay(const DatagenSettings& settings, const SearcherFactory& makeSearcher,
                        const std::atomic<bool>& stop, double reportSeconds,
                        const std::function<void(const DatagenProgress&)>& report);

}  // namespace tessovar::datagen
