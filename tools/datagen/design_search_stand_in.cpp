// The stand-in searcher: the engine's search at a fixed depth, with a table of its own.
#include "tools/datagen/design_search_stand_in.h"

#include <stdexcept>
#include <string>
#include <string_view>

#include "search/search_bounds.h"
#include "search/simple_pv_search.h"
#include "search/stop_signal.h"
#include "search/time_manager.h"
#include "search/transposition_table.h"

namespace tessovar::datagen {

namespace {

// A game's table: enough for the shallow searches of data generation.
constexpr int TABLE_MEGABYTES = 16;

// The score of an information line: "score cp N", or "score mate N" turned back into the
// scale of mate scores.
void readScore(std::string_view line, int& score, bool& mate) {
    const std::size_t at = line.find(" score ");
    if (at == std::string_view::npos) return;
    const std::string rest(line.substr(at + 7));
    if (rest.rfind("cp ", 0) == 0) {
        score = std::stoi(rest.substr(3));
        mate = false;
    } else if (rest.rfind("mate ", 0) == 0) {
        const int moves = std::stoi(rest.substr(5));
        score = moves > 0 ? MATE_SCORE - (2 * moves - 1) : -MATE_SCORE + 2 * -moves;
        mate = true;
    }
}

class DesignSearchStandIn : public PositionSearcher {
  public:
    DesignSearchStandIn()
        : engine(std::make_unique<SimplePVSearch>()), table(TABLE_MEGABYTES, "datagen") {}

    SearchOutcome search(Board& board, const SearchBudget& budget) override {
        if (budget.depth < 1) throw std::invalid_argument("the stand-in searches to a depth only");
        SimplePVSearch& s = *engine;
        // Ticket 1 is never requested to stop; the generator stops between moves. The table's
        // generation counts the searches of the game, as the engine's does. The search keeps no
        // score of its own after it ends, so the score is read from its last information line.
        int score = 0;
        bool mate = false;
        s.services = SearchServices{
            TableAccess(&table, generation++), &stop, 1,
            [&score, &mate](std::string_view line) { readScore(line, score, mate); }};
        SearchLimits limits;
        limits.searchMode = FIXED_DEPTH;
        limits.depth = budget.depth;
        TimeManager time(limits, board.sideToMove, 0);
        s.search(board, time);
        SearchOutcome outcome;
        outcome.bestMove = s.bestMove;
        outcome.score = score;
        outcome.mate = mate;
        return outcome;
    }

  private:
    std::unique_ptr<SimplePVSearch> engine;
    HashTable table;
    StopSignal stop;
    std::uint16_t generation = 0;
};

}  // namespace

std::unique_ptr<PositionSearcher> makeDesignSearchStandIn() {
    return std::make_unique<DesignSearchStandIn>();
}

}  // namespace tessovar::datagen
