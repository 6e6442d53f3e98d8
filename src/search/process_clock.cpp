// The processor-time reading of the process.
#include "search/process_clock.h"

#include <time.h>

namespace tessovar {

std::int64_t processClockMicros() {
    timespec ts{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
    return static_cast<std::int64_t>(ts.tv_sec) * 1000000 + ts.tv_nsec / 1000;
}

}  // namespace tessovar
