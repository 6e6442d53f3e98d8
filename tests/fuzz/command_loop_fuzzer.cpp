// The whole command loop: each input is a session of command lines. One engine serves the
// whole fuzzing process, so every input runs on the engine the earlier ones left behind,
// starting with "ucinewgame". Lines are passed on as written except where they would make a run
// slow: "go depth" and "perft" are held to small depths, the limits that the modern search reads
// anywhere in a "go" line (depth, nodes, movetime, mate) to small ones, "Hash" to a few
// megabytes (or, while the classic search is chosen, to sizes no machine has, which must fail
// and leave the engine its table), "Threads" to two, and the timed self-test is left out. Both
// searches are reached: "setoption name Search value Modern" chooses the modern one, and it stays
// chosen for the inputs after it. A session ends at its first "quit" (one is added when it has
// none); then every search must have finished, every "go" must have been answered by exactly one
// "bestmove", and the engine's position must be one that play can reach, whatever "position"
// lines it was sent.
#include <algorithm>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <string>
#include <string_view>

#include "board/tables.h"
#include "fuzz/position_checks.h"
#include "uci/engine.h"
#include "uci/string_util.h"

namespace {

using namespace tessovar;

constexpr int MAX_GO_DEPTH = 3;
// Three plies from a board of two dozen queens take minutes with the sanitizers.
constexpr int MAX_PERFT_DEPTH = 2;
constexpr int MAX_HASH_MB = 4;
// The modern search's threads: two reach everything several do, without starving the other
// targets that run at the same time.
constexpr int MAX_THREADS = 2;
// A petabyte and more: beyond any address space, so the classic table's mapping fails at once.
// The modern table asks the allocator, which the fuzzer's runtime would stop at such a size.
constexpr int UNREACHABLE_HASH_MB = 1 << 30;
// The modern search's budget: what a "go" line may ask of it, by the word before the number.
struct GoLimit {
    const char* word;
    int most;
};
constexpr GoLimit MODERN_GO_LIMITS[] = {
    {"depth", MAX_GO_DEPTH}, {"nodes", 20000}, {"movetime", 50}, {"mate", 2}};

std::atomic<int> bestMoves{0};
Engine* engine = nullptr;

void countBestMoves(std::string_view line) {
    if (line.substr(0, 9) == "bestmove ") bestMoves.fetch_add(1);
}

std::string firstWord(const std::string& line) {
    return line.substr(0, line.find(' '));
}

// The go line with every number behind a limit's word held to its most; the words keep their
// blanks.
std::string withModernLimits(const std::string& line) {
    std::string out;
    std::string previous;
    std::size_t from = 0;
    while (from <= line.size()) {
        const std::size_t end = std::min(line.find(' ', from), line.size());
        std::string word = line.substr(from, end - from);
        for (const GoLimit& limit : MODERN_GO_LIMITS)
            if (previous == limit.word && StringUtil::toInt(word) > limit.most)
                word = std::to_string(limit.most);
        if (from > 0) out += ' ';
        out += word;
        previous = word;
        from = end + 1;
    }
    return out;
}

// The line as the session passes it to the engine, or false to leave it out. The engine sees
// the line after squeezing its blanks, so the limits are applied to that form; a line over a
// limit is replaced by the same command at the limit.
// classicOnly: the session began with the classic search chosen and in charge, and no line
// before this one sets the "Search" option.
bool boundLine(std::string& line, bool& classicOnly) {
    using StringUtil::contains;
    using StringUtil::getAfter;
    using StringUtil::toInt;
    StringUtil::squeezeBlanks(line);
    const std::string word = firstWord(line);
    if (word == "test") return false;
    if (word == "go" && !contains(line, "wtime") && contains(line, "go depth") &&
        toInt(getAfter(line, "go depth ")) > MAX_GO_DEPTH)
        line = "go depth " + std::to_string(MAX_GO_DEPTH);
    if (word == "go") line = withModernLimits(line);
    if (word == "perft" && toInt(getAfter(line, "perft ")) > MAX_PERFT_DEPTH)
        line = "perft " + std::to_string(MAX_PERFT_DEPTH);
    const std::string option = StringUtil::getBetween(line, "setoption name ", " value");
    if (word == "setoption" && option == "Search") classicOnly = false;
    if (word == "setoption" && option == "Hash" && toInt(getAfter(line, "value ")) > MAX_HASH_MB &&
        (toInt(getAfter(line, "value ")) < UNREACHABLE_HASH_MB || !classicOnly))
        line = "setoption name Hash value " + std::to_string(MAX_HASH_MB);
    if (word == "setoption" && option == "Threads" && toInt(getAfter(line, "value ")) > MAX_THREADS)
        line = "setoption name Threads value " + std::to_string(MAX_THREADS);
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    initTables();
    engine = new Engine(countBestMoves);
    std::istringstream setup("setoption name Hash value 1\nsetoption name Threads value " +
                             std::to_string(MAX_THREADS) + "\nquit\n");
    engine->uci.commandLoop(setup);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string session = "ucinewgame\n";
    int goLines = 0;
    std::istringstream input(std::string(reinterpret_cast<const char*>(data), size));
    bool quit = false;
    bool classicOnly = engine->agent.chosenSearch == SearchKind::CLASSIC &&
                       engine->agent.searchInCharge() == SearchKind::CLASSIC;
    for (std::string line; !quit && std::getline(input, line);) {
        if (!boundLine(line, classicOnly)) continue;
        const std::string word = firstWord(line);
        if (word == "go") ++goLines;
        quit = word == "quit";
        session += line;
        session += '\n';
    }
    if (!quit) session += "quit\n";

    bestMoves.store(0);
    std::istringstream commands(session);
    engine->uci.commandLoop(commands);
    engine->agent.finishSearches();
    if (bestMoves.load() != goLines) {
        std::fprintf(stderr, "%d go lines were answered by %d best moves\n", goLines,
                     bestMoves.load());
        std::abort();
    }
    const Board& board = engine->agent.board;
    fuzz::checkBookkeeping(board);
    fuzz::require(fuzz::isPlausible(board) && !board.isNotLegal(),
                  "the engine's position has one king a side, no pawn on a back rank and the "
                  "side not to move out of check",
                  board);
    return 0;
}
