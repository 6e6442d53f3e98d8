// A STAND-IN for the modern search: the engine's own fixed-depth search, driven through its
// public entry, so that the generator's game loop can run and be tested before the modern
// search exists. Its data is not the data the network is meant to learn from.
#pragma once

#include <memory>

#include "tools/datagen/position_searcher.h"

namespace tessovar::datagen {

inline constexpr const char* DESIGN_STAND_IN_NAME = "stand-in: the engine's fixed-depth search";

// Searches to a depth; it has no node budget (a budget of nodes is refused by the factory).
std::unique_ptr<PositionSearcher> makeDesignSearchStandIn();

}  // namespace tessovar::datagen
