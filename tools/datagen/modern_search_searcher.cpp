// The modern search driven for self-play: its lines read back into a best move and a score.
#include "tools/datagen/modern_search_searcher.h"

#include <stdexcept>
#include <string>

#include "modern_search/modern_search.h"
#include "modern_search/search_values.h"

namespace tessovar::datagen {

namespace {

// A game's table: the searches of data generation are a few thousand nodes each.
constexpr std::size_t TABLE_MEGABYTES = 2;

// The legal move of the position written as the text; the search never answers another.
Move legalMoveOf(Board& board, const std::string& text) {
    const Move m = board.legalMove(text);
    if (m.from == NONE)
        throw std::logic_error("the modern search answered a move that is not legal: " + text);
    return m;
}

// Keeps the score of the last complete iteration ("score cp N" or "score mate N", bounds left
// out: a window that failed is no score) and the best move.
class OutcomeReader final : public modern::ReportSink {
  public:
    void line(const std::string& text) override {
        if (text.rfind("bestmove ", 0) == 0) {
            const std::size_t end = text.find(' ', 9);
            bestMove = text.substr(9, end == std::string::npos ? std::string::npos : end - 9);
            return;
        }
        const std::size_t at = text.find(" score ");
        if (at == std::string::npos) return;
        if (text.find("bound", at) != std::string::npos) return;
        const std::string rest = text.substr(at + 7);
        if (rest.rfind("cp ", 0) == 0) {
            score = std::stoi(rest.substr(3));
            mate = false;
        } else if (rest.rfind("mate ", 0) == 0) {
            const int moves = std::stoi(rest.substr(5));
            score = moves > 0 ? modern::mateIn(2 * moves - 1) : modern::matedIn(2 * -moves);
            mate = true;
        }
    }

    std::string bestMove;
    int score = 0;
    bool mate = false;
};

class ModernSearcher final : public PositionSearcher {
  public:
    ModernSearcher() : engine(TABLE_MEGABYTES) {}

    SearchOutcome search(Board& board, const SearchBudget& budget) override {
        if (budget.nodes == 0 && budget.depth < 1)
            throw std::invalid_argument("the modern searcher needs a node count or a depth");
        modern::SearchLimits limits;
        limits.nodes = budget.nodes;
        limits.depth = budget.depth;
        // The generator stops between moves, never inside a search.
        modern::SearchSignals signals;
        OutcomeReader reader;
        engine.go(board, limits, reader, signals);
        SearchOutcome outcome;
        outcome.bestMove = legalMoveOf(board, reader.bestMove);
        outcome.score = reader.score;
        outcome.mate = reader.mate;
        return outcome;
    }

  private:
    modern::ModernSearch engine;
};

}  // namespace

std::unique_ptr<PositionSearcher> makeModernSearcher() {
    return std::make_unique<ModernSearcher>();
}

}  // namespace tessovar::datagen
