// The transposition table: sizing, replacement, the fill estimate, and the agent's probe and
// store with mate scores relative to the node.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "support/search.h"

using namespace tessovar;
using tessovar::test::engineWithSmallTable;

namespace {

using Table = TranspositionTable<unsigned, SearchAgent::HashData, 4>;
using HashData = SearchAgent::HashData;

HashData dataWithValue(int value) {
    HashData d;
    d.value = static_cast<std::int16_t>(value);
    return d;
}

// The entry the agent's table holds for a key, as stored (no mate adjustment).
const Table::HashEntry* storedEntry(SearchAgent* agent, Key key) {
    // The table is keyed by the upper 32 bits of the position key, so the lower half is shifted
    // away first. The result is null when no slot matches.
    return agent->hashTable->find(static_cast<std::uint32_t>(key >> 32));
}

constexpr Key KEY = 0x5a5a1234'0badf00dULL;

}  // namespace

// A request is rounded down to a power of two and 0 counts as 1: 100 megabytes become 64, hence 64
// * 16384 buckets.
TEST(TranspositionTable, SizesToThePowerOfTwoOfMegabytesNotAboveTheRequest) {
    struct Case {
        std::uint64_t megabytes;
        std::uint64_t buckets;
    };
    for (const Case c : {Case{0, 16384}, Case{1, 16384}, Case{2, 32768}, Case{3, 32768},
                         Case{100, 64 * 16384}, Case{128, 2097152}}) {
        EXPECT_EQ(transpositionBucketCount(c.megabytes), c.buckets) << c.megabytes;
        const Table table(c.megabytes, "sized");
        EXPECT_EQ(table.bucketCount, c.buckets) << c.megabytes;
        // The mask keeps the low bits of a key, which reaches every bucket only because the count
        // is a power of two: 16384 gives 16383, fourteen set bits.
        EXPECT_EQ(table.indexMask, c.buckets - 1) << c.megabytes;
        EXPECT_EQ(table.megabytes, c.megabytes);
        EXPECT_EQ(table.replacementCount, 0u);
    }
    // Four slots in each of 16384 buckets fill 2^20 bytes only if an entry is exactly 16 bytes; a
    // larger entry would break the sizing.
    EXPECT_EQ(sizeof(Table::HashEntry) * 4 * 16384, 1u << 20) << "16384 buckets to the megabyte";
    // The largest "Hash" value: the full size where the address space allows it, and in any
    // case a power of two whose entries can be addressed.
    const std::uint64_t largest = transpositionBucketCount(4096);
    EXPECT_EQ(largest & (largest - 1), 0u);
    EXPECT_LE(largest * 4 * sizeof(Table::HashEntry), static_cast<std::uint64_t>(SIZE_MAX));
    if (sizeof(void*) >= 8) {
        EXPECT_EQ(largest, 4096u * 16384);
    }
}

TEST(TranspositionTable, PayloadIsOneWordWithTheValueInTheLowestBits) {
    HashData d;
    d.value = -2;
    d.depth = 3;
    d.flags = 4;
    d.from = 5;
    d.to = 6;
    d.promotionPiece = 7;
    std::uint64_t word = 0;
    std::memcpy(&word, &d, sizeof word);
    // Read from the low end: -2 is 0xfffe in sixteen bits, depth 3 is 0x0003 in the next sixteen,
    // then flags, from, to and promotion piece take a byte each. The number holds on a
    // little-endian machine.
    EXPECT_EQ(word, 0x07060504'0003fffeULL);
}

// Each case fills one bucket, stores one more key and checks which slot gave way. In {5, 3, 3, 7}
// slots 1 and 2 tie at 3, so slot 2 goes.
TEST(TranspositionTable, ReplacesTheLightestSlotAndTheLaterOfEqualWeights) {
    struct Case {
        std::int16_t weights[4];
        int victim;
    };
    // In the last row -30000 is the lightest; read as unsigned it would be 35536, the heaviest,
    // and slot 3 would go instead.
    const Case cases[] = {
        {{5, 3, 3, 7}, 2},
        {{4, 4, 4, 4}, 3},
        {{2, 9, 9, 9}, 0},
        {{30000, -30000, 5, 5}, 1},  // weights compare as signed 16-bit numbers
    };
    Table table(1, "replacement");
    for (const Case& c : cases) {
        table.clear();
        table.replacementCount = 0;
        // Upper key halves one bucket count apart share a bucket but not a check key.
        const std::uint32_t base = 0x00000123;
        auto upper = [&](int i) {
            return base + static_cast<std::uint32_t>(i) * static_cast<std::uint32_t>(16384);
        };
        for (int i = 0; i < 4; ++i) table.store(upper(i), dataWithValue(i), c.weights[i]);
        EXPECT_EQ(table.replacementCount, 0u) << "free slots replace nothing";
        table.store(upper(2), dataWithValue(22), c.weights[2]);
        EXPECT_EQ(table.replacementCount, 0u) << "the same position replaces nothing";
        EXPECT_EQ(table.find(upper(2))->data.value, 22);

        table.store(upper(4), dataWithValue(4), 1000);
        EXPECT_EQ(table.replacementCount, 1u);
        const Table::HashEntry* slots = table.bucket(upper(0));
        EXPECT_EQ(table.find(upper(4)), slots + c.victim) << c.victim;
        for (int i = 0; i < 4; ++i) EXPECT_EQ(table.find(upper(i)) == nullptr, i == c.victim) << i;
        EXPECT_EQ(table.fillPerMille(), 0) << "one replacement in 16384 buckets";
    }
}

TEST(TranspositionTable, FillEstimateGrowsWithReplacements) {
    Table table(1, "fill");
    EXPECT_EQ(table.fillPerMille(), 0);
    table.replacementCount = 16384;  // (1 - (1 - 1/B)^B) is about 1 - 1/e
    EXPECT_EQ(table.fillPerMille(), 632);
    table.replacementCount = 10 * 16384;
    // 1 - e^-10 is about 0.99995, which is cut to 999 rather than rounded up to 1000.
    EXPECT_EQ(table.fillPerMille(), 999);
}

// Only the upper half is compared, so a hit does not prove that the position is the same: a key
// with all its lower bits flipped reads back the 77 stored for KEY.
TEST(TranspositionTable, KeysEqualInTheirUpperHalfShareAnEntry) {
    const auto engine = engineWithSmallTable();
    SearchAgent* agent = &engine->agent;
    Move none = emptyMove;
    agent->hashPut(KEY, 77, 3, 0, SearchAgent::EXACT, none);
    HashData out;
    EXPECT_TRUE(agent->hashGet(KEY ^ 0xffffffffULL, out, 0));
    EXPECT_EQ(out.value, 77);
    // Same bucket, different check key: not the same position.
    EXPECT_FALSE(agent->hashGet(KEY + (Key{16384} << 32), out, 0));
}

// An emptyMove leaves the from and to squares of the same position's entry in place while value,
// depth and flags are overwritten.
TEST(TranspositionTable, StoreWithoutMoveKeepsTheOldMove) {
    const auto engine = engineWithSmallTable();
    SearchAgent* agent = &engine->agent;
    Move best{G1, F3, EMPTY, 123, QUIET};
    agent->hashPut(KEY, 10, 3, 0, SearchAgent::LOWER_BOUND, best);
    agent->hashPut(KEY, 20, 4, 0, SearchAgent::UPPER_BOUND, emptyMove);
    HashData out;
    ASSERT_TRUE(agent->hashGet(KEY, out, 0));
    EXPECT_EQ(out.value, 20);
    EXPECT_EQ(out.depth, 4);
    EXPECT_EQ(out.flags, SearchAgent::UPPER_BOUND);
    EXPECT_EQ(out.from, G1);
    EXPECT_EQ(out.to, F3);

    // A new position without a move stores none.
    agent->hashPut(KEY + 1000000000000ULL, 5, 1, 0, SearchAgent::UPPER_BOUND, emptyMove);
    // The addend is 232 * 2^32 and a remainder, so the upper half differs from KEY's and there is
    // no earlier move to inherit.
    ASSERT_TRUE(agent->hashGet(KEY + 1000000000000ULL, out, 0));
    EXPECT_EQ(out.from, NONE);
    EXPECT_EQ(out.to, NONE);
    EXPECT_EQ(out.promotionPiece, EMPTY);

    // A promotion keeps its piece.
    Move promotion{B7, B8, WHITE_KNIGHT, 0, PROMOTION};
    agent->hashPut(KEY, 30, 5, 0, SearchAgent::EXACT, promotion);
    ASSERT_TRUE(agent->hashGet(KEY, out, 0));
    EXPECT_EQ(out.promotionPiece, WHITE_KNIGHT);
}

// From 19900 up, in either sign, the store adds the node's ply to the size of the score and the
// probe takes its own ply off: 19990 at ply 5 is kept as 19995 and read at ply 3 as 19992. 19899
// passes unchanged.
TEST(TranspositionTable, MateScoresAreStoredRelativeToTheNode) {
    struct Case {
        int value;
        int storePly;
        int stored;
        int probePly;
        int read;
    };
    const Case cases[] = {
        {19990, 5, 19995, 3, 19992},    {19990, 5, 19995, 5, 19990}, {-19990, 5, -19995, 3, -19992},
        {-19990, 5, -19995, 5, -19990}, {19899, 5, 19899, 3, 19899}, {-19899, 5, -19899, 3, -19899},
        {19900, 5, 19905, 3, 19902},    {250, 9, 250, 1, 250},
    };
    const auto engine = engineWithSmallTable();
    SearchAgent* agent = &engine->agent;
    for (const Case& c : cases) {
        Move none = emptyMove;
        agent->hashPut(KEY, c.value, 2, c.storePly, SearchAgent::EXACT, none);
        EXPECT_EQ(storedEntry(agent, KEY)->data.value, c.stored) << c.value;
        HashData out;
        ASSERT_TRUE(agent->hashGet(KEY, out, c.probePly));
        EXPECT_EQ(out.value, c.read) << c.value << " read at ply " << c.probePly;
    }
}

// Generation 7 at depth 4 gives 704. Generation 400 at depth -1 gives 39999, past the 32767 a
// signed sixteen-bit number holds, and wraps to -25537. The second store has the same key, so it
// overwrites the entry although its weight is lower.
TEST(TranspositionTable, WeightIsDepthPlusAHundredGenerationsInSixteenBits) {
    const auto engine = engineWithSmallTable();
    SearchAgent* agent = &engine->agent;
    Move none = emptyMove;
    agent->searchGeneration = 7;
    agent->hashPut(KEY, 0, 4, 0, SearchAgent::EXACT, none);
    EXPECT_EQ(storedEntry(agent, KEY)->weight, 704);
    agent->searchGeneration = 400;
    agent->hashPut(KEY, 0, -1, 0, SearchAgent::EXACT, none);
    EXPECT_EQ(storedEntry(agent, KEY)->weight, static_cast<std::int16_t>(39999 - 65536));
}

TEST(TranspositionTable, ClearEmptiesEverySlot) {
    const auto engine = engineWithSmallTable();
    SearchAgent* agent = &engine->agent;
    std::vector<Key> keys;
    for (Key k = 1; k <= 200; ++k) {
        // Multiplying by an odd constant keeps the keys distinct modulo 2^64, and a large one
        // spreads them over the upper half that the table uses.
        keys.push_back(k * 0x9e3779b97f4a7c15ULL);
        Move m{E2, E4, EMPTY, 0, QUIET};
        agent->hashPut(keys.back(), 5, 3, 0, SearchAgent::EXACT, m);
    }
    agent->hashTable->clear();
    for (Key k : keys) {
        HashData out;
        // Set to a value the empty entry does not have, to show that a miss resets the caller's
        // data instead of leaving it untouched.
        out.value = 99;
        EXPECT_FALSE(agent->hashGet(k, out, 0));
        EXPECT_EQ(out.value, 0);
        EXPECT_EQ(out.depth, 0);
        EXPECT_EQ(out.flags, SearchAgent::LOWER_BOUND);
        EXPECT_EQ(out.from, NONE);
        EXPECT_EQ(out.to, NONE);
        EXPECT_EQ(out.promotionPiece, EMPTY);
    }
    const Table::HashEntry* e = agent->hashTable->bucket(0);
    EXPECT_EQ(e->checkKey, 0u);
    EXPECT_EQ(e->weight, 0);
}
