#include <gtest/gtest.h>

#include <atomic>
#include <map>
#include <string>
#include <vector>

#include "network/training_record.h"
#include "support/legal_moves.h"
#include "tools/datagen/game_loop.h"

using namespace tessovar;
using namespace tessovar::datagen;
using namespace tessovar::test;

namespace {

// A searcher for the tests: it plays a scripted move by ply (then the first legal move) with a
// score from a function of the ply, and notes what it was asked.
class ScriptedSearcher : public PositionSearcher {
  public:
    ScriptedSearcher(std::vector<std::string> script, int (*score)(int ply, Color side))
        : script(std::move(script)), score(score) {}

    SearchOutcome search(Board& board, const SearchBudget&) override {
        const int ply = board.moveCounter - 1;
        const std::vector<Move> moves = legalMoves(board);
        Move chosen = moves.front();
        if (ply < static_cast<int>(script.size()))
            for (const Move& m : moves)
                if (Board::moveToText(m) == script[ply]) chosen = m;
        Asked asked{network::fenOf(network::trainingPositionOf(board)), board.isInCheck(),
                    board.isCapture(chosen)};
        searched[ply] = asked;
        return SearchOutcome{chosen, score(ply, board.sideToMove), false};
    }

    struct Asked {
        std::string pieces;
        bool inCheck;
        bool capture;
    };
    std::map<int, Asked> searched;

  private:
    std::vector<std::string> script;
    int (*score)(int ply, Color side);
};

int level(int, Color) {
    return 0;
}

// White is a rook up, as each side's search sees it.
int whiteAhead(int, Color side) {
    return side == WHITE ? 1500 : -1500;
}

GameSettings fromTheStart() {
    GameSettings settings;
    settings.randomPlies = 0;
    return settings;
}

const std::atomic<bool> noStop{false};

}  // namespace

TEST(GameLoop, RealEndingsAndTheirResults) {
    struct Case {
        const char* name;
        std::vector<std::string> script;
        Ending ending;
        int result;
        int plies;
    };
    const Case cases[] = {
        {"FoolsMate", {"f2f3", "e7e5", "g2g4", "d8h4"}, Ending::CHECKMATE, -1, 4},
        {"ThreefoldRepetition",
         {"g1f3", "g8f6", "f3g1", "f6g8", "g1f3", "g8f6", "f3g1", "f6g8"},
         Ending::REPETITION,
         0,
         8},
    };
    for (const Case& c : cases) {
        ScriptedSearcher searcher(c.script, level);
        const GameRecord game = playGame(searcher, fromTheStart(), 1, noStop);
        EXPECT_EQ(game.ending, c.ending) << c.name << ": " << endingName(game.ending);
        EXPECT_EQ(game.result, c.result) << c.name;
        EXPECT_EQ(game.plies, c.plies) << c.name;
    }
}

// Every position searched is kept unless in check or answered by a capture, and each kept
// one carries the result from its own side to move's view.
TEST(GameLoop, KeepsQuietPositionsWithTheResultOfTheirSideToMove) {
    // A line with a check (Bb5+) answered, and captures (exd5, Qxd5, Bxc6+, bxc6).
    ScriptedSearcher searcher(
        {"e2e4", "d7d5", "e4d5", "d8d5", "b1c3", "d5a5", "f1b5", "b8c6", "b5c6", "b7c6"},
        whiteAhead);
    GameSettings settings = fromTheStart();
    settings.maxOpeningScore = 30000;
    settings.adjudication.winPlies = 12;
    const GameRecord game = playGame(searcher, settings, 1, noStop);
    EXPECT_EQ(game.ending, Ending::ADJUDICATED_WIN);
    EXPECT_EQ(game.result, 1);
    std::vector<std::string> expected;
    int checks = 0, captures = 0;
    for (const auto& [ply, asked] : searcher.searched) {
        checks += asked.inCheck;
        captures += asked.capture;
        if (!asked.inCheck && !asked.capture) expected.push_back(asked.pieces);
    }
    EXPECT_GT(checks, 0);
    EXPECT_GT(captures, 2);
    std::vector<std::string> kept;
    for (const network::TrainingPosition& p : game.positions) {
        kept.push_back(network::fenOf(p));
        EXPECT_EQ(p.result, p.sideToMove == WHITE ? 1 : -1);
        EXPECT_EQ(p.score, p.sideToMove == WHITE ? 1500 : -1500);
    }
    // The counters of the record differ from those of the searched board's FEN: compare the
    // pieces and side only.
    auto board = [](const std::string& fen) { return fen.substr(0, fen.find(" - - ")); };
    ASSERT_EQ(kept.size(), expected.size());
    for (std::size_t i = 0; i < kept.size(); ++i) EXPECT_EQ(board(kept[i]), board(expected[i]));
}

TEST(GameLoop, AStopGivesUpTheGameWithoutPositions) {
    ScriptedSearcher searcher({}, level);
    const std::atomic<bool> stop{true};
    const GameRecord game = playGame(searcher, fromTheStart(), 1, stop);
    EXPECT_EQ(game.ending, Ending::STOPPED);
    EXPECT_TRUE(game.positions.empty());
}

TEST(GameLoop, RandomOpeningsFollowTheSeed) {
    GameSettings settings;
    settings.randomPlies = 8;
    settings.adjudication.maxPlies = 12;
    auto firstKept = [&](std::uint64_t seed) {
        ScriptedSearcher searcher({}, level);
        const GameRecord game = playGame(searcher, settings, seed, noStop);
        return game.positions.empty() ? std::string() : network::fenOf(game.positions.front());
    };
    ASSERT_NE(firstKept(5), "");
    EXPECT_EQ(firstKept(5), firstKept(5));
    EXPECT_NE(firstKept(5), firstKept(6));
}
