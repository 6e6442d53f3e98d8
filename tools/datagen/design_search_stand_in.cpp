// The stand-in searcher: the engine's search at a fixed depth, with a table of its own.
#include "tools/datagen/design_search_stand_in.h"

#include <stdexcept>
#include <string_view>

#include "search/search_bounds.h"
#include "search/simple_pv_search.h"
#include "search/stop_signal.h"
#include "search/transposition_table.h"

namespace tessovar::datagen {

namespace {

// A game's table: enough for the shallow searches of data generation.
constexpr int TABLE_MEGABYTES = 16;

class DesignSearchStandIn : public PositionSearcher {
  public:
    DesignSearchStandIn()
        : engine(std::make_unique<SimplePVSearch>()), table(TABLE_MEGABYTES, "datagen") {}

    SearchOutcome search(Board& board, const SearchBudget& budget) override {
        if (budget.depth < 1) throw std::invalid_argument("the stand-in searches to a depth only");
        SimplePVSearch& s = *engine;
        // Ticket 1 is never requested to stop; the generator stops between moves. The table's
        // generation counts the searches of the game, as the engine's does.
        s.services =
            SearchServices{TableAccess(&table, generation++), &stop, 1, [](std::string_view) {}};
        s.fixedDepth = true;
        s.infinite = false;
        s.depthLimit = budget.depth;
        s.search(board);
        SearchOutcome outcome;
        outcome.bestMove = s.bestMove;
        outcome.score = s.getScore();
        outcome.mate = outcome.score >= MATE_IN_MAX_PLY || outcome.score <= -MATE_IN_MAX_PLY;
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
