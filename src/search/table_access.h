// The search's way into the transposition table: the entry's payload, the probe and the store.
#pragma once

#include <cstdint>

#include "board/types.h"
#include "search/search_bounds.h"
#include "search/transposition_table.h"

namespace tessovar {

// The payload of one table entry: one 64-bit word, value in the lowest 16 bits.
struct HashData {
    std::int16_t value = 0;
    std::int16_t depth = 0;
    std::uint8_t flags = 1;
    std::uint8_t from = NONE;
    std::uint8_t to = NONE;
    std::uint8_t promotionPiece = EMPTY;
};
static_assert(sizeof(HashData) == 8);

enum HashFlag : int { LOWER_BOUND = 1, UPPER_BOUND = 2, EXACT = 4, NULL_MOVE_CUT = 8 };

using HashTable = TranspositionTable<unsigned int, HashData, 4>;

// The table cutoff: a stored bound of at least this depth already decides the window
// (alpha, beta), a lower bound at or above beta or an upper bound at or below alpha.
inline bool cutsOff(const HashData& data, int depth, int alpha, int beta) {
    return data.depth >= depth && (((data.flags & LOWER_BOUND) && data.value >= beta) ||
                                   ((data.flags & UPPER_BOUND) && data.value <= alpha));
}

// The search's way into a table it does not own: probe, store and prefetch, with mate scores
// kept in the table as distances from the stored node rather than from the root, so that an
// entry reads the same at whatever ply the position comes back.
class TableAccess {
  public:
    TableAccess() = default;
    TableAccess(HashTable* table, std::uint16_t generation)
        : table(table), generation(generation) {}

    // The search calls this as soon as a move is made: the child probes the same bucket a
    // little later, and the load from memory is then under way.
    void prefetch(Key key) const { table->prefetch(static_cast<std::uint32_t>(key >> 32)); }

    bool get(Key key, HashData& out, int ply) const {
        const auto upper = static_cast<std::uint32_t>(key >> 32);
        if (const HashTable::HashEntry* e = table->find(upper)) {
            out = e->data;
            if (out.value >= MATE_IN_MAX_PLY)
                out.value = static_cast<std::int16_t>(out.value - ply);
            else if (out.value <= -MATE_IN_MAX_PLY)
                out.value = static_cast<std::int16_t>(out.value + ply);
            return true;
        }
        out = HashData{};
        return false;
    }

    void put(Key key, int value, int depth, int ply, int flags, const Move& bestMove) const {
        if (value >= MATE_IN_MAX_PLY)
            value += ply;
        else if (value <= -MATE_IN_MAX_PLY)
            value -= ply;
        const auto upper = static_cast<std::uint32_t>(key >> 32);
        Move move = bestMove;
        if (move.from == NONE) {
            // A result without a best move keeps the move an earlier search found here.
            if (const HashTable::HashEntry* e = table->find(upper)) {
                move.from = e->data.from;
                move.to = e->data.to;
                move.promotionPiece = e->data.promotionPiece;
                move.score = 0;
                move.type = HASH_MOVE;
            } else {
                move = emptyMove;
            }
        }
        HashData data;
        data.value = static_cast<std::int16_t>(value);
        data.depth = static_cast<std::int16_t>(depth);
        data.flags = static_cast<std::uint8_t>(flags);
        data.from = static_cast<std::uint8_t>(move.from);
        data.to = static_cast<std::uint8_t>(move.to);
        data.promotionPiece = static_cast<std::uint8_t>(move.promotionPiece);
        // Entries of earlier searches weigh less than any of this one, whatever their depth.
        table->store(upper, data, static_cast<std::int16_t>(depth + 100 * generation));
    }

    int fillPerMille() const { return table->fillPerMille(); }

    // Empties the table, for a search whose scores would not be those the table holds.
    void clear() const { table->clear(); }

  private:
    HashTable* table = nullptr;
    std::uint16_t generation = 0;
};

}  // namespace tessovar
