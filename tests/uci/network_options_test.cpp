// "Use Network" and "EvalFile": which evaluation the modern search uses, the file it reads the
// network from, what it does with a file it cannot read, and that the classic search never
// sees either option.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "network/embedded_network.h"
#include "network/network_file.h"
#include "network/network_test_support.h"
#include "support/uci_session.h"

using namespace tessovar;

namespace {

constexpr const char* POSITION =
    "position fen r1bq1rk1/pp2bppp/2n1pn2/3p4/2PP4/2N2N2/PP2BPPP/R2QKB1R w KQ - 0 8";

class NetworkOptions : public tessovar::test::UciSession {
  protected:
    // The nodes of a fresh fixed-depth search: the search's behaviour in one figure.
    NodeCount nodesOf(int depth = 7) {
        execute("ucinewgame");
        execute(POSITION);
        agent->limits.searchMode = FIXED_DEPTH;
        agent->limits.depth = depth;
        // Built in two steps: gcc's 32-bit build warns, wrongly, of an overlap otherwise.
        agent->goLine = "go depth ";
        agent->goLine += std::to_string(depth);
        return agent->searchNow().nodes;
    }

    // The engine's remarks among its lines (the searches' lines are the rest).
    std::vector<std::string> remarks() const {
        std::vector<std::string> found;
        for (const std::string& line : captured.all())
            if (line.rfind("info string ", 0) == 0) found.push_back(line);
        return found;
    }
};

// A file of its own for each suite's process: the 64- and 32-bit suites run at once.
std::string writeFile(const std::string& name, const std::uint8_t* bytes, std::size_t size) {
    const std::string path =
        testing::TempDir() + "tessovar_" + std::to_string(getpid()) + "_" + name + ".tnet";
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes), static_cast<std::streamsize>(size));
    return path;
}

}  // namespace

TEST_F(NetworkOptions, ChooseTheModernSearchsEvaluationAndItsNetwork) {
    const std::string builtInCopy =
        writeFile("built_in", network::embeddedNetworkBytes(), network::embeddedNetworkSize());
    const std::vector<std::uint8_t> other =
        network::serialiseNetwork(*tessovar::test::randomNetwork(5));
    const std::string otherFile = writeFile("other", other.data(), other.size());

    // One thread: the node counts below tell the evaluations apart only when they repeat.
    execute("setoption name Threads value 1");
    // Set before the modern search exists: it takes them when it is put in charge.
    execute("setoption name Use Network value true");
    execute("setoption name Search value Modern");
    const NodeCount builtIn = nodesOf();
    execute("setoption name Use Network value false");
    const NodeCount handWritten = nodesOf();
    EXPECT_NE(builtIn, handWritten);
    // Off, the file is only kept for later.
    execute("setoption name EvalFile value " + otherFile);
    EXPECT_EQ(nodesOf(), handWritten);

    execute("setoption name Use Network value true");
    const NodeCount fromOther = nodesOf();
    EXPECT_NE(fromOther, builtIn);
    execute("setoption name EvalFile value " + builtInCopy);
    EXPECT_EQ(nodesOf(), builtIn);
    // The interface's way of writing the empty default, and the empty value, name the built-in.
    execute("setoption name EvalFile value " + otherFile);
    execute("setoption name EvalFile value <empty>");
    EXPECT_EQ(nodesOf(), builtIn);
    EXPECT_TRUE(remarks().empty());

    // A file that cannot be used is said so, and the built-in network takes its place.
    execute("setoption name EvalFile value /nonexistent/net.tnet");
    ASSERT_EQ(remarks().size(), 1u);
    EXPECT_EQ(remarks()[0].rfind("info string EvalFile not used (", 0), 0u) << remarks()[0];
    EXPECT_EQ(nodesOf(), builtIn);
    execute("setoption name EvalFile value " + otherFile);
    EXPECT_EQ(nodesOf(), fromOther);

    std::remove(builtInCopy.c_str());
    std::remove(otherFile.c_str());
}

TEST_F(NetworkOptions, TheClassicSearchNeverSeesThem) {
    const NodeCount before = nodesOf();
    const std::vector<std::uint8_t> other =
        network::serialiseNetwork(*tessovar::test::randomNetwork(6));
    const std::string otherFile = writeFile("classic", other.data(), other.size());
    execute("setoption name Use Network value true");
    execute("setoption name EvalFile value " + otherFile);
    EXPECT_EQ(nodesOf(), before);
    EXPECT_TRUE(remarks().empty());
    std::remove(otherFile.c_str());
}
