// The training data's record (docs/training-data.md): a position, the search's score and the
// game's result in 32 bytes.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "board/board.h"

namespace tessovar::network {

inline constexpr std::size_t TRAINING_RECORD_SIZE = 32;
using TrainingRecord = std::array<std::uint8_t, TRAINING_RECORD_SIZE>;
// The record packs a piece into a nibble for each occupied square, 16 bytes in all.
inline constexpr int MAX_RECORD_PIECES = 32;

struct TrainingPosition {
    Piece squares[64];
    Color sideToMove = WHITE;
    // Centipawns from the side to move's view.
    std::int16_t score = 0;
    // The game's result from the side to move's view: 1 won, 0 drawn, -1 lost.
    std::int8_t result = 0;
    std::uint8_t fiftyMoveCounter = 0;
    std::uint16_t fullMoveNumber = 1;

    TrainingPosition() {
        for (Piece& p : squares) p = EMPTY;
    }
};

// The pieces and side to move of the board; the score, result and counters are the caller's.
TrainingPosition trainingPositionOf(const Board& board);
// A FEN of the position, without castling rights or en-passant square (the record keeps
// neither: the network does not see them).
std::string fenOf(const TrainingPosition& position);

// False, with nothing written, for a position the record cannot hold (more than 32 pieces).
bool encodeTrainingRecord(const TrainingPosition& position, TrainingRecord& out);
// What is wrong with the record, or an empty string when `out` holds its position.
std::string decodeTrainingRecord(const std::uint8_t* bytes, TrainingPosition& out);

// Every record of a file, or the first fault (a length that is not whole records, or a
// record that does not decode) in `error`.
std::vector<TrainingPosition> readTrainingFile(const std::string& path, std::string& error);

}  // namespace tessovar::network
