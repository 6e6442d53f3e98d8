// The "Search" option: which search is in charge, whose table exists, where the strength
// levels play, and that the table commands act on the table of the search in charge.
#include <gtest/gtest.h>

#include <string>

#include "support/searches.h"
#include "support/uci_session.h"
#include "uci/option_table.h"

using namespace tessovar;

namespace {

using SearchOption = tessovar::test::UciSession;

NodeCount fixedDepthNodes(SearchAgent& agent, int depth) {
    agent.limits.searchMode = FIXED_DEPTH;
    agent.limits.depth = depth;
    agent.goLine = "go depth ";
    agent.goLine += std::to_string(depth);
    return agent.searchNow().nodes;
}

}  // namespace

TEST_F(SearchOption, ChoosingASearchFreesOneTableAndBuildsTheOtherAtTheCurrentSize) {
    EXPECT_EQ(agent->searchInCharge(), SearchKind::CLASSIC);
    ASSERT_TRUE(agent->hashTable);

    execute("setoption name Search value Modern");
    EXPECT_EQ(agent->searchInCharge(), SearchKind::MODERN);
    EXPECT_FALSE(agent->hashTable);
    execute("setoption name Hash value 32");
    EXPECT_EQ(agent->hashSize, 32u);
    EXPECT_FALSE(agent->hashTable);

    // Values are read in any case; one that names no search changes nothing.
    execute("setoption name Search value Nonsense");
    EXPECT_EQ(agent->searchInCharge(), SearchKind::MODERN);
    execute("setoption name Search value classic");
    EXPECT_EQ(agent->searchInCharge(), SearchKind::CLASSIC);
    ASSERT_TRUE(agent->hashTable);
    EXPECT_EQ(agent->hashTable->megabytes, 32u);
    execute("setoption name Search value MODERN");
    EXPECT_EQ(agent->searchInCharge(), SearchKind::MODERN);
    EXPECT_TRUE(captured.all().empty());
}

// Their calibration belongs to the classic search: with the limit on, it plays, whatever the
// option says, and the modern search takes over again when the limit goes.
TEST_F(SearchOption, TheStrengthLevelsPlayOnTheClassicSearch) {
    execute("setoption name Search value Modern");
    execute("setoption name UCI_LimitStrength value true");
    EXPECT_EQ(agent->searchInCharge(), SearchKind::CLASSIC);
    ASSERT_TRUE(agent->hashTable);
    execute("setoption name UCI_Elo value 1500");
    execute("go depth 3");
    ASSERT_TRUE(captured.waitFor("bestmove "));
    agent->finishSearches();
    // The classic search's lines, which give no selective depth.
    for (const std::string& line : captured.all())
        EXPECT_EQ(line.find("seldepth"), std::string::npos) << line;

    execute("setoption name UCI_LimitStrength value false");
    EXPECT_EQ(agent->searchInCharge(), SearchKind::MODERN);
    EXPECT_FALSE(agent->hashTable);
}

using TableCommands = tessovar::test::EverySearchSession;
TESSOVAR_OVER_EVERY_SEARCH(TableCommands);

// After "ucinewgame" a search is the first one again, node for node. After "Hash" or "Clear
// Hash" the classic search, which forgets everything else at every start, is too; the modern
// search keeps its histories, so its search differs from the one a twin engine makes on the
// table that was not emptied.
TEST_P(TableCommands, EachActsOnTheTableOfTheSearchInCharge) {
    constexpr const char* POSITION =
        "position fen r1bq1rk1/pp2bppp/2n1pn2/3p4/2PP4/2N2N2/PP2BPPP/R2QKB1R w KQ - 0 8";
    const bool classic = std::string(GetParam().name) == CLASSIC_SEARCH_NAME;
    for (const char* command : {"setoption name Hash value 16", "setoption name Clear Hash"}) {
        SCOPED_TRACE(command);
        Engine twin([](std::string_view) {});
        for (Uci* front : {uci, &twin.uci}) {
            for (const std::string& setup : test::setupCommands(GetParam()))
                test::execute(*front, setup);
            test::execute(*front, "setoption name Hash value 16");
            test::execute(*front, "ucinewgame");
            test::execute(*front, POSITION);
        }
        const NodeCount first = fixedDepthNodes(*agent, 8);
        EXPECT_EQ(fixedDepthNodes(twin.agent, 8), first);
        execute(command);
        const NodeCount afterCommand = fixedDepthNodes(*agent, 8);
        const NodeCount withTheTable = fixedDepthNodes(twin.agent, 8);
        if (classic) {
            EXPECT_EQ(afterCommand, first);
        } else {
            EXPECT_NE(afterCommand, withTheTable);
        }
    }
    execute("ucinewgame");
    execute(POSITION);
    const NodeCount fresh = fixedDepthNodes(*agent, 8);
    execute("ucinewgame");
    execute(POSITION);
    fixedDepthNodes(*agent, 8);
    execute("ucinewgame");
    execute(POSITION);
    EXPECT_EQ(fixedDepthNodes(*agent, 8), fresh);
}
