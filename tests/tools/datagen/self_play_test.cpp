#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "network/training_record.h"
#include "tools/datagen/modern_search_searcher.h"
#include "tools/datagen/self_play.h"

using namespace tessovar;
using namespace tessovar::datagen;

// The suite plays games on several threads: named so that the thread sanitizer's run of the
// Concurrency tests takes it in.
namespace {

namespace fs = std::filesystem;

// Short games of the modern search at a few hundred nodes, so that a run takes a fraction of a
// second.
DatagenSettings settingsFor(const std::string& name, std::uint64_t games, int threads) {
    DatagenSettings s;
    // The process in the name: the 64- and 32-bit suites run at the same time.
    s.output =
        testing::TempDir() + "tessovar_self_play_" + std::to_string(getpid()) + "_" + name + ".bin";
    fs::remove(s.output);
    fs::remove(s.output + ".log");
    s.games = games;
    s.threads = threads;
    s.seed = 42;
    s.game.budget.nodes = 300;
    s.game.adjudication.maxPlies = 120;
    s.searcherName = MODERN_SEARCHER_NAME;
    return s;
}

std::string run(const DatagenSettings& s, const SearcherFactory& factory = makeModernSearcher,
                bool stopAtOnce = false) {
    const std::atomic<bool> stop{stopAtOnce};
    return runSelfPlay(s, factory, stop, 3600, [](const DatagenProgress&) {});
}

// The file's records in a canonical order: games finish in any order across threads.
std::vector<std::string> sortedRecords(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::vector<std::string> records;
    std::string record(network::TRAINING_RECORD_SIZE, '\0');
    while (in.read(record.data(), static_cast<std::streamsize>(record.size())))
        records.push_back(record);
    std::sort(records.begin(), records.end());
    return records;
}

int logGames(const std::string& path) {
    std::ifstream in(path + ".log");
    std::string line;
    int games = 0;
    while (std::getline(in, line)) games += line.rfind("game ", 0) == 0;
    return games;
}

std::string fileBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

}  // namespace

TEST(ConcurrencySelfPlay, TheSameGamesOnOneThreadAsOnThree) {
    const DatagenSettings one = settingsFor("one", 6, 1);
    const DatagenSettings three = settingsFor("three", 6, 3);
    ASSERT_EQ(run(one), "");
    ASSERT_EQ(run(three), "");
    std::string error;
    const auto positions = network::readTrainingFile(one.output, error);
    EXPECT_EQ(error, "");
    EXPECT_GT(positions.size(), 50u);
    EXPECT_EQ(logGames(one.output), 6);
    EXPECT_EQ(sortedRecords(one.output), sortedRecords(three.output));
}

// A run stopped part-way, a torn tail and an unlogged game left behind, then resumed: the
// file ends up with the same games as a run that was never interrupted.
TEST(ConcurrencySelfPlay, AStoppedRunResumesToTheSameGames) {
    const DatagenSettings whole = settingsFor("whole", 8, 2);
    ASSERT_EQ(run(whole), "");

    DatagenSettings part = settingsFor("part", 3, 2);
    ASSERT_EQ(run(part), "");
    const std::string firstBytes = fileBytes(part.output);
    // The bytes of a game that was written but never logged, and a torn record.
    {
        std::ofstream out(part.output, std::ios::binary | std::ios::app);
        out << std::string(network::TRAINING_RECORD_SIZE * 3 + 7, '\x01');
    }
    part.games = 8;
    ASSERT_EQ(run(part), "");
    EXPECT_EQ(logGames(part.output), 8);
    EXPECT_EQ(sortedRecords(part.output), sortedRecords(whole.output));
    // What the first run wrote stays as it was, at the start.
    EXPECT_EQ(fileBytes(part.output).substr(0, firstBytes.size()), firstBytes);
}

TEST(ConcurrencySelfPlay, AStopGivesUpOnlyTheGamesUnderWay) {
    const DatagenSettings whole = settingsFor("uninterrupted", 6, 3);
    ASSERT_EQ(run(whole), "");

    DatagenSettings stopped = settingsFor("interrupted", 6, 3);
    std::atomic<bool> stop{false};
    std::atomic<int> searches{0};
    // Each game's searcher counts toward the stop, which comes while games are under way: well
    // inside the first game of each thread. A stop at the 250th search was once seen to find
    // all six games finished, on a machine running many tests at once.
    constexpr int STOP_AT_SEARCH = 60;
    const SearcherFactory counting = [&] {
        struct Counting : PositionSearcher {
            std::unique_ptr<PositionSearcher> inner = makeModernSearcher();
            std::atomic<bool>* stop;
            std::atomic<int>* searches;
            SearchOutcome search(Board& board, const SearchBudget& budget) override {
                if (++*searches == STOP_AT_SEARCH) stop->store(true);
                return inner->search(board, budget);
            }
        };
        auto searcher = std::make_unique<Counting>();
        searcher->stop = &stop;
        searcher->searches = &searches;
        return std::unique_ptr<PositionSearcher>(std::move(searcher));
    };
    ASSERT_EQ(runSelfPlay(stopped, counting, stop, 3600, [](const DatagenProgress&) {}), "");
    const int before = logGames(stopped.output);
    EXPECT_LT(before, 6);
    ASSERT_EQ(run(stopped), "");
    EXPECT_EQ(logGames(stopped.output), 6);
    EXPECT_EQ(sortedRecords(stopped.output), sortedRecords(whole.output));
}

TEST(ConcurrencySelfPlay, RefusesToMixRunsOfOtherSettings) {
    DatagenSettings s = settingsFor("mixed", 2, 1);
    ASSERT_EQ(run(s), "");
    s.seed = 43;
    EXPECT_NE(run(s).find("other settings"), std::string::npos);

    const DatagenSettings orphan = settingsFor("orphan", 2, 1);
    { std::ofstream(orphan.output, std::ios::binary) << std::string(64, '\0'); }
    EXPECT_NE(run(orphan).find("without its log"), std::string::npos);
}
