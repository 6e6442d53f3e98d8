// The option listing and what "setoption" carries into the agent.
#include <gtest/gtest.h>

#include <unistd.h>
#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "search/strength_limit.h"
#include "support/engine_process.h"
#include "support/uci_session.h"
#include "uci/engine.h"
#include "uci/uci_option.h"

using namespace tessovar;
using tessovar::test::EngineProcess;

namespace {

// A megabyte of 1048576 bytes split this way leaves 64 bytes for a bucket. The default 128 MB
// table therefore has 128 * 16384 = 2097152 buckets, the figure the engine creation test spells
// out.
constexpr std::uint64_t BUCKETS_PER_MEGABYTE = 16384;

// The initialisers run name, type, value, default, minimum, maximum, choices. Apart from the
// button, each case gives a value unlike its default, so printing the wrong one fails. The spacing
// is part of the contract: a combo has two spaces before its first "var", and a button line ends
// in a space.
TEST(OptionListing, EachTypeHasItsLineAndShowsTheDefaultNotTheValue) {
    struct Case {
        UciOption option;
        const char* expected;
    };
    const Case cases[] = {
        {UciOption{"Book", STRING, "mine.bin", "book.bin", 0, 0, ""},
         "option name Book type string default book.bin"},
        {UciOption{"Hash", SPIN, "64", "128", 1, 4096, ""},
         "option name Hash type spin default 128 min 1 max 4096"},
        {UciOption{"Contempt", SPIN, "0", "-10", -100, 100, ""},
         "option name Contempt type spin default -10 min -100 max 100"},
        {UciOption{"Style", COMBO, "Risky", "Normal", 0, 0, "var Solid var Normal var Risky"},
         "option name Style type combo default Normal  var Solid var Normal var Risky"},
        {UciOption{"Ponder", CHECK, "false", "true", 0, 0, ""},
         "option name Ponder type check default true"},
        {UciOption{"Clear Hash", BUTTON, "", "", 0, 0, ""}, "option name Clear Hash type button "},
    };
    for (const Case& c : cases) EXPECT_EQ(c.option.toUciString(), c.expected);
}

// The expected figure follows the machine the test runs on: 6 processors online give 6, 12 give 8.
// The listing is read from a real engine process.
TEST(OptionListing, ThreadsDefaultsToTheProcessorsOnlineButAtMostEight) {
    const long online = sysconf(_SC_NPROCESSORS_ONLN);
    const std::string expected = std::to_string(online > 7 ? 8 : online);
    EngineProcess engine;
    engine.send("uci");
    const auto lines = engine.readUntil("uciok");
    ASSERT_FALSE(lines.empty());
    EXPECT_NE(std::find(lines.begin(), lines.end(),
                        "option name Threads type spin default " + expected + " min 1 max 8"),
              lines.end());
}

using SetOption = tessovar::test::UciSession;

// A new size replaces the table but leaves the generation at 9, whereas "Clear Hash" sets it to 0.
// 64 MB must give 64 * 16384 = 1048576 buckets.
TEST_F(SetOption, HashRebuildsTheTableAtTheNewSizeWhileTheListingKeepsTheDefault) {
    agent->searchGeneration = 9;
    execute("setoption name Hash value 64");
    EXPECT_EQ(agent->hashSize, 64u);
    ASSERT_TRUE(agent->hashTable);
    EXPECT_EQ(agent->hashTable->megabytes, 64u);
    EXPECT_EQ(agent->hashTable->bucketCount, 64 * BUCKETS_PER_MEGABYTE);
    EXPECT_EQ(agent->searchGeneration, 9);
    EXPECT_EQ(uci->getOption("Hash").value, "64");

    execute("uci");
    const auto lines = captured.all();
    EXPECT_NE(std::find(lines.begin(), lines.end(),
                        "option name Hash type spin default 128 min 1 max 4096"),
              lines.end());
}

// The option stores the text as it came, the agent keeps the number with a floor of 1, and the
// table may be smaller than that number. Text without a number ends at the floor too.
TEST_F(SetOption, HashValuesAreTakenAsTheyComeExceptThatTheSmallestTableIsOneMegabyte) {
    struct Case {
        const char* line;
        const char* storedValue;
        std::uint64_t hashSize;
        std::uint64_t buckets;
    };
    // A 32-bit process cannot address 2048 MB, so its tables stop at 1024 MB.
    const std::uint64_t largeBuckets = (sizeof(void*) < 8 ? 1024 : 8192) * BUCKETS_PER_MEGABYTE;
    // The cases share one session, so each resizes the table the one before it left; the last goes
    // back from the largest table to 2 MB. For "3" the agent remembers 3 while the table has the
    // buckets of 2 MB. "8192" lies above the listed maximum of 4096 and is still stored unclamped.
    const Case cases[] = {
        {"setoption name Hash", "", 1, BUCKETS_PER_MEGABYTE},
        {"setoption name Hash value 0", "0", 1, BUCKETS_PER_MEGABYTE},
        {"setoption name Hash value -5", "-5", 1, BUCKETS_PER_MEGABYTE},
        {"setoption name Hash value many", "many", 1, BUCKETS_PER_MEGABYTE},
        {"setoption name Hash value 1", "1", 1, BUCKETS_PER_MEGABYTE},
        {"setoption name Hash value 3", "3", 3, 2 * BUCKETS_PER_MEGABYTE},
        {"setoption name Hash value 8192", "8192", 8192, largeBuckets},
        {"setoption name Hash value 2", "2", 2, 2 * BUCKETS_PER_MEGABYTE},
    };
    for (const Case& c : cases) {
        execute(c.line);
        EXPECT_EQ(uci->getOption("Hash").value, c.storedValue) << c.line;
        EXPECT_EQ(agent->hashSize, c.hashSize) << c.line;
        ASSERT_TRUE(agent->hashTable) << c.line;
        EXPECT_EQ(agent->hashTable->bucketCount, c.buckets) << c.line;
    }
    EXPECT_TRUE(captured.all().empty());
}

// Comparing the table's address shows that it was not rebuilt, which equal sizes alone could not.
TEST_F(SetOption, ThreadsChangesOnlyItsOwnValue) {
    const auto* table = agent->hashTable.get();
    agent->searchGeneration = 4;
    execute("setoption name Threads value 4");
    EXPECT_EQ(uci->getOption("Threads").value, "4");
    EXPECT_EQ(agent->hashTable.get(), table);
    EXPECT_EQ(agent->hashSize, 128u);
    EXPECT_EQ(agent->searchGeneration, 4);

    // It starts nothing: a search still runs on one thread, the one that answers.
    execute("go depth 2");
    // The search answers from its own thread, so the count below is only settled once that search
    // has finished.
    agent->finishSearches();
    EXPECT_EQ(captured.count("bestmove "), 1u);
}

// The lookup must succeed before the command, or the miss after it would prove nothing. The
// unchanged address shows that the table is emptied in place and not allocated again.
TEST_F(SetOption, ClearHashEmptiesTheTableAndResetsTheGeneration) {
    const Key key = 0x123456789abcdef0ULL;
    Move move{E2, E4, EMPTY, 0, 0};
    agent->hashPut(key, 35, 6, 0, SearchAgent::EXACT, move);
    SearchAgent::HashData data;
    ASSERT_TRUE(agent->hashGet(key, data, 0));
    // Any value but 0 will do here, so that the reset to 0 can be seen.
    agent->searchGeneration = 12;
    const auto* table = agent->hashTable.get();

    execute("setoption name Clear Hash");
    EXPECT_FALSE(agent->hashGet(key, data, 0));
    EXPECT_EQ(agent->searchGeneration, 0);
    EXPECT_EQ(agent->hashTable.get(), table);
    EXPECT_EQ(agent->hashTable->bucketCount, 128 * BUCKETS_PER_MEGABYTE);
}

// Option names are matched with their case: "hash" does not reach "Hash", whose value stays at
// 128. Unknown or absent names are passed over without a line of output.
TEST_F(SetOption, PonderAndUnknownNamesTouchNothingInTheAgent) {
    const auto* table = agent->hashTable.get();
    execute("setoption name Ponder value false");
    EXPECT_EQ(uci->getOption("Ponder").value, "false");
    EXPECT_EQ(uci->getOption("Ponder").toUciString(), "option name Ponder type check default true");

    for (const char* line : {"setoption name hash value 64", "setoption name Nonsense value 3",
                             "setoption", "setoption name"}) {
        execute(line);
    }
    EXPECT_EQ(uci->getOption("Hash").value, "128");
    EXPECT_EQ(agent->hashSize, 128u);
    EXPECT_EQ(agent->hashTable.get(), table);
    EXPECT_TRUE(captured.all().empty());
}

// The engine's output goes to a callback that drops it, as only the state after construction
// matters. A new engine starts at generation 1, not at the 0 that "Clear Hash" leaves.
TEST(EngineCreation, ANewEngineHasA128MegabyteTableAndEveryOptionAtItsDefault) {
    const Engine engine([](std::string_view) {});
    const SearchAgent& agent = engine.agent;
    EXPECT_EQ(agent.hashSize, 128u);
    ASSERT_TRUE(agent.hashTable);
    EXPECT_EQ(agent.hashTable->bucketCount, 2097152u);
    EXPECT_EQ(agent.hashTable->name, "DefaultHashTable");
    EXPECT_EQ(agent.searchGeneration, 1);
    EXPECT_EQ(agent.multiPv, 1);
    EXPECT_FALSE(agent.board.chess960);
    EXPECT_EQ(agent.playing.moveOverhead, 0);
    EXPECT_FALSE(agent.playing.limitStrength);
    EXPECT_EQ(agent.playing.elo, FULL_STRENGTH_ELO);
    for (const UciOption& option : engine.uci.options) EXPECT_EQ(option.value, option.defaultValue);
}

}  // namespace
