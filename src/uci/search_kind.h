// The searches the "Search" option chooses from.
#pragma once

namespace tessovar {

// The principal-variation search the engine was built on, and the modern search beside it.
enum class SearchKind { CLASSIC, MODERN };

}  // namespace tessovar
