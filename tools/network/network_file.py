"""The network file (docs/network-file.md): reading it with every check the engine makes, and
writing it. Plain Python: the reference forward pass that tests hold the engine against needs
no torch and no numpy."""

import array
import struct
import zlib
from dataclasses import dataclass, field

MAGIC = b"TSVNET\x1a\n"
VERSION = 1
HEADER_SIZE = 64
FEATURES = 768
ACCUMULATOR = 256
HIDDEN1 = 32
HIDDEN2 = 32
ACTIVATION_SCALE = 127
WEIGHT_SCALE = 64
WEIGHT_SHIFT = 6
OUTPUT_WEIGHT_SCALE = 64
MAX_BIAS = 1 << 24
MAX_EVALUATION_SCALE = 100000
MAX_EVALUATION = 15000

# (name, array type code, count), in file order.
PARTS = [
    ("feature_weights", "h", FEATURES * ACCUMULATOR),
    ("feature_biases", "h", ACCUMULATOR),
    ("hidden1_weights", "b", HIDDEN1 * 2 * ACCUMULATOR),
    ("hidden1_biases", "i", HIDDEN1),
    ("hidden2_weights", "b", HIDDEN2 * HIDDEN1),
    ("hidden2_biases", "i", HIDDEN2),
    ("output_weights", "b", HIDDEN2),
    ("output_bias", "i", 1),
]
PAYLOAD_SIZE = sum(array.array(code).itemsize * count for _, code, count in PARTS)
FILE_SIZE = HEADER_SIZE + PAYLOAD_SIZE + 4
_HEADER = struct.Struct("<8s10I16s")


@dataclass
class Network:
    """Flat integer arrays in file order: feature_weights[f * ACCUMULATOR + i],
    hidden1_weights[j * 2 * ACCUMULATOR + i] (the side to move's half first),
    hidden2_weights[j * HIDDEN1 + i]."""

    evaluation_scale: int
    parts: dict = field(default_factory=dict)

    def __getattr__(self, name):
        parts = self.__dict__.get("parts", {})
        if name in parts:
            return parts[name]
        raise AttributeError(name)


class NetworkFileError(ValueError):
    pass


def parse(data: bytes) -> Network:
    if len(data) < HEADER_SIZE + 4:
        raise NetworkFileError(f"the file is {len(data)} bytes, too short for a network")
    (magic, version, features, accumulator, hidden1, hidden2, activation_scale, weight_scale,
     output_weight_scale, evaluation_scale, payload_size, reserved) = _HEADER.unpack_from(data)
    if magic != MAGIC:
        raise NetworkFileError("not a Tessovar network file (its first bytes are not the magic)")
    if version != VERSION:
        raise NetworkFileError(f"the file is of version {version}, this reader reads {VERSION}")
    if (features, accumulator, hidden1, hidden2) != (FEATURES, ACCUMULATOR, HIDDEN1, HIDDEN2):
        raise NetworkFileError(f"the file's layers are {features} -> 2x{accumulator} -> "
                               f"{hidden1} -> {hidden2} -> 1")
    if (activation_scale, weight_scale, output_weight_scale) != (
            ACTIVATION_SCALE, WEIGHT_SCALE, OUTPUT_WEIGHT_SCALE):
        raise NetworkFileError("the file's quantisation scales are not 127, 64 and 64")
    evaluation_scale = struct.unpack("<i", struct.pack("<I", evaluation_scale))[0]
    if not 1 <= evaluation_scale <= MAX_EVALUATION_SCALE:
        raise NetworkFileError(f"the file's evaluation scale {evaluation_scale} is out of range")
    if payload_size != PAYLOAD_SIZE or len(data) != FILE_SIZE:
        raise NetworkFileError(f"the file is {len(data)} bytes, a network is {FILE_SIZE}")
    if reserved != bytes(16):
        raise NetworkFileError("the header's reserved bytes are not zero")
    checked = HEADER_SIZE + PAYLOAD_SIZE
    if struct.unpack_from("<I", data, checked)[0] != zlib.crc32(data[:checked]):
        raise NetworkFileError("the file's checksum does not match its contents")
    net = Network(evaluation_scale)
    at = HEADER_SIZE
    for name, code, count in PARTS:
        values = array.array(code)
        values.frombytes(data[at:at + values.itemsize * count])
        at += values.itemsize * count
        net.parts[name] = values
    for name in ("hidden1_biases", "hidden2_biases", "output_bias"):
        if any(abs(b) > MAX_BIAS for b in net.parts[name]):
            raise NetworkFileError(f"a bias of {name} is beyond {MAX_BIAS}")
    return net


def read(path) -> Network:
    with open(path, "rb") as f:
        return parse(f.read())


def serialise(net: Network) -> bytes:
    header = _HEADER.pack(MAGIC, VERSION, FEATURES, ACCUMULATOR, HIDDEN1, HIDDEN2,
                          ACTIVATION_SCALE, WEIGHT_SCALE, OUTPUT_WEIGHT_SCALE,
                          net.evaluation_scale, PAYLOAD_SIZE, bytes(16))
    body = bytearray(header)
    for name, code, count in PARTS:
        values = array.array(code, net.parts[name])
        if len(values) != count:
            raise ValueError(f"{name} has {len(values)} values, the file holds {count}")
        body += values.tobytes()
    body += struct.pack("<I", zlib.crc32(body))
    return bytes(body)


def write(path, net: Network):
    with open(path, "wb") as f:
        f.write(serialise(net))


def random_network(seed: int, evaluation_scale: int = 400) -> Network:
    """A network of random integers, for the tests of an exact forward pass, not for play:
    each row of a layer draws its values within a bound of its own, from a few units to the
    type's whole range, so that activations land below, inside and above the clipping."""
    import random
    rng = random.Random(seed)

    def rows(count, width, bounds, low=None, high=None):
        values = []
        for _ in range(count):
            bound = rng.choice(bounds)
            lo = -bound if low is None else max(low, -bound)
            hi = bound if high is None else min(high, bound)
            values += [rng.randint(lo, hi) for _ in range(width)]
        return values

    net = Network(evaluation_scale)
    # Feature rows stay small enough that 32 pieces and the bias remain inside int16.
    net.parts["feature_weights"] = rows(FEATURES, ACCUMULATOR, [8, 40, 300])
    net.parts["feature_biases"] = rows(1, ACCUMULATOR, [100])
    net.parts["hidden1_weights"] = rows(HIDDEN1, 2 * ACCUMULATOR, [2, 16, 128], -128, 127)
    net.parts["hidden1_biases"] = rows(1, HIDDEN1, [4000, 100000])
    net.parts["hidden2_weights"] = rows(HIDDEN2, HIDDEN1, [4, 32, 128], -128, 127)
    net.parts["hidden2_biases"] = rows(1, HIDDEN2, [4000])
    net.parts["output_weights"] = rows(1, HIDDEN2, [128], -128, 127)
    net.parts["output_bias"] = [rng.randint(-40000, 40000)]
    return net
