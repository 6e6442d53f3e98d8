#pragma once

#include <cstdint>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

namespace tessovar::test {

// A decimal number without sign, blanks or leading text.
inline bool isDigits(std::string_view text) {
    if (text.empty()) return false;
    for (char c : text)
        if (c < '0' || c > '9') return false;
    return true;
}

// Whether the line begins with the prefix.
inline bool startsWith(std::string_view line, std::string_view prefix) {
    return line.substr(0, prefix.size()) == prefix;
}

// A line that is the prefix followed by a decimal number.
inline bool isNumberLine(std::string_view line, std::string_view prefix) {
    return startsWith(line, prefix) && isDigits(line.substr(prefix.size()));
}

// The lines of a text, without their line ends; a last line end starts no further line.
inline std::vector<std::string> splitLines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

// The number after a key word of a protocol line ("nodes", "time", "nps"), or -1.
inline std::int64_t numberAfter(const std::string& line, const std::string& name) {
    std::istringstream words(line);
    std::string word;
    while (words >> word)
        if (word == name && words >> word) return std::stoll(word);
    return -1;
}

inline std::vector<std::string> splitWords(std::string_view text, char separator = ' ') {
    std::vector<std::string> words;
    std::size_t start = 0;
    for (std::size_t at; (at = text.find(separator, start)) != std::string_view::npos;
         start = at + 1)
        words.emplace_back(text.substr(start, at - start));
    words.emplace_back(text.substr(start));
    return words;
}

}  // namespace tessovar::test
