// The whole command loop: each input is a session of command lines. One engine serves the
// whole fuzzing process, so every input runs on the engine the earlier ones left behind,
// starting with "ucinewgame". Lines are passed on as written except where they would make a run
// slow: "go depth" and "perft" are held to small depths, the limits that the modern search reads
// anywhere in a "go" line (depth, nodes, movetime, mate) to small ones, "Hash" to a few
// megabytes, and the timed self-test is left out. Both searches are reached: "setoption name
// Search value Modern" chooses the modern one, and it stays chosen for the inputs after it. A
// session ends at its first "quit" (one is added when it has none); then every search must have
// finished and every "go" must have been answered by exactly one "bestmove".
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
#include "uci/engine.h"
#include "uci/string_util.h"

namespace {

using namespace tessovar;

constexpr int MAX_GO_DEPTH = 3;
// Three plies from a board of two dozen queens take minutes with the sanitizers.
constexpr int MAX_PERFT_DEPTH = 2;
constexpr int MAX_HASH_MB = 4;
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
bool boundLine(std::string& line) {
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
    if (word == "setoption" &&
        StringUtil::getBetween(line, "setoption name ", " value") == "Hash" &&
        toInt(getAfter(line, "value ")) > MAX_HASH_MB)
        line = "setoption name Hash value " + std::to_string(MAX_HASH_MB);
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    initTables();
    engine = new Engine(countBestMoves);
    std::istringstream setup("setoption name Hash value 1\nquit\n");
    engine->uci.commandLoop(setup);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string session = "ucinewgame\n";
    int goLines = 0;
    std::istringstream input(std::string(reinterpret_cast<const char*>(data), size));
    bool quit = false;
    for (std::string line; !quit && std::getline(input, line);) {
        if (!boundLine(line)) continue;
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
    return 0;
}
