// The program's two clocks: processor time used by the process, and the monotonic wall clock.
#pragma once

#include <cstdint>

namespace tessovar {

// Processor time used by the whole process (user plus system, all threads), in microseconds
// and held in 64 bits on every build, so that deadlines keep their meaning however long the
// process runs. The search and the diagnostics measure processor time.
std::int64_t processClockMicros();

// The monotonic wall clock, in microseconds: the time the interface's clock runs on. A search
// on a clock also stops by it, since processor time falls behind it whenever the process has
// to share its core.
std::int64_t wallClockMicros();

inline std::int64_t getTimeMs() {
    return processClockMicros() / 1000;
}

}  // namespace tessovar
