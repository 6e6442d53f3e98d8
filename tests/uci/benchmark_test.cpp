// The tool's benchmark: its node total is the fingerprint of the search, the same on every
// run and in both builds.
#include <gtest/gtest.h>

#include <unistd.h>

#include <fstream>
#include <ostream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "support/text.h"
#include "support/tool.h"

namespace {

using tessovar::test::ProcessResult;
using tessovar::test::runProgram;

// Each search's benchmark: how the tool is asked for it, how its report names it, its section
// of the fingerprint file, and a depth that takes a fraction of a second.
struct BenchSearch {
    const char* name;
    std::vector<std::string> flags;
    const char* reportSuffix;
    const char* section;
    int quickDepth;
};

void PrintTo(const BenchSearch& search, std::ostream* out) {
    *out << search.name;
}

const std::vector<BenchSearch>& benchSearches() {
    static const std::vector<BenchSearch> searches = {
        {"Classic", {}, "", "", TESSOVAR_DEEP_TESTS ? 6 : 5},
        {"Modern",
         {"--search", "modern", "--hand-written"},
         " search modern",
         "modern",
         TESSOVAR_DEEP_TESTS ? 9 : 7},
        {"ModernNetwork",
         {"--search", "modern", "--network"},
         " search modern network",
         "modern-network",
         TESSOVAR_DEEP_TESTS ? 9 : 7},
        // The modern search evaluates with the network by default.
        {"ModernDefault",
         {"--search", "modern"},
         " search modern network",
         "modern-network",
         TESSOVAR_DEEP_TESTS ? 9 : 7},
    };
    return searches;
}

ProcessResult bench(const std::string& tool, const BenchSearch& search, int depth) {
    std::vector<std::string> args = {"bench"};
    args.insert(args.end(), search.flags.begin(), search.flags.end());
    args.push_back(std::to_string(depth));
    return runProgram(tool, args);
}

// The four lines of the report; the node total, or the empty text when they are not as
// expected.
std::string nodeTotal(const ProcessResult& run, const BenchSearch& search, int depth) {
    using tessovar::test::isDigits;
    using tessovar::test::isNumberLine;
    using tessovar::test::startsWith;
    const std::vector<std::string> lines = tessovar::test::splitWords(run.out, '\n');
    EXPECT_EQ(lines.size(), 5u) << run.out;  // the last line end leaves an empty word
    if (lines.size() != 5) return "";
    EXPECT_EQ(lines[0],
              "positions 30 depth " + std::to_string(depth) + " hash 16" + search.reportSuffix);
    const bool time = startsWith(lines[1], "time ") && lines[1].size() > 8 &&
                      isDigits(lines[1].substr(5, lines[1].size() - 8)) &&
                      lines[1].substr(lines[1].size() - 3) == " ms";
    EXPECT_TRUE(time) << lines[1];
    EXPECT_TRUE(isNumberLine(lines[2], "nps ")) << lines[2];
    EXPECT_TRUE(isNumberLine(lines[3], "nodes ")) << lines[3];
    EXPECT_EQ(lines[4], "");
    return isNumberLine(lines[3], "nodes ") ? lines[3].substr(6) : "";
}

// This binary's tool and the other architecture's: tessovar-tool and tessovar-tool32 sit side
// by side in the build directory.
std::string otherTool() {
    const std::string tool = TESSOVAR_TOOL_PATH;
    if (tool.size() > 2 && tool.compare(tool.size() - 2, 2, "32") == 0)
        return tool.substr(0, tool.size() - 2);
    return tool + "32";
}

// The (depth, node total) pairs of one section of the fingerprint file: the classic search's
// come first, each other search's after a line "[name]"; lines starting with '#' are notes.
std::vector<std::pair<int, std::string>> recordedTotals(const std::string& section) {
    std::ifstream in(std::string(TESSOVAR_DATA_DIR) + "/bench-nodes.txt");
    std::vector<std::pair<int, std::string>> totals;
    std::string current;
    for (std::string line; std::getline(in, line);) {
        if (line.empty() || line[0] == '#') continue;
        if (line.front() == '[' && line.back() == ']') {
            current = line.substr(1, line.size() - 2);
            continue;
        }
        std::istringstream fields(line);
        int depth = 0;
        std::string nodes;
        if (current == section && fields >> depth >> nodes) totals.emplace_back(depth, nodes);
    }
    return totals;
}

class Benchmark : public ::testing::TestWithParam<BenchSearch> {};
std::string benchSearchName(const ::testing::TestParamInfo<BenchSearch>& row) {
    return row.param.name;
}
INSTANTIATE_TEST_SUITE_P(, Benchmark, ::testing::ValuesIn(benchSearches()), benchSearchName);

}  // namespace

// The tests see every change of a search's behaviour: this build's totals are the recorded
// ones. The classic search's deepest is searched by the optimised builds only, which do it in
// seconds.
TEST_P(Benchmark, NodeTotalsAreTheRecordedFingerprint) {
    const auto totals = recordedTotals(GetParam().section);
    ASSERT_FALSE(totals.empty()) << "no totals in tests/data/bench-nodes.txt";
    const int deepest = TESSOVAR_DEEP_TESTS ? 9 : 8;
    for (const auto& [depth, nodes] : totals) {
        if (*GetParam().section == 0 && depth > deepest) continue;
        const ProcessResult run = bench(TESSOVAR_TOOL_PATH, GetParam(), depth);
        ASSERT_EQ(run.exitStatus, 0) << run.out;
        EXPECT_EQ(nodeTotal(run, GetParam(), depth), nodes)
            << "bench " << depth << ": the search behaves differently from the recorded "
            << "fingerprint; a change made on purpose updates tests/data/bench-nodes.txt";
    }
}

TEST_P(Benchmark, NodeTotalIsTheSameOnEveryRun) {
    const int depth = GetParam().quickDepth;
    const ProcessResult first = bench(TESSOVAR_TOOL_PATH, GetParam(), depth);
    ASSERT_EQ(first.exitStatus, 0) << first.out;
    const std::string total = nodeTotal(first, GetParam(), depth);
    ASSERT_FALSE(total.empty()) << first.out;
    EXPECT_GT(std::stoull(total), 30u * static_cast<unsigned>(depth));
    EXPECT_EQ(nodeTotal(bench(TESSOVAR_TOOL_PATH, GetParam(), depth), GetParam(), depth), total);
}

TEST_P(Benchmark, NodeTotalIsTheSameInBothBuilds) {
    const std::string other = otherTool();
    if (access(other.c_str(), X_OK) != 0) GTEST_SKIP() << other << " is not built";
    const int depth = GetParam().quickDepth;
    const ProcessResult here = bench(TESSOVAR_TOOL_PATH, GetParam(), depth);
    const ProcessResult there = bench(other, GetParam(), depth);
    ASSERT_EQ(here.exitStatus, 0) << here.out;
    ASSERT_EQ(there.exitStatus, 0) << there.out;
    EXPECT_FALSE(nodeTotal(here, GetParam(), depth).empty());
    EXPECT_EQ(nodeTotal(here, GetParam(), depth), nodeTotal(there, GetParam(), depth)) << other;
}
