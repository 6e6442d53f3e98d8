// The transposition table shared by every search thread: buckets of four entries, aged by
// search, read and written without locks.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <type_traits>

#include "board/types.h"
#include "modern_search/move_code.h"
#include "modern_search/search_values.h"

namespace tessovar::modern {

// What a probe found. Scores are as stored: the caller converts mate distances by its ply.
struct TableHit {
    MoveCode move = NO_MOVE;
    int score = VALUE_NONE;
    int staticEval = VALUE_NONE;
    int depth = 0;
    Bound bound = BOUND_NONE;
    bool wasPv = false;
};

// Threads share the table without locks. Each entry is two 64-bit words written and read with
// relaxed atomics: the data, and the key XOR the data. A reader that catches one word of one
// store and the other of another sees a key that does not match and takes it as a miss, so a
// torn entry is never used; the atomics only keep the accesses well-defined.
class TranspositionTable {
  public:
    static constexpr int BUCKET_SIZE = 4;
    // Stored depths are offset so that quiescence entries (depth 0 and below) fit in 8 bits.
    static constexpr int DEPTH_OFFSET = 8;

    explicit TranspositionTable(std::size_t megabytes);

    // Sizes the table to the largest power of two of buckets within the megabytes (at least
    // one megabyte) and clears it.
    void resize(std::size_t megabytes);
    void clear();
    // A new search ages every entry of the ones before by one generation.
    void newSearch() { generation = static_cast<std::uint8_t>((generation + 1) & GENERATION_MASK); }

    bool probe(Key key, TableHit& hit) const;
    void store(Key key, MoveCode move, int score, int staticEval, int depth, Bound bound,
               bool wasPv);
    // Entries of this search per thousand, sampled from the first thousand buckets.
    int hashfull() const;
    void prefetch(Key key) const { __builtin_prefetch(&buckets[indexOf(key)]); }

  private:
    static constexpr int GENERATION_MASK = 31;

    // The low bits of the key choose the bucket; the whole key is checked within it.
    std::size_t indexOf(Key key) const { return static_cast<std::size_t>(key) & mask; }

    struct Entry {
        std::atomic<std::uint64_t> check;
        std::atomic<std::uint64_t> data;
    };
    struct alignas(64) Bucket {
        Entry entries[BUCKET_SIZE];
    };

    struct Release {
        void operator()(Bucket* block) const;
    };
    std::unique_ptr<Bucket[], Release> buckets;
    std::size_t mask = 0;
    std::uint8_t generation = 0;
};

}  // namespace tessovar::modern
