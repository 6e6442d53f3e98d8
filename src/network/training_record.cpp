// Packing positions into training records and reading them back, every field checked.
#include "network/training_record.h"

#include <bit>
#include <cstring>
#include <fstream>

namespace tessovar::network {

namespace {

// Field offsets of a record.
constexpr std::size_t OCCUPIED_AT = 0, PIECES_AT = 8, SCORE_AT = 24, RESULT_AT = 26, SIDE_AT = 27,
                      FIFTY_AT = 28, RESERVED_AT = 29, FULL_MOVE_AT = 30;

// T sets how many bytes are read, and memcpy allows any offset. The value is taken in the
// machine's own byte order.
template <typename T>
T readField(const std::uint8_t* bytes, std::size_t at) {
    T value;
    std::memcpy(&value, bytes + at, sizeof value);
    return value;
}

// The width written is that of T, deduced from the argument, so a value must have exactly its
// field's type. A wider one would run into the next field, which is why the side to move is cast
// to one byte.
template <typename T>
void writeField(TrainingRecord& out, std::size_t at, T value) {
    std::memcpy(out.data() + at, &value, sizeof value);
}

}  // namespace

// Only the pieces and the side to move come from the board. The score, the result and both
// counters stay as a new TrainingPosition has them, for the caller to fill in.
TrainingPosition trainingPositionOf(const Board& board) {
    TrainingPosition position;
    for (Square s = A1; s <= H8; ++s) position.squares[s] = board.squareToPiece[s];
    position.sideToMove = board.sideToMove;
    return position;
}

// FEN lists rank 8 first, while the squares are stored from A1 upwards, so the ranks run
// downwards. A rank with only a king on its fifth file gives "4", the king's letter, then "3".
std::string fenOf(const TrainingPosition& position) {
    std::string fen;
    for (Rank r = 7; r >= 0; --r) {
        int empty = 0;
        for (File f = 0; f < 8; ++f) {
            const Piece p = position.squares[r * 8 + f];
            if (p == EMPTY) {
                ++empty;
                continue;
            }
            // A run of empty squares is written before the piece that ends it; the same test after
            // the loop catches a run that reaches the last file.
            if (empty) fen += static_cast<char>('0' + empty);
            empty = 0;
            fen += pieceLetters[p];
        }
        if (empty) fen += static_cast<char>('0' + empty);
        if (r > 0) fen += '/';
    }
    // Castling rights and the en-passant square are always given as "-", whatever the original
    // game allowed.
    fen += position.sideToMove == WHITE ? " w - - " : " b - - ";
    fen +=
        std::to_string(position.fiftyMoveCounter) + " " + std::to_string(position.fullMoveNumber);
    return fen;
}

// Returns false when there are too many pieces. `out` is then untouched, because writing starts
// only after the whole board has been scanned.
bool encodeTrainingRecord(const TrainingPosition& position, TrainingRecord& out) {
    std::uint64_t occupied = 0;
    std::uint8_t pieces[16] = {};
    int count = 0;
    for (Square s = A1; s <= H8; ++s) {
        const Piece p = position.squares[s];
        if (p == EMPTY) continue;
        if (count == MAX_RECORD_PIECES) return false;
        occupied |= std::uint64_t{1} << s;
        // Two codes share a byte, the earlier in the low half: the third piece (count 2) goes to
        // the low half of pieces[1], the fourth to its high half. The square itself is not stored,
        // as it follows from the order of the bits in `occupied`.
        pieces[count / 2] |= static_cast<std::uint8_t>(p << (4 * (count % 2)));
        ++count;
    }
    // Clearing everything first leaves the reserved byte zero, as decodeTrainingRecord demands.
    out.fill(0);
    writeField(out, OCCUPIED_AT, occupied);
    std::memcpy(out.data() + PIECES_AT, pieces, sizeof pieces);
    writeField(out, SCORE_AT, position.score);
    writeField(out, RESULT_AT, position.result);
    writeField(out, SIDE_AT, static_cast<std::uint8_t>(position.sideToMove));
    writeField(out, FIFTY_AT, position.fiftyMoveCounter);
    writeField(out, FULL_MOVE_AT, position.fullMoveNumber);
    return true;
}

// Returns an empty string on success, otherwise the first fault found. `out` is assigned only at
// the end, so a fault leaves it unchanged. `bytes` must hold a whole record.
std::string decodeTrainingRecord(const std::uint8_t* bytes, TrainingPosition& out) {
    const auto occupied = readField<std::uint64_t>(bytes, OCCUPIED_AT);
    const int count = std::popcount(occupied);
    // Checked before any code is read, as this keeps index / 2 within the 16 bytes of codes.
    if (count > MAX_RECORD_PIECES) return "more than 32 occupied squares";
    TrainingPosition position;
    int kings[2] = {0, 0};
    int index = 0;
    for (Square s = A1; s <= H8; ++s) {
        // The squares are visited in the encoder's order, so `index` pairs each set bit with its
        // code.
        if (!(occupied >> s & 1)) continue;
        const int nibble = (bytes[PIECES_AT + index / 2] >> (4 * (index % 2))) & 0xF;
        ++index;
        // This must come before the code is used to index pieceType and pieceColor.
        if (nibble >= EMPTY) return "a piece code above 11";
        position.squares[s] = Piece(nibble);
        if (pieceType[nibble] == KING) ++kings[pieceColor[nibble]];
    }
    // Unused codes must be zero. With 3 pieces the check begins at the high half of the second
    // byte.
    for (int i = count; i < MAX_RECORD_PIECES; ++i)
        if ((bytes[PIECES_AT + i / 2] >> (4 * (i % 2))) & 0xF)
            return "piece codes beyond the occupied squares";
    if (kings[WHITE] != 1 || kings[BLACK] != 1) return "not one king a side";
    const auto side = bytes[SIDE_AT];
    if (side > 1) return "a side to move other than 0 and 1";
    // Read as signed, so that the byte 0xFF is -1.
    const auto result = readField<std::int8_t>(bytes, RESULT_AT);
    if (result < -1 || result > 1) return "a result other than -1, 0 and 1";
    if (bytes[RESERVED_AT] != 0) return "a reserved byte that is not zero";
    position.sideToMove = Color(side);
    position.score = readField<std::int16_t>(bytes, SCORE_AT);
    position.result = result;
    position.fiftyMoveCounter = bytes[FIFTY_AT];
    position.fullMoveNumber = readField<std::uint16_t>(bytes, FULL_MOVE_AT);
    out = position;
    return {};
}

// A faulty record discards everything read so far, while leftover bytes at the end set `error` and
// still return the whole records. An empty file gives no positions and no error, so callers must
// look at `error`, not at whether the list is empty.
std::vector<TrainingPosition> readTrainingFile(const std::string& path, std::string& error) {
    error.clear();
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = "cannot open " + path;
        return {};
    }
    std::vector<TrainingPosition> positions;
    TrainingRecord record;
    std::size_t index = 0;
    // An incomplete read ends the loop without being decoded, and gcount() then tells how many
    // bytes were left over: 0 when the file ends on a record's boundary.
    while (in.read(reinterpret_cast<char*>(record.data()), TRAINING_RECORD_SIZE)) {
        TrainingPosition position;
        const std::string fault = decodeTrainingRecord(record.data(), position);
        if (!fault.empty()) {
            error = path + ": record " + std::to_string(index) + ": " + fault;
            return {};
        }
        positions.push_back(position);
        ++index;
    }
    if (in.gcount() != 0)
        error = path + ": " + std::to_string(in.gcount()) + " bytes after the last whole record";
    return positions;
}

}  // namespace tessovar::network
