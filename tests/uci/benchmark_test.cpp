// The tool's benchmark: its node total is the fingerprint of the search, the same on every
// run and in both builds.
#include <gtest/gtest.h>

#include <unistd.h>

#include <fstream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "support/text.h"
#include "support/tool.h"

namespace {

using tessovar::test::ProcessResult;
using tessovar::test::runProgram;

ProcessResult bench(const std::string& tool, int depth) {
    return runProgram(tool, {"bench", std::to_string(depth)});
}

// The four lines of the report; the node total, or the empty text when they are not as
// expected.
std::string nodeTotal(const ProcessResult& run, int depth) {
    using tessovar::test::isDigits;
    using tessovar::test::isNumberLine;
    using tessovar::test::startsWith;
    const std::vector<std::string> lines = tessovar::test::splitWords(run.out, '\n');
    EXPECT_EQ(lines.size(), 5u) << run.out;  // the last line end leaves an empty word
    if (lines.size() != 5) return "";
    EXPECT_EQ(lines[0], "positions 30 depth " + std::to_string(depth) + " hash 16");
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

constexpr int DEPTH = TESSOVAR_DEEP_TESTS ? 6 : 5;

// The (depth, node total) pairs of the fingerprint file; lines starting with '#' are notes.
std::vector<std::pair<int, std::string>> recordedTotals() {
    std::ifstream in(std::string(TESSOVAR_DATA_DIR) + "/bench-nodes.txt");
    std::vector<std::pair<int, std::string>> totals;
    for (std::string line; std::getline(in, line);) {
        if (line.empty() || line[0] == '#') continue;
        std::istringstream fields(line);
        int depth = 0;
        std::string nodes;
        if (fields >> depth >> nodes) totals.emplace_back(depth, nodes);
    }
    return totals;
}

}  // namespace

// The tests see every change of the search's behaviour: this build's totals are the recorded
// ones. The deepest is searched by the optimised builds only, which do it in seconds.
TEST(Benchmark, NodeTotalsAreTheRecordedFingerprint) {
    const auto totals = recordedTotals();
    ASSERT_FALSE(totals.empty()) << "no totals in tests/data/bench-nodes.txt";
    const int deepest = TESSOVAR_DEEP_TESTS ? 9 : 8;
    for (const auto& [depth, nodes] : totals) {
        if (depth > deepest) continue;
        const ProcessResult run = bench(TESSOVAR_TOOL_PATH, depth);
        ASSERT_EQ(run.exitStatus, 0) << run.out;
        EXPECT_EQ(nodeTotal(run, depth), nodes)
            << "bench " << depth << ": the search behaves differently from the recorded "
            << "fingerprint; a change made on purpose updates tests/data/bench-nodes.txt";
    }
}

TEST(Benchmark, NodeTotalIsTheSameOnEveryRun) {
    const ProcessResult first = bench(TESSOVAR_TOOL_PATH, DEPTH);
    ASSERT_EQ(first.exitStatus, 0) << first.out;
    const std::string total = nodeTotal(first, DEPTH);
    ASSERT_FALSE(total.empty()) << first.out;
    EXPECT_GT(std::stoull(total), 30u * static_cast<unsigned>(DEPTH));
    EXPECT_EQ(nodeTotal(bench(TESSOVAR_TOOL_PATH, DEPTH), DEPTH), total);
}

TEST(Benchmark, NodeTotalIsTheSameInBothBuilds) {
    const std::string other = otherTool();
    if (access(other.c_str(), X_OK) != 0) GTEST_SKIP() << other << " is not built";
    const ProcessResult here = bench(TESSOVAR_TOOL_PATH, DEPTH);
    const ProcessResult there = bench(other, DEPTH);
    ASSERT_EQ(here.exitStatus, 0) << here.out;
    ASSERT_EQ(there.exitStatus, 0) << there.out;
    EXPECT_FALSE(nodeTotal(here, DEPTH).empty());
    EXPECT_EQ(nodeTotal(here, DEPTH), nodeTotal(there, DEPTH)) << other;
}
