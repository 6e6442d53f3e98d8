// The protocol as an interface sees it: the engine binary driven over pipes.
#include <gtest/gtest.h>

#include <string>

#include "search/strength_limit.h"
#include "support/engine_process.h"
#include "support/searches.h"

using tessovar::test::EngineProcess;

namespace {

// Runs one engine process over the whole script and returns its output, banner included. The input
// is closed before reading because most scripts here have no "quit": the end of input is what
// makes the engine exit. A wrong exit status is recorded as a failure, but the lines are still
// returned.
std::vector<std::string> answersTo(const std::vector<std::string>& commands) {
    EngineProcess engine;
    for (const auto& c : commands) engine.send(c);
    engine.closeInput();
    auto lines = engine.readAll();
    EXPECT_EQ(engine.waitForExit(), 0);
    return lines;
}

}  // namespace

TEST(CommandLoop, IdentifiesItselfAndListsItsOptions) {
    const auto lines = answersTo({"uci"});
    // Banner, two id lines, eleven options and "uciok" make 15. The assertion is fatal because the
    // indexing below would run past a shorter answer.
    ASSERT_EQ(lines.size(), 15u);
    EXPECT_EQ(lines[0], "Tessovar. Chess engine written by Ostvane. ");
    EXPECT_EQ(lines[1], "id name Tessovar 0.6 QX");
    EXPECT_EQ(lines[2], "id author Ostvane");
    EXPECT_EQ(lines[3], "option name Hash type spin default 128 min 1 max 4096");
    // Searching backwards from position 0 can match at the start alone, so this is a prefix test;
    // the values after "default " are left open.
    EXPECT_EQ(lines[4].rfind("option name Threads type spin default ", 0), 0u);
    EXPECT_EQ(lines[5], "option name Ponder type check default true");
    EXPECT_EQ(lines[6], "option name Clear Hash type button ");
    EXPECT_EQ(lines[7], "option name MultiPV type spin default 1 min 1 max 256");
    EXPECT_EQ(lines[8], "option name UCI_Chess960 type check default false");
    // The options for play against people and bots come after them.
    EXPECT_EQ(lines[9], "option name Move Overhead type spin default 0 min 0 max 5000");
    EXPECT_EQ(lines[10], "option name UCI_LimitStrength type check default false");
    const std::string elo = std::to_string(tessovar::FULL_STRENGTH_ELO);
    EXPECT_EQ(lines[11], "option name UCI_Elo type spin default " + elo + " min 800 max " + elo);
    // Then the choice of the search and what only the modern search shows.
    EXPECT_EQ(lines[12], "option name Search type combo default Classic  var Classic var Modern");
    EXPECT_EQ(lines[13], "option name UCI_ShowWDL type check default false");
    EXPECT_EQ(lines[14], "uciok");
}

TEST(CommandLoop, AnswersUnknownWordsAndIgnoresNone) {
    // "none" produces no line, so the answer to "foo   bar" follows the banner directly. Runs of
    // blanks shrink to one: "  uci" is reported as " uci", and that remaining blank keeps it from
    // being taken as "uci".
    const auto lines = answersTo(
        {"none", "foo   bar", "", "  uci", "UCI", "unknow", "isready\r", "uci   extra words"});
    const std::vector<std::string> expected = {
        "Tessovar. Chess engine written by Ostvane. ",
        "Unknown command(foo bar). ",
        "Unknown command(). ",
        "Unknown command( uci). ",
        "Unknown command(UCI). ",
        "Unknown command(unknow). ",
        "Unknown command(isready\r). ",
        "id name Tessovar 0.6 QX",
    };
    // The last command is a valid "uci" whose listing goes on past its first id line, so the
    // output is longer than the expected prefix.
    ASSERT_GE(lines.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) EXPECT_EQ(lines[i], expected[i]) << i;
    EXPECT_EQ(lines.back(), "uciok");
}

class CommandLoopSearch : public ::testing::TestWithParam<tessovar::test::SearchRow> {};
TESSOVAR_OVER_EVERY_SEARCH(CommandLoopSearch);

TEST_P(CommandLoopSearch, EndOfInputStopsARunningSearchAndExitsCleanly) {
    EngineProcess engine;
    tessovar::test::chooseSearch(engine, GetParam());
    engine.send("go infinite");
    // "readyok" shows that the loop has read past "go" before the input closes. An infinite search
    // does not answer by itself, so the "bestmove" below comes from the end of input.
    engine.send("isready");
    ASSERT_FALSE(engine.readUntil("readyok").empty());
    engine.closeInput();
    const auto lines = engine.readAll();
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.back().rfind("bestmove ", 0), 0u);
    EXPECT_EQ(engine.waitForExit(), 0);
}

TEST(CommandLoop, TheCommandWordEndsAtTheFirstBlank) {
    const auto lines = answersTo({"uci ", "isready", "isready now"});
    // The 15 lines of the "uci" listing, banner included, plus one "readyok" for each "isready".
    ASSERT_EQ(lines.size(), 17u);
    EXPECT_EQ(lines[1], "id name Tessovar 0.6 QX");
    EXPECT_EQ(lines[14], "uciok");
    EXPECT_EQ(lines[15], "readyok");
    EXPECT_EQ(lines[16], "readyok");
}

TEST(CommandLoop, QuitEndsTheLoopAndTheProgramWithStatusZero) {
    const auto lines = answersTo({"isready", "quit", "isready", "uci"});
    const std::vector<std::string> expected = {"Tessovar. Chess engine written by Ostvane. ",
                                               "readyok"};
    // Comparing the whole output also proves that the two commands after "quit" got no answer.
    EXPECT_EQ(lines, expected);
}
