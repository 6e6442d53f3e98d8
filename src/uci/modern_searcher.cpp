// How the modern search is set up for each request, and how its lines reach the interface.
#include "uci/modern_searcher.h"

#include <chrono>
#include <cstdlib>
#include <string>

#include "network/embedded_network.h"
#include "uci/go_line.h"
#include "uci/win_draw_loss.h"

namespace tessovar {

namespace {

// Kept back from every budget on top of "Move Overhead", which is 0 unless the interface says
// otherwise: the answer still has to be written, read and passed to the clock.
constexpr std::int64_t CLOCK_SAFETY_MARGIN_MS = 5;

// The search's lines on their way to the interface: with "UCI_ShowWDL" the score gets its
// chances behind it, and a search ended inside an iteration (by "go nodes", the clock or a
// stop) reports its final node count before its best move.
class InterfaceLines final : public modern::ReportSink {
  public:
    InterfaceLines(const LineWriter& out, bool showWdl, const modern::ModernSearch& search)
        : out(out), showWdl(showWdl), search(search) {}

    void line(const std::string& text) override {
        if (text.rfind("bestmove ", 0) == 0) {
            bestMoveText = text;
            if (search.lastNodes() != reportedNodes) out(finalCount());
            out(text);
            return;
        }
        noteNodes(text);
        out(showWdl ? withWinDrawLoss(text) : text);
    }

    const std::string& bestMove() const { return bestMoveText; }

  private:
    void noteNodes(const std::string& text) {
        const std::size_t at = text.find(" nodes ");
        if (at != std::string::npos)
            reportedNodes = std::strtoull(text.c_str() + at + 7, nullptr, 10);
    }

    std::string finalCount() const {
        const std::int64_t ms = std::chrono::duration_cast<std::chrono::milliseconds>(
                                    std::chrono::steady_clock::now() - start)
                                    .count();
        const std::uint64_t nodes = search.lastNodes();
        const std::uint64_t nps = nodes * 1000 / static_cast<std::uint64_t>(ms > 0 ? ms : 1);
        return "info nodes " + std::to_string(nodes) + " nps " + std::to_string(nps) +
               " hashfull " + std::to_string(search.hashfull()) + " time " + std::to_string(ms);
    }

    // "score cp S" or "score mate M", and its bound if it has one, get " wdl W D L" behind them.
    static std::string withWinDrawLoss(const std::string& text) {
        const std::size_t at = text.find(" score ");
        if (at == std::string::npos) return text;
        const std::size_t kind = at + 7;
        const bool mate = text.compare(kind, 5, "mate ") == 0;
        if (!mate && text.compare(kind, 3, "cp ") != 0) return text;
        const std::size_t number = kind + (mate ? 5 : 3);
        char* end = nullptr;
        const long value = std::strtol(text.c_str() + number, &end, 10);
        std::size_t after = static_cast<std::size_t>(end - text.c_str());
        for (const char* bound : {" lowerbound", " upperbound"})
            if (text.compare(after, std::char_traits<char>::length(bound), bound) == 0)
                after += std::char_traits<char>::length(bound);
        const WinDrawLoss wdl = mate ? winDrawLossOfMate(static_cast<int>(value))
                                     : winDrawLossOfScore(static_cast<int>(value));
        return text.substr(0, after) + " wdl " + std::to_string(wdl.win) + " " +
               std::to_string(wdl.draw) + " " + std::to_string(wdl.loss) + text.substr(after);
    }

    const LineWriter& out;
    const bool showWdl;
    const modern::ModernSearch& search;
    const std::chrono::steady_clock::time_point start = std::chrono::steady_clock::now();
    std::uint64_t reportedNodes = 0;
    std::string bestMoveText;
};

// The word of the line behind `key` ("bestmove ", " ponder "), or the empty text.
std::string wordAfter(const std::string& line, const std::string& key) {
    const std::size_t at = line.find(key);
    if (at == std::string::npos) return {};
    const std::size_t from = at + key.size();
    return line.substr(from, line.find(' ', from) - from);
}

// The move of the position that the text names, or none.
Move moveNamed(const Board& position, const std::string& text) {
    Board board = position;
    MoveIterator moves{Unfilled{}};
    moves.list->clear();
    board.generateAllMoves(moves, board.sideToMove);
    for (std::size_t i = 0; i < moves.list->size; ++i)
        if (Board::moveToText(moves.list->moves[i]) == text) return moves.list->moves[i];
    return emptyMove;
}

// The best move and the reply to ponder on of a "bestmove" line.
SearchResult resultOf(const Board& root, const std::string& bestMoveLine, NodeCount nodes) {
    SearchResult result{nodes, moveNamed(root, wordAfter(bestMoveLine, "bestmove ")), emptyMove};
    if (result.bestMove.from == NONE) return result;
    Board afterBest = root;
    MoveBackup backup;
    afterBest.makeMove(result.bestMove, backup);
    result.ponderMove = moveNamed(afterBest, wordAfter(bestMoveLine, " ponder "));
    return result;
}

}  // namespace

ModernSearcher::ModernSearcher(std::uint64_t hashMegabytes, int threads)
    : modernSearch(static_cast<std::size_t>(hashMegabytes), threads) {}

void ModernSearcher::tableResized(std::uint64_t megabytes) {
    modernSearch.resize(static_cast<std::size_t>(megabytes));
}

std::string ModernSearcher::chooseEvaluation(bool useNetwork, const std::string& evalFile) {
    if (!useNetwork) {
        modernSearch.setNetwork(nullptr);
        return {};
    }
    if (evalFile.empty()) {
        modernSearch.setNetwork(network::embeddedNetwork().network.get());
        return {};
    }
    if (evalFile != loadedPath) {
        // The search lets go of the old network before it is freed.
        modernSearch.setNetwork(nullptr);
        loaded = network::loadNetworkFile(evalFile);
        loadedPath = evalFile;
    }
    modernSearch.setNetwork(loaded ? loaded.network.get()
                                   : network::embeddedNetwork().network.get());
    return loaded ? std::string() : loaded.error;
}

bool ModernSearcher::ponderhit(std::uint32_t upToTicket) {
    ponderhitTicket.store(upToTicket);
    signals.ponderhit.store(true);
    return true;
}

SearchResult ModernSearcher::search(SearchRequest& request, const SearchServices& services) {
    // The signals are this search's from here on: what a stop or a ponderhit before it covered
    // is read back from the tickets, after the flags were cleared, so that one sent while the
    // search starts is never lost.
    signals.stop.store(false);
    signals.ponderhit.store(false);
    if (services.stop->requested(request.ticket)) signals.stop.store(true);
    if (ponderhitTicket.load() >= request.ticket) signals.ponderhit.store(true);

    // A "Threads" change since the last search starts or ends threads now, while none searches.
    modernSearch.setThreads(request.threads);
    modern::SearchLimits limits = readGoLine(request.goLine);
    limits.multiPV = request.multiPv;
    limits.moveOverhead = request.playing.moveOverhead + CLOCK_SAFETY_MARGIN_MS;
    InterfaceLines lines(services.writeLine, request.showWdl, modernSearch);
    modernSearch.go(request.board, limits, lines, signals);
    return resultOf(request.board, lines.bestMove(),
                    static_cast<NodeCount>(modernSearch.lastNodes()));
}

}  // namespace tessovar
