/*
 * Walks seeded random games and puts each position through two kernel sets side by side: a full
 * refresh, the incremental change for the move about to be played, then the forward pass on both
 * results.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "network/accumulator.h"
#include "network/kernels.h"
#include "network/network_test_support.h"

using namespace tessovar;
using namespace tessovar::network;
using namespace tessovar::test;

// The vector path against the plain one on the positions of random games, with networks
// whose activations fall on both sides of the clipping: the same accumulators after every
// refresh and update, the same output sums.
TEST(NetworkKernels, VectorAndPlainPathsAgreeBitForBit) {
    const Kernels* vector = avx2Kernels();
    if (!vector) GTEST_SKIP() << "no AVX2 path: a 32-bit build, or a processor without AVX2";
    const Kernels& plain = plainKernels();
    int compared = 0, failures = 0;
    for (std::uint64_t seed = 1; seed <= 4; ++seed) {
        const auto net = randomNetwork(seed);
        for (const char* fen :
             {START_FEN, "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1"})
            for (const RandomGameStep& step : randomGame(fen, false, 200, seed)) {
                Accumulator a, b;
                refreshAccumulator(*net, plain, step.before, a);
                refreshAccumulator(*net, *vector, step.before, b);
                const FeatureChange change = moveFeatures(step.before, step.move);
                Accumulator afterA, afterB;
                // Each path updates its own refreshed accumulator, so an error in a refresh
                // carries into the update as well.
                applyChange(*net, plain, a, change, afterA);
                applyChange(*net, *vector, b, change, afterB);
                const Color side = step.before.sideToMove;
                // The accumulators are compared first and && stops at a mismatch, so forward is
                // compared only on identical inputs. After the move the other side is to move,
                // hence the swapped perspectives in the last call.
                const bool same =
                    std::memcmp(&a, &b, sizeof a) == 0 &&
                    std::memcmp(&afterA, &afterB, sizeof afterA) == 0 &&
                    plain.forward(*net, a.values[side], a.values[~side]) ==
                        vector->forward(*net, b.values[side], b.values[~side]) &&
                    plain.forward(*net, afterA.values[~side], afterA.values[side]) ==
                        vector->forward(*net, afterB.values[~side], afterB.values[side]);
                ++compared;
                // Only the first three mismatches are printed, but all are counted.
                if (!same && ++failures <= 3)
                    ADD_FAILURE() << "network " << seed << ", " << Board::moveToText(step.move)
                                  << " in\n"
                                  << step.before.boardDiagram("");
            }
    }
    EXPECT_EQ(failures, 0);
    // Full-length games give 4 * 2 * 200 = 1600 comparisons; the bound leaves room for games that
    // end early.
    EXPECT_GT(compared, 1000);
}
