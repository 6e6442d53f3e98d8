// The text helpers of the command handlers.
#include "uci/string_util.h"

#include <cctype>
#include <exception>
#include <limits>

#include "uci/line_output.h"

namespace tessovar::StringUtil {

namespace {

void reportException(const std::exception& e) {
    writeLine(std::string("Exception(StringUtil): ") + e.what());
}

// Reading stops at the first character that is not a digit, so a caller may pass the whole rest of
// a line: "1000 movestogo 20" gives 1000.
std::int64_t leadingNumber(std::string_view text, std::int64_t low, std::int64_t high) {
    std::size_t i = 0;
    while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i]))) ++i;
    bool negative = false;
    // One sign at most is taken; "+-5" therefore finds no digit and gives 0.
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
    std::int64_t value = 0;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
        const int digit = text[i] - '0';
        if (!negative) {
            // Tests for overflow before multiplying. With the 32-bit limit, 214748364 followed by
            // 7 gives 2147483647, while an 8 saturates; further digits then leave the value at
            // high.
            value = value > (high - digit) / 10 ? high : value * 10 + digit;
        } else {
            // Negative numbers are built downwards, because low has no positive counterpart:
            // -214748364 followed by 8 reaches -2147483648 exactly, and a 9 saturates there.
            value = value < (low + digit) / 10 ? low : value * 10 - digit;
        }
    }
    return value;
}

}  // namespace

bool contains(std::string_view text, std::string_view key) {
    return text.find(key) != std::string_view::npos;
}

// A blank is dropped when the last character kept is one too, so a leading run still leaves one
// blank in front.
void squeezeBlanks(std::string& text) {
    std::string out;
    out.reserve(text.size());
    for (char c : text)
        if (!(c == ' ' && !out.empty() && out.back() == ' ')) out.push_back(c);
    text = std::move(out);
}

std::string toString(int value) {
    return std::to_string(value);
}

std::string getAfter(const std::string& text, const std::string& key) {
    try {
        std::size_t at = text.find(key);
        if (at == std::string::npos) return {};
        // A key at the very end of the text gives an empty string, as substr accepts a start equal
        // to the size.
        return text.substr(at + key.size());
    } catch (const std::exception& e) {
        reportException(e);
        return {};
    }
}

std::string getBetween(const std::string& text, const std::string& key,
                       const std::string& delimiter) {
    try {
        std::size_t at = text.find(key);
        if (at == std::string::npos) return {};
        // The delimiter is looked for behind the key, so a key that itself ends in a blank can be
        // paired with a blank delimiter: "wtime " and " " cut "300" out of "wtime 300 btime 5".
        std::size_t start = at + key.size();
        std::size_t end = text.find(delimiter, start);
        return end == std::string::npos ? text.substr(start) : text.substr(start, end - start);
    } catch (const std::exception& e) {
        reportException(e);
        return {};
    }
}

std::int32_t toInt(std::string_view text) {
    return static_cast<std::int32_t>(leadingNumber(text, std::numeric_limits<std::int32_t>::min(),
                                                   std::numeric_limits<std::int32_t>::max()));
}

std::int64_t toLong(std::string_view text) {
    return leadingNumber(text, std::numeric_limits<std::int64_t>::min(),
                         std::numeric_limits<std::int64_t>::max());
}

}  // namespace tessovar::StringUtil
