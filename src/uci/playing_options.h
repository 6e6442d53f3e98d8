// What the options for play against people and bots set: Move Overhead and the strength limit.
#pragma once

#include <cstdint>

#include "search/strength_limit.h"
#include "search/time_manager.h"

namespace tessovar {

// As the agent keeps them and every search copies them; at these defaults a search is as it
// always was.
struct PlayingOptions {
    std::int64_t moveOverhead = MOVE_OVERHEAD_DEFAULT;
    bool limitStrength = false;
    int elo = FULL_STRENGTH_ELO;
};

}  // namespace tessovar
