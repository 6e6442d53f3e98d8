// The tool's benchmark: its node total is the fingerprint of the search, the same on every
// run and in both builds.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <string>
#include <vector>

#include "support/text.h"

namespace {

struct BenchRun {
    int status = -1;
    std::string output;
};

BenchRun bench(const std::string& tool, int depth) {
    BenchRun run;
    FILE* pipe = popen((tool + " bench " + std::to_string(depth) + " 2>/dev/null").c_str(), "r");
    if (!pipe) return run;
    char buffer[256];
    while (std::fgets(buffer, sizeof buffer, pipe)) run.output += buffer;
    const int status = pclose(pipe);
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return run;
}

// The four lines of the report; the node total, or the empty text when they are not as
// expected.
std::string nodeTotal(const BenchRun& run, int depth) {
    using tessovar::test::isDigits;
    using tessovar::test::isNumberLine;
    using tessovar::test::startsWith;
    const std::vector<std::string> lines = tessovar::test::splitWords(run.output, '\n');
    EXPECT_EQ(lines.size(), 5u) << run.output;  // the last line end leaves an empty word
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

}  // namespace

TEST(Benchmark, NodeTotalIsTheSameOnEveryRun) {
    const BenchRun first = bench(TESSOVAR_TOOL_PATH, DEPTH);
    ASSERT_EQ(first.status, 0) << first.output;
    const std::string total = nodeTotal(first, DEPTH);
    ASSERT_FALSE(total.empty()) << first.output;
    EXPECT_GT(std::stoull(total), 30u * static_cast<unsigned>(DEPTH));
    EXPECT_EQ(nodeTotal(bench(TESSOVAR_TOOL_PATH, DEPTH), DEPTH), total);
}

TEST(Benchmark, NodeTotalIsTheSameInBothBuilds) {
    const std::string other = otherTool();
    if (access(other.c_str(), X_OK) != 0) GTEST_SKIP() << other << " is not built";
    const BenchRun here = bench(TESSOVAR_TOOL_PATH, DEPTH);
    const BenchRun there = bench(other, DEPTH);
    ASSERT_EQ(here.status, 0) << here.output;
    ASSERT_EQ(there.status, 0) << there.output;
    EXPECT_FALSE(nodeTotal(here, DEPTH).empty());
    EXPECT_EQ(nodeTotal(here, DEPTH), nodeTotal(there, DEPTH)) << other;
}
