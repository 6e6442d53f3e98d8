#pragma once

#include <map>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "board/board.h"
#include "support/legal_moves.h"
#include "support/text.h"

namespace tessovar::test {

// One "info depth D [multipv i] score ... pv ..." line, as an interface reads it.
struct VariationLine {
    int depth = 0;
    int rank = 0;  // 0 when the line names none
    // Ordered like the search's scores: a mate in n is above every centipawn score, and
    // being mated in n below; the sooner the mate, the further out.
    int value = 0;
    bool mate = false;
    int mateIn = 0;
    std::string bound;
    long long nodes = -1;
    std::vector<std::string> pv;
};

inline constexpr int MATE_VALUE = 20000;

// The line's principal-variation report, or nothing for any other line.
inline std::optional<VariationLine> parseVariation(const std::string& line) {
    if (!startsWith(line, "info depth ") || line.find(" pv") == std::string::npos)
        return std::nullopt;
    VariationLine v;
    std::istringstream words(line);
    std::string word;
    words >> word;  // info
    while (words >> word) {
        if (word == "depth") {
            words >> v.depth;
        } else if (word == "multipv") {
            words >> v.rank;
        } else if (word == "score") {
            std::string kind;
            int number = 0;
            words >> kind >> number;
            v.mate = kind == "mate";
            v.mateIn = v.mate ? number : 0;
            v.value = !v.mate      ? number
                      : number > 0 ? MATE_VALUE - (2 * number - 1)
                                   : -MATE_VALUE - 2 * number;
        } else if (word == "lowerbound" || word == "upperbound") {
            v.bound = word;
        } else if (word == "nodes") {
            words >> v.nodes;
        } else if (word == "pv") {
            while (words >> word) v.pv.push_back(word);
        }
    }
    return v;
}

// The variation lines of the output, grouped by depth (in each group in output order).
inline std::map<int, std::vector<VariationLine>> variationsByDepth(
    const std::vector<std::string>& lines) {
    std::map<int, std::vector<VariationLine>> groups;
    for (const std::string& line : lines)
        if (auto v = parseVariation(line)) groups[v->depth].push_back(*v);
    return groups;
}

// How many moves of the line can be played one after another from the position.
inline std::size_t playablePrefix(Board board, const std::vector<std::string>& moves) {
    std::size_t n = 0;
    for (const std::string& text : moves) {
        if (!legalMoveTexts(board).count(text)) break;
        board.playMoves(text);
        ++n;
    }
    return n;
}

// What is wrong with one iteration's lines of a several-line search, or empty: the count,
// the ranks 1..n in order, distinct legal first moves, principal variations playable to their
// end, and scores that never rise from one line to the next.
inline std::string faultOfLines(const Board& board, const std::vector<VariationLine>& lines,
                                std::size_t expectedCount) {
    if (lines.size() != expectedCount)
        return std::to_string(lines.size()) + " lines, not " + std::to_string(expectedCount);
    const std::set<std::string> legal = legalMoveTexts(board);
    std::set<std::string> firstMoves;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const VariationLine& line = lines[i];
        const std::string where = "line " + std::to_string(i + 1) + ": ";
        if (line.rank != static_cast<int>(i) + 1)
            return where + "rank " + std::to_string(line.rank);
        if (line.pv.empty() || !legal.count(line.pv[0])) return where + "no legal first move";
        if (!firstMoves.insert(line.pv[0]).second) return where + line.pv[0] + " repeated";
        if (playablePrefix(board, line.pv) != line.pv.size()) return where + "not playable";
        if (i > 0 && line.value > lines[i - 1].value) return where + "scores above the line before";
    }
    return {};
}

}  // namespace tessovar::test
