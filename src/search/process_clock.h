// The program's only clock: processor time used by the process.
#pragma once

#include <cstdint>

namespace tessovar {

// Processor time used by the whole process (user plus system, all threads), in microseconds
// and held in 64 bits on every build, so that deadlines keep their meaning however long the
// process runs. This is the program's only clock: the search and the diagnostics measure
// processor time, not wall-clock time.
std::int64_t processClockMicros();

inline std::int64_t getTimeMs() {
    return processClockMicros() / 1000;
}

}  // namespace tessovar
