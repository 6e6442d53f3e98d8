// Command values that no interface sends but a careless or hostile one can: each case here
// once reached undefined behaviour (caught by the sanitizer builds) or a crash.
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

#include "search/time_manager.h"

using namespace tessovar;

TEST(MalformedInput, AnIncrementTooLargeToAddSaturatesUnderTheHalfClockCap) {
    constexpr std::int64_t huge = std::numeric_limits<std::int64_t>::max();
    for (const std::int64_t time : {std::int64_t{500}, std::int64_t{60000}, std::int64_t{10000000}})
        for (const int movesToGo : {0, 20}) {
            EXPECT_EQ(timeToSearch(TIMED, 0, time, huge, movesToGo), time / 2) << time;
            EXPECT_EQ(timeToSearch(TIMED, 0, time, huge - 20, movesToGo), time / 2) << time;
        }
    EXPECT_EQ(timeToSearch(TIMED, 0, huge, huge, 0), huge / 2);
}
