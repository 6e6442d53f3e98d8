#pragma once

#include <string>
#include <vector>

#include "uci/uci_option.h"

namespace tessovar {

// The options for play against people and bots, announced after the first four: the clock's
// safety margin ("Move Overhead") and the strength limit ("UCI_LimitStrength", "UCI_Elo").
// Adding them also sets the agent to their defaults, under which it plays as it always has.
void addPlayingOptions(std::vector<UciOption*>& list);

// Carries a changed option of the three into the agent; any other name is left alone. A spin
// value outside its range is taken as the nearest end of it.
void applyPlayingOption(const std::string& name, const std::string& value);

}  // namespace tessovar
