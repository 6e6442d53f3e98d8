// The network file: parsed with every field checked, and written.
#include "network/network_file.h"

#include <bit>
#include <cstddef>
#include <cstring>
#include <fstream>

#include "network/crc32.h"

namespace tessovar::network {

// readU32, writeU32 and the copies of the weights all move raw bytes without swapping them.
static_assert(std::endian::native == std::endian::little,
              "the file is little-endian and is copied as it is");

namespace {

// Header fields by byte offset.
constexpr std::size_t VERSION_AT = 8, FEATURES_AT = 12, ACCUMULATOR_AT = 16, HIDDEN1_AT = 20,
                      HIDDEN2_AT = 24, ACTIVATION_SCALE_AT = 28, WEIGHT_SCALE_AT = 32,
                      OUTPUT_WEIGHT_SCALE_AT = 36, EVALUATION_SCALE_AT = 40, PAYLOAD_SIZE_AT = 44,
                      RESERVED_AT = 48;

// The copy through memcpy works at an address of any alignment. The caller must have made sure
// that four bytes are there.
std::uint32_t readU32(const std::uint8_t* at) {
    std::uint32_t value;
    std::memcpy(&value, at, sizeof value);
    return value;
}

// This overwrites bytes and never grows the vector, so `out` must already reach at + 4.
void writeU32(std::vector<std::uint8_t>& out, std::size_t at, std::uint32_t value) {
    std::memcpy(out.data() + at, &value, sizeof value);
}

// The payload's parts, in file order: where each field of the Network lives and its size.
template <typename F>
void forEachPart(F&& f) {
    // evaluationScale is absent because it travels in the header. Going field by field keeps out
    // of the file any padding that alignas(64) might add if the layer sizes change. parseNetwork
    // and serialiseNetwork both walk this list, so a new order reaches both at once, but
    // NETWORK_PAYLOAD_SIZE is a separate sum and must be kept equal to the total of these sizes.
    f(offsetof(Network, featureWeights), sizeof(Network::featureWeights));
    f(offsetof(Network, featureBiases), sizeof(Network::featureBiases));
    f(offsetof(Network, hidden1Weights), sizeof(Network::hidden1Weights));
    f(offsetof(Network, hidden1Biases), sizeof(Network::hidden1Biases));
    f(offsetof(Network, hidden2Weights), sizeof(Network::hidden2Weights));
    f(offsetof(Network, hidden2Biases), sizeof(Network::hidden2Biases));
    f(offsetof(Network, outputWeights), sizeof(Network::outputWeights));
    f(offsetof(Network, outputBias), sizeof(Network::outputBias));
}

// The null pointer is what makes the result convert to false.
LoadedNetwork refusal(std::string why) {
    return LoadedNetwork{nullptr, std::move(why)};
}

std::string number(std::size_t n) {
    return std::to_string(n);
}

// The first bias beyond MAX_BIAS, described, or an empty string.
std::string biasProblem(const Network& net) {
    // The limits themselves pass: a bias of exactly 2^24 or -2^24 is accepted.
    auto outside = [](std::int32_t b) { return b > MAX_BIAS || b < -MAX_BIAS; };
    for (int j = 0; j < HIDDEN1_SIZE; ++j)
        if (outside(net.hidden1Biases[j])) return "the first hidden layer's bias " + number(j);
    for (int j = 0; j < HIDDEN2_SIZE; ++j)
        if (outside(net.hidden2Biases[j])) return "the second hidden layer's bias " + number(j);
    if (outside(net.outputBias)) return "the output's bias";
    return {};
}

}  // namespace

// The checks run from the general to the particular, so the message names the most basic mismatch,
// and each one relies on those before it. No Network is allocated until the size and the checksum
// have passed.
LoadedNetwork parseNetwork(const std::uint8_t* data, std::size_t size) {
    // This has to come first: it guarantees 68 bytes, which covers every header read below. With a
    // smaller size `data` is not read at all.
    if (size < NETWORK_HEADER_SIZE + NETWORK_CHECKSUM_SIZE)
        return refusal("the file is " + number(size) + " bytes, too short for a network (" +
                       number(NETWORK_FILE_SIZE) + " bytes)");
    if (std::memcmp(data, NETWORK_MAGIC, sizeof NETWORK_MAGIC) != 0)
        return refusal("not a Tessovar network file (its first bytes are not the magic)");
    // The version is settled before the other fields, since their offsets and meaning are those of
    // this version.
    const std::uint32_t version = readU32(data + VERSION_AT);
    if (version != NETWORK_VERSION)
        return refusal("the file is of version " + number(version) +
                       ", this engine reads version " + number(NETWORK_VERSION));

    // The order of both arrays must be the same, as they are compared as a block and printed by
    // index.
    const std::uint32_t sizes[4] = {readU32(data + FEATURES_AT), readU32(data + ACCUMULATOR_AT),
                                    readU32(data + HIDDEN1_AT), readU32(data + HIDDEN2_AT)};
    const std::uint32_t expected[4] = {FEATURE_COUNT, ACCUMULATOR_SIZE, HIDDEN1_SIZE, HIDDEN2_SIZE};
    if (std::memcmp(sizes, expected, sizeof sizes) != 0)
        return refusal("the file's layers are " + number(sizes[0]) + " -> 2x" + number(sizes[1]) +
                       " -> " + number(sizes[2]) + " -> " + number(sizes[3]) +
                       " -> 1, this engine's " + number(expected[0]) + " -> 2x" +
                       number(expected[1]) + " -> " + number(expected[2]) + " -> " +
                       number(expected[3]) + " -> 1");

    const std::uint32_t activationScale = readU32(data + ACTIVATION_SCALE_AT);
    const std::uint32_t weightScale = readU32(data + WEIGHT_SCALE_AT);
    const std::uint32_t outputWeightScale = readU32(data + OUTPUT_WEIGHT_SCALE_AT);
    if (activationScale != ACTIVATION_SCALE || weightScale != WEIGHT_SCALE ||
        outputWeightScale != OUTPUT_WEIGHT_SCALE)
        return refusal("the file's quantisation scales are " + number(activationScale) + ", " +
                       number(weightScale) + " and " + number(outputWeightScale) +
                       " (activation, weight, output weight), this engine's " +
                       number(ACTIVATION_SCALE) + ", " + number(WEIGHT_SCALE) + " and " +
                       number(OUTPUT_WEIGHT_SCALE));
    // The signed cast makes a stored value of 2^31 or more negative, so the lower limit refuses
    // it: 0xFFFFFFFF becomes -1. The message uses std::to_string because number() would turn that
    // -1 into a huge unsigned value.
    const auto evaluationScale = static_cast<std::int32_t>(readU32(data + EVALUATION_SCALE_AT));
    if (evaluationScale < 1 || evaluationScale > MAX_EVALUATION_SCALE)
        return refusal("the file's evaluation scale " + std::to_string(evaluationScale) +
                       " is outside 1 to " + number(MAX_EVALUATION_SCALE));

    // Once this equals the constant, 411428 bytes for the present shape, the positions below can
    // be taken from constants and not from the file.
    const std::uint32_t payloadSize = readU32(data + PAYLOAD_SIZE_AT);
    if (payloadSize != NETWORK_PAYLOAD_SIZE)
        return refusal("the file's header gives " + number(payloadSize) +
                       " bytes of weights, this engine's network has " +
                       number(NETWORK_PAYLOAD_SIZE));
    // Only the exact length passes, 64 + 411428 + 4 = 411496 bytes. This is what keeps the
    // checksum's read and the copying of the weights within `data`.
    if (size != NETWORK_FILE_SIZE)
        return refusal("the file is " + number(size) + " bytes, its header asks for " +
                       number(NETWORK_FILE_SIZE) +
                       (size < NETWORK_FILE_SIZE ? " (cut short)" : ""));
    // These are bytes 48 to 63. serialiseNetwork leaves them zero.
    for (std::size_t i = RESERVED_AT; i < NETWORK_HEADER_SIZE; ++i)
        if (data[i] != 0) return refusal("the header's reserved bytes are not zero");

    // The checksum covers the header as well as the weights, and sits directly after them, so it
    // does not cover itself.
    const std::size_t checked = NETWORK_HEADER_SIZE + NETWORK_PAYLOAD_SIZE;
    const std::uint32_t stored = readU32(data + checked);
    const std::uint32_t computed = crc32(data, checked);
    if (stored != computed) return refusal("the file's checksum does not match its contents");

    auto net = std::make_unique<Network>();
    std::size_t at = NETWORK_HEADER_SIZE;
    // `offset` is a place in the struct and `at` a place in the file. `at` starts at 64 and ends
    // where the checksum begins, provided the parts add up to NETWORK_PAYLOAD_SIZE.
    forEachPart([&](std::size_t offset, std::size_t bytes) {
        std::memcpy(reinterpret_cast<std::uint8_t*>(net.get()) + offset, data + at, bytes);
        at += bytes;
    });
    net->evaluationScale = evaluationScale;
    // The biases can be tested only now that they are in typed fields. A matching checksum does
    // not limit their values, and the sums of the small layers count on MAX_BIAS. On refusal the
    // unique_ptr frees the network.
    if (const std::string problem = biasProblem(*net); !problem.empty())
        return refusal(problem + " is beyond " + number(MAX_BIAS));
    return LoadedNetwork{std::move(net), {}};
}

LoadedNetwork loadNetworkFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return refusal("cannot open " + path);
    // One more byte than a network could hold is enough to tell that a file is too long.
    std::vector<std::uint8_t> bytes(NETWORK_FILE_SIZE + 1);
    // A file of the right length ends before the buffer is full, which sets the stream's eof and
    // fail bits. That is expected, so only bad() counts as a failure here.
    in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    if (in.bad()) return refusal("cannot read " + path);
    // gcount() is the number of bytes that really arrived. An empty file leaves 0 and is refused
    // by parseNetwork as too short; one that is too long leaves 411497, and that is the size its
    // message gives.
    bytes.resize(static_cast<std::size_t>(in.gcount()));
    LoadedNetwork loaded = parseNetwork(bytes.data(), bytes.size());
    if (!loaded) loaded.error = path + ": " + loaded.error;
    return loaded;
}

// The result has the layout parseNetwork expects, but the values are not checked: a network whose
// evaluation scale or biases are outside the limits is written all the same and refused on
// reading.
std::vector<std::uint8_t> serialiseNetwork(const Network& net) {
    // Filling with zeros also sets the reserved header bytes, which no line below writes.
    std::vector<std::uint8_t> out(NETWORK_FILE_SIZE, 0);
    std::memcpy(out.data(), NETWORK_MAGIC, sizeof NETWORK_MAGIC);
    writeU32(out, VERSION_AT, NETWORK_VERSION);
    writeU32(out, FEATURES_AT, FEATURE_COUNT);
    writeU32(out, ACCUMULATOR_AT, ACCUMULATOR_SIZE);
    writeU32(out, HIDDEN1_AT, HIDDEN1_SIZE);
    writeU32(out, HIDDEN2_AT, HIDDEN2_SIZE);
    writeU32(out, ACTIVATION_SCALE_AT, ACTIVATION_SCALE);
    writeU32(out, WEIGHT_SCALE_AT, WEIGHT_SCALE);
    writeU32(out, OUTPUT_WEIGHT_SCALE_AT, OUTPUT_WEIGHT_SCALE);
    writeU32(out, EVALUATION_SCALE_AT, static_cast<std::uint32_t>(net.evaluationScale));
    writeU32(out, PAYLOAD_SIZE_AT, static_cast<std::uint32_t>(NETWORK_PAYLOAD_SIZE));
    std::size_t at = NETWORK_HEADER_SIZE;
    forEachPart([&](std::size_t offset, std::size_t bytes) {
        std::memcpy(out.data() + at, reinterpret_cast<const std::uint8_t*>(&net) + offset, bytes);
        at += bytes;
    });
    // This must stay last: `at` now stands just past the weights, and the checksum has to see
    // every byte before it in its final form.
    writeU32(out, at, crc32(out.data(), at));
    return out;
}

}  // namespace tessovar::network
