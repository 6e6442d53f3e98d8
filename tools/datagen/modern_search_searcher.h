// The generator's searcher: the modern search at a fixed node count, with a small table of its own.
#pragma once

#include <memory>

#include "tools/datagen/position_searcher.h"

namespace tessovar::datagen {

// Names the searcher in the run's log, so that a run is resumed only with the same one.
inline constexpr const char* MODERN_SEARCHER_NAME = "modern search, hand-written evaluation";

// A node count, a depth, or both (the first reached ends the search). A single thread and a
// table of its own make a game depend on its seed alone.
std::unique_ptr<PositionSearcher> makeModernSearcher();

}  // namespace tessovar::datagen
