#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "search/strength_limit.h"
#include "search/time_manager.h"
#include "uci/uci_option.h"

namespace tessovar {

// What the three options below set, as the agent keeps it and every search copies it.
struct PlayingOptions {
    std::int64_t moveOverhead = MOVE_OVERHEAD_DEFAULT;
    bool limitStrength = false;
    int elo = FULL_STRENGTH_ELO;
};

// The options for play against people and bots, announced after the first four: the clock's
// safety margin ("Move Overhead") and the strength limit ("UCI_LimitStrength", "UCI_Elo").
// Adding them also sets the agent to their defaults, under which it plays as it always has.
void addPlayingOptions(std::vector<UciOption*>& list);

// Carries a changed option of the three into the agent; any other name is left alone. A spin
// value outside its range is taken as the nearest end of it.
void applyPlayingOption(const std::string& name, const std::string& value);

}  // namespace tessovar
