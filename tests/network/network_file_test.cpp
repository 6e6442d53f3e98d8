/*
 * Spoils good network files one way at a time and checks that the parser refuses each with a
 * message naming the right cause, then checks that good files load. A faulty case starts from the
 * bytes of a random network, has one fault from the table applied and goes to `parseNetwork`,
 * whose error must hold the expected words. The second part serialises, parses and serialises
 * again, does the same with the embedded network, and asks for a path that cannot be opened.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "network/crc32.h"
#include "network/embedded_network.h"
#include "network/network_file.h"
#include "network/network_test_support.h"

using namespace tessovar;
using namespace tessovar::network;
using namespace tessovar::test;

namespace {

using Bytes = std::vector<std::uint8_t>;

// Writes four bytes in the machine's own byte order; `memcpy` keeps this valid at an unaligned
// offset. The caller must see to it that `at + 4` lies within the vector.
void putU32(Bytes& bytes, std::size_t at, std::uint32_t value) {
    std::memcpy(bytes.data() + at, &value, sizeof value);
}

// After a change to the header or the weights, the checksum made right again, so that the
// loader reaches the check the fault is meant for.
void reseal(Bytes& bytes) {
    const std::size_t checked = NETWORK_HEADER_SIZE + NETWORK_PAYLOAD_SIZE;
    // The checksum covers the header and the weights and sits right behind them. A file of another
    // size is left as it is, since that write could run past its end.
    if (bytes.size() == NETWORK_FILE_SIZE) putU32(bytes, checked, crc32(bytes.data(), checked));
}

// One row of the table: how to damage a good file and what the refusal must say.
struct Fault {
    const char* name;
    std::function<void(Bytes&)> spoil;
    const char* expected;  // a part of the error
};

// The numbers passed to `putU32` are byte offsets into the header. The two flipped-bit rows leave
// out `reseal`, because there the checksum mismatch itself is the fault.
const Fault faults[] = {
    {"Empty", [](Bytes& b) { b.clear(); }, "too short"},
    {"HeaderOnly", [](Bytes& b) { b.resize(NETWORK_HEADER_SIZE); }, "too short"},
    {"WrongMagic",
     [](Bytes& b) {
         b[0] = 'X';
         reseal(b);
     },
     "magic"},
    {"NewerVersion",
     [](Bytes& b) {
         putU32(b, 8, 2);
         reseal(b);
     },
     "version 2"},
    {"OtherFeatureCount",
     [](Bytes& b) {
         // The message quotes the shape read from the file, so 769 must turn up in it beside the
         // untouched 2x256.
         putU32(b, 12, 769);
         reseal(b);
     },
     "769 -> 2x256"},
    {"OtherAccumulator",
     [](Bytes& b) {
         putU32(b, 16, 512);
         reseal(b);
     },
     "2x512"},
    {"OtherHiddenLayer",
     [](Bytes& b) {
         putU32(b, 24, 16);
         reseal(b);
     },
     "layers"},
    {"OtherActivationScale",
     [](Bytes& b) {
         putU32(b, 28, 255);
         reseal(b);
     },
     "quantisation"},
    {"OtherWeightScale",
     [](Bytes& b) {
         putU32(b, 32, 128);
         reseal(b);
     },
     "quantisation"},
    {"ZeroEvaluationScale",
     [](Bytes& b) {
         putU32(b, 40, 0);
         reseal(b);
     },
     "evaluation scale"},
    {"NegativeEvaluationScale",
     [](Bytes& b) {
         // All bits set reads as -1 in a signed 32-bit field; taken as unsigned it would be a
         // large positive scale.
         putU32(b, 40, 0xFFFFFFFFu);
         reseal(b);
     },
     "evaluation scale"},
    {"OtherPayloadSize",
     [](Bytes& b) {
         // The file keeps its full length here, so only the size stated in the header disagrees.
         putU32(b, 44, 1000);
         reseal(b);
     },
     "bytes of weights"},
    {"CutShort", [](Bytes& b) { b.pop_back(); }, "cut short"},
    {"TrailingByte", [](Bytes& b) { b.push_back(0); }, "its header asks for"},
    {"ReservedByteSet",
     [](Bytes& b) {
         b[60] = 1;
         reseal(b);
     },
     "reserved"},
    {"FlippedWeight", [](Bytes& b) { b[NETWORK_HEADER_SIZE + 1000] ^= 0x10; }, "checksum"},
    {"FlippedChecksum", [](Bytes& b) { b.back() ^= 0x01; }, "checksum"},
    {"HugeBias",
     [](Bytes& b) {
         // The output's bias is the last four bytes of the weights. The value is the largest a
         // signed 32-bit integer holds, 2147483647, where the random network draws at most 40000.
         putU32(b, NETWORK_HEADER_SIZE + NETWORK_PAYLOAD_SIZE - 4, 0x7FFFFFFF);
         reseal(b);
     },
     "output's bias"},
};

class NetworkFileFaults : public testing::TestWithParam<Fault> {};

}  // namespace

TEST_P(NetworkFileFaults, AreRefusedWithTheirReason) {
    // Each case gets bytes of its own, and the fixed seed makes them the same on every run.
    Bytes bytes = serialiseNetwork(*randomNetwork(3));
    GetParam().spoil(bytes);
    const LoadedNetwork loaded = parseNetwork(bytes.data(), bytes.size());
    EXPECT_FALSE(loaded);
    EXPECT_NE(loaded.error.find(GetParam().expected), std::string::npos) << loaded.error;
}

INSTANTIATE_TEST_SUITE_P(Table, NetworkFileFaults, testing::ValuesIn(faults),
                         [](const testing::TestParamInfo<Fault>& param) {
                             // The name becomes part of the test's name, so GoogleTest needs it
                             // unique within the table and free of spaces and punctuation.
                             return std::string(param.param.name);
                         });

TEST(NetworkFile, RoundTripsAndTheEmbeddedNetworkLoads) {
    const auto net = randomNetwork(5);
    const Bytes bytes = serialiseNetwork(*net);
    ASSERT_EQ(bytes.size(), NETWORK_FILE_SIZE);
    const LoadedNetwork loaded = parseNetwork(bytes.data(), bytes.size());
    ASSERT_TRUE(loaded) << loaded.error;
    // Comparing the bytes written again covers all that the format stores, without a comparison
    // for the network type.
    EXPECT_EQ(serialiseNetwork(*loaded.network), bytes);
    EXPECT_EQ(loaded.network->evaluationScale, net->evaluationScale);

    // Asserted rather than expected, as the lines below dereference the loaded network.
    ASSERT_TRUE(embeddedNetwork()) << embeddedNetwork().error;
    EXPECT_EQ(embeddedNetworkSize(), NETWORK_FILE_SIZE);
    const Bytes embedded(embeddedNetworkBytes(), embeddedNetworkBytes() + embeddedNetworkSize());
    EXPECT_EQ(serialiseNetwork(*embeddedNetwork().network), embedded);

    const LoadedNetwork missing = loadNetworkFile("/nonexistent/tessovar.tnet");
    EXPECT_FALSE(missing);
    EXPECT_NE(missing.error.find("cannot open"), std::string::npos) << missing.error;
}
