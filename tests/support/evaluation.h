#pragma once

#include <string_view>

#include "board/board.h"
#include "eval/evaluator.h"
#include "support/board.h"

namespace tessovar::test {

// One evaluator for all tests: it is large and never changes after construction.
inline const Evaluator& evaluator() {
    static const Evaluator instance;
    return instance;
}

inline constexpr int FULL_ALPHA = -20000;
inline constexpr int FULL_BETA = 20000;

}  // namespace tessovar::test
