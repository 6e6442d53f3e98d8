// The table's storage, its probe and its replacement rule.
#include "modern_search/transposition_table.h"

#include <algorithm>
#include <cstdlib>
#include <new>

#if defined(__linux__)
#include <sys/mman.h>
#endif

namespace tessovar::modern {

namespace {

// The data word: move 16 bits, score 16, static evaluation 16, depth 8, then 2 bits of bound,
// 1 bit "was on a principal variation" and 5 bits of generation.
struct Fields {
    MoveCode move;
    int score;
    int staticEval;
    int storedDepth;
    Bound bound;
    bool wasPv;
    int generation;
};

constexpr std::uint64_t pack(const Fields& f) {
    return std::uint64_t{f.move} | std::uint64_t{static_cast<std::uint16_t>(f.score)} << 16 |
           std::uint64_t{static_cast<std::uint16_t>(f.staticEval)} << 32 |
           std::uint64_t{static_cast<std::uint8_t>(f.storedDepth)} << 48 |
           std::uint64_t(f.bound) << 56 | std::uint64_t{f.wasPv} << 58 |
           std::uint64_t(f.generation) << 59;
}

constexpr Fields unpack(std::uint64_t d) {
    return Fields{static_cast<MoveCode>(d),
                  static_cast<std::int16_t>(d >> 16),
                  static_cast<std::int16_t>(d >> 32),
                  static_cast<std::uint8_t>(d >> 48),
                  Bound((d >> 56) & 3),
                  ((d >> 58) & 1) != 0,
                  static_cast<int>(d >> 59)};
}

constexpr std::size_t BUCKET_BYTES = 64;
// A probe is a random access into the whole table: on large tables huge pages spare most of
// the translation misses, so those start on a huge page boundary and ask for them.
constexpr std::size_t HUGE_PAGE = std::size_t{2} << 20;

}  // namespace

TranspositionTable::TranspositionTable(std::size_t megabytes) {
    resize(megabytes);
}

void TranspositionTable::resize(std::size_t megabytes) {
    const std::size_t bytes = std::max<std::size_t>(megabytes, 1) << 20;
    std::size_t count = 1;
    while (count * 2 * BUCKET_BYTES <= bytes) count *= 2;
    buckets.reset();
    const std::size_t size = count * sizeof(Bucket);
    const std::size_t alignment = size >= HUGE_PAGE ? HUGE_PAGE : alignof(Bucket);
    void* block = std::aligned_alloc(alignment, (size + alignment - 1) / alignment * alignment);
    if (!block) throw std::bad_alloc();
#if defined(__linux__) && defined(MADV_HUGEPAGE)
    if (alignment == HUGE_PAGE) madvise(block, size, MADV_HUGEPAGE);
#endif
    static_assert(std::is_trivially_destructible_v<Bucket>);
    Bucket* first = static_cast<Bucket*>(block);
    for (std::size_t i = 0; i < count; ++i) new (first + i) Bucket;
    buckets.reset(first);
    mask = count - 1;
    clear();
}

void TranspositionTable::Release::operator()(Bucket* block) const {
    std::free(block);
}

void TranspositionTable::clear() {
    for (std::size_t i = 0; i <= mask; ++i)
        for (Entry& e : buckets[i].entries) {
            e.check.store(0, std::memory_order_relaxed);
            e.data.store(0, std::memory_order_relaxed);
        }
    generation = 0;
}

bool TranspositionTable::probe(Key key, TableHit& hit) const {
    const Bucket& bucket = buckets[indexOf(key)];
    for (const Entry& e : bucket.entries) {
        const std::uint64_t data = e.data.load(std::memory_order_relaxed);
        if ((e.check.load(std::memory_order_relaxed) ^ data) != key || data == 0) continue;
        const Fields f = unpack(data);
        hit.move = f.move;
        hit.score = f.score;
        hit.staticEval = f.staticEval;
        hit.depth = f.storedDepth - DEPTH_OFFSET;
        hit.bound = f.bound;
        hit.wasPv = f.wasPv;
        return true;
    }
    return false;
}

void TranspositionTable::store(Key key, MoveCode move, int score, int staticEval, int depth,
                               Bound bound, bool wasPv) {
    Bucket& bucket = buckets[indexOf(key)];
    // The entry of this position if there is one; otherwise the least worth keeping: shallow
    // and old entries go first.
    Entry* target = nullptr;
    int worstWorth = 1 << 30;
    for (Entry& e : bucket.entries) {
        const std::uint64_t data = e.data.load(std::memory_order_relaxed);
        if ((e.check.load(std::memory_order_relaxed) ^ data) == key && data != 0) {
            target = &e;
            break;
        }
        const Fields f = unpack(data);
        const int age = (generation - f.generation) & GENERATION_MASK;
        const int worth = data == 0 ? -(1 << 20) : f.storedDepth - 8 * age;
        if (worth < worstWorth) {
            worstWorth = worth;
            target = &e;
        }
    }

    const std::uint64_t oldData = target->data.load(std::memory_order_relaxed);
    const bool samePosition = (target->check.load(std::memory_order_relaxed) ^ oldData) == key;
    if (samePosition && oldData != 0) {
        const Fields old = unpack(oldData);
        // A search without a move of its own keeps the move the entry had.
        if (move == NO_MOVE) move = old.move;
        // A shallower result of this search does not replace a deeper one, unless it is exact.
        if (bound != BOUND_EXACT && old.generation == generation &&
            depth + DEPTH_OFFSET + 3 < old.storedDepth)
            return;
    }
    const int storedDepth = std::clamp(depth + DEPTH_OFFSET, 0, 255);
    const std::uint64_t data =
        pack(Fields{move, score, staticEval, storedDepth, bound, wasPv, generation});
    target->data.store(data, std::memory_order_relaxed);
    target->check.store(key ^ data, std::memory_order_relaxed);
}

int TranspositionTable::hashfull() const {
    const std::size_t sample = std::min<std::size_t>(1000, mask + 1);
    int used = 0;
    for (std::size_t i = 0; i < sample; ++i)
        for (const Entry& e : buckets[i].entries) {
            const std::uint64_t data = e.data.load(std::memory_order_relaxed);
            if (data != 0 && unpack(data).generation == generation) ++used;
        }
    return static_cast<int>(used * 1000 / (sample * BUCKET_SIZE));
}

}  // namespace tessovar::modern
