// Every option of the engine, in the order the "uci" listing announces them.
#pragma once

#include <vector>

#include "uci/uci_option.h"

namespace tessovar {

// The values of the "Search" option: the principal-variation search the engine was built on
// (the default), and the modern search.
inline constexpr const char* CLASSIC_SEARCH_NAME = "Classic";
inline constexpr const char* MODERN_SEARCH_NAME = "Modern";

// Whether the modern search evaluates with the network unless told otherwise.
inline constexpr const char* USE_NETWORK_DEFAULT = "true";

// Name, type, default, range and what setting each does, with its value at the default. The
// first four are the engine's own ("Hash", "Threads", "Ponder", "Clear Hash"); every option
// beyond them comes after, and at its default leaves the engine as it is without it.
std::vector<UciOption> optionTable();

}  // namespace tessovar
