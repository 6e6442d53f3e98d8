// Developer tool: prints facts about positions (keys, move counts, evaluation terms, exchange
// values, benchmark figures) so that the engine itself can keep exactly its protocol.
#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "board/board.h"
#include "board/plain_perft.h"
#include "board/process_clock.h"
#include "board/tables.h"
#include "board/zobrist.h"

using namespace tessovar;

namespace {

int usage() {
    std::fprintf(stderr,
                 "usage: tessovar-tool key FEN\n"
                 "       tessovar-tool perft FEN DEPTH [divide]\n");
    return 2;
}

int keyCommand(const std::vector<std::string>& args) {
    if (args.size() < 1) return usage();
    Board board;
    board.setFen(args[0]);
    std::printf("%016" PRIx64 "\n", static_cast<std::uint64_t>(board.getKey()));
    return 0;
}

int perftCommand(const std::vector<std::string>& args) {
    if (args.size() < 2) return usage();
    Board board;
    board.setFen(args[0]);
    const int depth = std::atoi(args[1].c_str());
    const bool divide = args.size() > 2 && args[2] == "divide";
    const auto start = processClockMicros();
    std::uint64_t total;
    if (divide) {
        total = plainPerftDivide(board, depth, [](const Move& m, std::uint64_t n) {
            std::printf("%s %" PRIu64 "\n", Board::moveToText(m).c_str(), n);
        });
    } else {
        total = plainPerft(board, depth);
    }
    const double seconds = static_cast<double>(processClockMicros() - start) / 1e6;
    std::printf("%" PRIu64 "\n", total);
    std::fprintf(stderr, "time %.3f s, %.0f leaves per second\n", seconds,
                 seconds > 0 ? static_cast<double>(total) / seconds : 0.0);
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) return usage();
    initTables();
    const std::string command = argv[1];
    std::vector<std::string> args(argv + 2, argv + argc);
    if (command == "key") return keyCommand(args);
    if (command == "perft") return perftCommand(args);
    return usage();
}
