// One self-play game: random opening plies, then the searcher's moves until a real ending or
// an adjudication, and the positions worth training on with their scores and the result.
#pragma once

#include <atomic>
#include <cstdint>
#include <string>
#include <vector>

#include "network/training_record.h"
#include "tools/datagen/adjudication.h"
#include "tools/datagen/position_searcher.h"

namespace tessovar::datagen {

struct GameSettings {
    SearchBudget budget{0, 5000};
    // Random legal moves from the start position before the searcher plays, for variety.
    int randomPlies = 8;
    // An opening whose first search scores beyond this is drawn again: a game already decided
    // teaches little.
    int maxOpeningScore = 400;
    AdjudicationRules adjudication;
};

enum class Ending {
    CHECKMATE,
    STALEMATE,
    FIFTY_MOVES,
    REPETITION,
    INSUFFICIENT_MATERIAL,
    ADJUDICATED_WIN,
    ADJUDICATED_DRAW,
    LENGTH,
    STOPPED
};

const char* endingName(Ending ending);

struct GameRecord {
    // The positions kept, their results filled in from each side to move's view.
    std::vector<network::TrainingPosition> positions;
    // From White's view: 1, 0 or -1.
    int result = 0;
    Ending ending = Ending::STOPPED;
    int plies = 0;
};

// The game of this seed. A stop request ends it between moves, as STOPPED and without
// positions: only whole games are kept.
GameRecord playGame(PositionSearcher& searcher, const GameSettings& settings, std::uint64_t seed,
                    const std::atomic<bool>& stop);

}  // namespace tessovar::datagen
