// tessovar-datagen: self-play games written as training data (docs/training-data.md).
#include <atomic>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>

#include "board/tables.h"
#include "tools/datagen/modern_search_searcher.h"
#include "tools/datagen/self_play.h"

using namespace tessovar;
using namespace tessovar::datagen;

namespace {

// The defaults named here are plain text. The adjudication ones repeat the initial values in
// AdjudicationRules, so a change there has to be made here too.
const char* const USAGE =
    "usage: tessovar-datagen --output FILE (--games N | --positions N) [options]\n"
    "  --threads N        games played at once (default: every core)\n"
    "  --nodes N          the search's nodes a move (default 5000)\n"
    "  --depth N          a depth a move besides, or instead (--nodes 0); the first ends it\n"
    "  --seed N           the run's seed (default 1); game i's seed follows from it\n"
    "  --random-plies N   random moves from the start position (default 8)\n"
    "  --opening-score CP an opening scoring beyond this is drawn again (default 400)\n"
    "  --win-score CP --win-plies N     adjudicate a win (default 1000 for 8 plies)\n"
    "  --draw-score CP --draw-plies N --draw-from PLY\n"
    "                     adjudicate a draw (default 10 for 12 plies, from ply 80)\n"
    "  --max-plies N      a draw at this length (default 400)\n"
    "  --progress S       seconds between progress lines (default 10)\n"
    "The run appends whole games to FILE and a line per game to FILE.log; run the same\n"
    "command again to resume it. Ctrl-C stops it, giving up only the games under way.\n"
    "The searcher is the modern search on one thread, with its hand-written evaluation.\n";

// Set by the signal handler and handed to runSelfPlay by reference. A game polls it before each
// search and, once it is set, returns an empty record.
std::atomic<bool> stopRequested{false};

// Very little is allowed inside a signal handler, so it only sets the flag; the message and the
// orderly end are left to main.
extern "C" void onSignal(int) {
    stopRequested.store(true);
}

// Exit status 2 marks a command line that was refused, as against 1 for a run that failed. Since
// it never returns, callers need no path for a bad value.
[[noreturn]] void refuse(const std::string& why) {
    std::fprintf(stderr, "tessovar-datagen: %s\n", why.c_str());
    std::exit(2);
}

// Reads a whole decimal number within low and high, both included, or ends the program through
// refuse.
std::uint64_t number(const std::string& flag, const char* text, std::uint64_t low,
                     std::uint64_t high) {
    char* end = nullptr;
    const unsigned long long value = std::strtoull(text, &end, 10);
    // The end pointer must reach the end of the text, so "12x" is refused. strtoull accepts a
    // minus and wraps the value: "-1" would become the largest 64-bit number, which the range of
    // --seed allows, hence the separate test for the sign.
    if (!*text || *end || text[0] == '-' || value < low || value > high)
        refuse(flag + " takes a number from " + std::to_string(low) + " to " +
               std::to_string(high) + ", not '" + text + "'");
    return value;
}

// Rounds to the nearest second and leaves the hours open-ended: 3725.4 becomes 1:02:05. A negative
// time stands for one that can't be told yet.
std::string duration(double seconds) {
    if (seconds < 0) return "unknown";
    const auto s = static_cast<long long>(seconds + 0.5);
    char text[32];
    std::snprintf(text, sizeof text, "%lld:%02lld:%02lld", s / 3600, s / 60 % 60, s % 60);
    return text;
}

}  // namespace

int main(int argc, char** argv) {
    DatagenSettings settings;
    // hardware_concurrency may return 0 when the count is unknown, so at least one thread is used.
    settings.threads = static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
    settings.searcherName = MODERN_SEARCHER_NAME;
    double progressSeconds = 10;
    constexpr std::uint64_t BIG = 1ull << 40;
    for (int i = 1; i < argc; ++i) {
        const std::string flag = argv[i];
        // Tested before a value is demanded, so help also works as the last argument.
        if (flag == "--help" || flag == "-h") {
            std::fputs(USAGE, stdout);
            return 0;
        }
        // Every other option takes a value. A last argument without one gets a message that
        // depends on whether it looks like an option.
        if (i + 1 >= argc)
            refuse(flag.rfind("--", 0) == 0 ? flag + " needs a value (--help lists the options)"
                                            : "unknown argument " + flag);
        // Steps over the value, so the loop meets flags only. An option given twice keeps its
        // later value.
        const char* value = argv[++i];
        AdjudicationRules& a = settings.game.adjudication;
        // For the settings held as int. The upper bounds passed below are at most 30000, so the
        // cast loses nothing.
        auto small = [&](std::uint64_t low, std::uint64_t high) {
            return static_cast<int>(number(flag, value, low, high));
        };
        if (flag == "--output")
            settings.output = value;
        else if (flag == "--games")
            settings.games = number(flag, value, 1, BIG);
        else if (flag == "--positions")
            settings.positions = number(flag, value, 1, BIG);
        else if (flag == "--threads")
            settings.threads = small(1, 1024);
        else if (flag == "--nodes")
            settings.game.budget.nodes = number(flag, value, 0, BIG);
        else if (flag == "--depth")
            settings.game.budget.depth = small(1, 60);
        else if (flag == "--seed")
            settings.seed = number(flag, value, 0, ~0ull);
        else if (flag == "--random-plies")
            settings.game.randomPlies = small(0, 100);
        else if (flag == "--opening-score")
            settings.game.maxOpeningScore = small(0, 30000);
        else if (flag == "--win-score")
            a.winScore = small(1, 30000);
        else if (flag == "--win-plies")
            a.winPlies = small(1, 1000);
        else if (flag == "--draw-score")
            a.drawScore = small(0, 30000);
        else if (flag == "--draw-plies")
            a.drawPlies = small(1, 1000);
        else if (flag == "--draw-from")
            a.drawFromPly = small(0, 10000);
        else if (flag == "--max-plies")
            a.maxPlies = small(1, 10000);
        else if (flag == "--progress")
            progressSeconds = static_cast<double>(number(flag, value, 1, 86400));
        else
            refuse("unknown option " + flag + " (--help lists them)");
    }
    // These checks wait until all arguments are read, so the options may come in any order.
    // --games and --positions don't accept 0, so 0 here means not given.
    if (settings.output.empty()) refuse("no --output FILE (--help lists the options)");
    if (settings.games == 0 && settings.positions == 0) refuse("no --games N or --positions N");
    // With the node budget switched off, only a depth can end a search.
    if (settings.game.budget.nodes == 0 && settings.game.budget.depth == 0)
        refuse("--nodes 0 needs a --depth");

    initTables();
    // Up to here Ctrl-C ends the program in the usual way; from here on it asks the run to stop.
    std::signal(SIGINT, onSignal);
    std::signal(SIGTERM, onSignal);
    std::fprintf(stderr, "tessovar-datagen: %s, %d threads; the searcher: %s\n",
                 settings.output.c_str(), settings.threads, MODERN_SEARCHER_NAME);
    // An empty text means the run ended without an error, which includes a requested stop.
    const std::string error = runSelfPlay(
        settings, makeModernSearcher, stopRequested, progressSeconds, [](const DatagenProgress& p) {
            // The casts match %llu, since printf doesn't convert its arguments. The texts from
            // duration live until the call is over, so their c_str pointers stay valid.
            std::fprintf(stderr,
                         "games %llu positions %llu  %.0f positions/s  %s elapsed  %s left\n",
                         static_cast<unsigned long long>(p.games),
                         static_cast<unsigned long long>(p.positions), p.positionsPerSecond,
                         duration(p.seconds).c_str(), duration(p.secondsLeft).c_str());
        });
    if (!error.empty()) {
        std::fprintf(stderr, "tessovar-datagen: %s\n", error.c_str());
        return 1;
    }
    // A stopped run still counts as a success and exits with 0.
    if (stopRequested.load()) std::fprintf(stderr, "stopped; run the same command to resume\n");
    return 0;
}
