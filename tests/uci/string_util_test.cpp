// The helpers with which every handler cuts keys and numbers out of a command line.
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>

#include "uci/string_util.h"

using namespace tessovar;

namespace {

// The extremes of both widths are the expected results wherever a number doesn't fit: the readers
// stop at the nearest limit instead of wrapping.
constexpr std::int32_t INT_TOP = std::numeric_limits<std::int32_t>::max();
constexpr std::int32_t INT_BOTTOM = std::numeric_limits<std::int32_t>::min();
constexpr std::int64_t LONG_TOP = std::numeric_limits<std::int64_t>::max();
constexpr std::int64_t LONG_BOTTOM = std::numeric_limits<std::int64_t>::min();

// Each text goes through both readers, so a row shows where they agree and where only the narrower
// one has to stop at its limit.
TEST(StringUtil, NumbersAreReadFromTheFrontOfTheText) {
    struct Case {
        const char* text;
        std::int32_t asInt;
        std::int64_t asLong;
    };
    // Leading blanks and tabs are skipped, one sign is accepted, and reading ends at the first
    // character that is no digit: "\t 42 99" gives 42. The sign must touch its digits, so "- 5"
    // gives 0, as does a text without a number. 2147483648 is one above the 32-bit top: toInt
    // stays at 2147483647 while toLong returns it whole.
    const Case cases[] = {
        {"12abc", 12, 12},
        {"abc", 0, 0},
        {" -7", -7, -7},
        {"", 0, 0},
        {"+15", 15, 15},
        {"-", 0, 0},
        {"- 5", 0, 0},
        {"\t 42 99", 42, 42},
        {"007", 7, 7},
        {"60000 binc 0", 60000, 60000},
        // Clock values beyond 32 bits must survive in the 64-bit reader, also in the
        // 32-bit build.
        {"4294967296", INT_TOP, 4294967296LL},
        {"2147483647", INT_TOP, INT_TOP},
        {"2147483648", INT_TOP, 2147483648LL},
        {"-2147483648", INT_BOTTOM, -2147483648LL},
        {"-2147483649", INT_BOTTOM, -2147483649LL},
        {"9223372036854775807", INT_TOP, LONG_TOP},
        {"9223372036854775808", INT_TOP, LONG_TOP},
        {"99999999999999999999999999", INT_TOP, LONG_TOP},
        {"-9223372036854775808", INT_BOTTOM, LONG_BOTTOM},
        {"-99999999999999999999999999", INT_BOTTOM, LONG_BOTTOM},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(StringUtil::toInt(c.text), c.asInt) << '"' << c.text << '"';
        EXPECT_EQ(StringUtil::toLong(c.text), c.asLong) << '"' << c.text << '"';
    }
}

// A null delimiter in a row selects getAfter, so one table covers both helpers and their shared
// rule that the first occurrence of the key counts.
TEST(StringUtil, GetBetweenAndGetAfterCutBehindTheFirstKey) {
    struct Case {
        const char* text;
        const char* key;
        const char* delimiter;  // nullptr: getAfter
        const char* expected;
    };
    // A missing key gives an empty text, and a missing delimiter lets the result run to the end,
    // as with "Clear Hash". The delimiter is searched for behind the key only. With the key
    // "wtime" the rest is " 100", which starts with the delimiter, so nothing lies between them.
    const Case cases[] = {
        {"go wtime 100 winc 5", "wtime ", " ", "100"},
        {"go wtime 100", "wtime ", " ", "100"},
        {"go winc 5", "wtime ", " ", ""},
        {"go wtime ", "wtime ", " ", ""},
        // Without its blank the key leaves the blank as the first delimiter.
        {"go wtime 100", "wtime", " ", ""},
        {"setoption name Clear Hash", "setoption name ", " value", "Clear Hash"},
        {"setoption name Hash value 64", "setoption name ", " value", "Hash"},
        {"go wtime 1 btime 2 wtime 3", "wtime ", " ", "1"},
        {"setoption name Hash value 64", "value ", nullptr, "64"},
        {"setoption name Hash value 64", "depth ", nullptr, ""},
        {"setoption name Hash value ", "value ", nullptr, ""},
        {"a value 1 value 2", "value ", nullptr, "1 value 2"},
    };
    for (const Case& c : cases) {
        const std::string got = c.delimiter ? StringUtil::getBetween(c.text, c.key, c.delimiter)
                                            : StringUtil::getAfter(c.text, c.key);
        EXPECT_EQ(got, c.expected) << '"' << c.text << "\" key \"" << c.key << '"';
    }
}

// Only the blank character is squeezed: tabs stay as they are and also separate runs. Nothing is
// trimmed, so a run at either end still leaves one blank.
TEST(StringUtil, SqueezeBlanksShortensRunsOfBlanksOnly) {
    struct Case {
        const char* text;
        const char* expected;
    };
    const Case cases[] = {
        {"a  b   c ", "a b c "},
        {"  uci", " uci"},
        {"   ", " "},
        {"", ""},
        {"foo   bar", "foo bar"},
        {"a\t\tb", "a\t\tb"},
        {"a \t  b", "a \t b"},
        {"isready  \r", "isready \r"},
    };
    for (const Case& c : cases) {
        // squeezeBlanks edits its argument in place, so each row works on its own copy of the
        // literal.
        std::string text = c.text;
        StringUtil::squeezeBlanks(text);
        EXPECT_EQ(text, c.expected) << '"' << c.text << '"';
    }
}

}  // namespace
