// StringUtil: cutting keys and numbers out of command lines.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace tessovar::StringUtil {

bool contains(std::string_view text, std::string_view key);
// Each run of two or more blanks (code 32 only) becomes one blank.
void squeezeBlanks(std::string& text);
std::string toString(int value);
// Everything behind the first occurrence of key; empty when key does not occur.
std::string getAfter(const std::string& text, const std::string& key);
// From behind the first occurrence of key up to the delimiter that follows; to the end of the
// text when none follows; empty when key does not occur.
std::string getBetween(const std::string& text, const std::string& key,
                       const std::string& delimiter);
// The text's leading base-10 number (white space and a sign allowed); 0 when there is none.
// Numbers beyond the type's range saturate instead of overflowing.
std::int32_t toInt(std::string_view text);
std::int64_t toLong(std::string_view text);

}  // namespace tessovar::StringUtil
