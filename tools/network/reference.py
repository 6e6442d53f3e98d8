#!/usr/bin/env python3
"""The network's forward pass in plain Python integers, as the file format defines it: the
reference the engine's output is held against, bit for bit. Needs no torch and no numpy.

    reference.py NETWORK_FILE FEN...   prints the score of each position (centipawns, the side
                                       to move's view), one a line
"""

import sys

import network_file as nf

PIECE_CODES = "PNBRQKpnbrqk"


def parse_fen(fen: str):
    """The pieces ((code, square) with a1 = 0 and Tessovar's codes 0-11) and the side to move
    (0 white, 1 black) of a FEN."""
    fields = fen.split()
    pieces = []
    for rank_index, row in enumerate(fields[0].split("/")):
        rank = 7 - rank_index
        file = 0
        for ch in row:
            if ch.isdigit():
                file += int(ch)
            else:
                pieces.append((PIECE_CODES.index(ch), rank * 8 + file))
                file += 1
    side = 1 if len(fields) > 1 and fields[1] == "b" else 0
    return pieces, side


def feature_index(perspective: int, piece: int, square: int) -> int:
    color, kind = divmod(piece, 6)
    relative = 0 if color == perspective else 1
    oriented = square if perspective == 0 else square ^ 56
    return (relative * 6 + kind) * 64 + oriented


def wrap16(value: int) -> int:
    return (value + 32768) % 65536 - 32768


def accumulator(net, pieces, perspective):
    acc = list(net.feature_biases)
    for piece, square in pieces:
        base = feature_index(perspective, piece, square) * nf.ACCUMULATOR
        row = net.feature_weights[base:base + nf.ACCUMULATOR]
        acc = [wrap16(a + w) for a, w in zip(acc, row)]
    return acc


def clip(value: int) -> int:
    return min(max(value, 0), nf.ACTIVATION_SCALE)


def layer(inputs, weights, biases, outputs):
    width = len(inputs)
    result = []
    for j in range(outputs):
        row = weights[j * width:(j + 1) * width]
        total = biases[j] + sum(a * w for a, w in zip(inputs, row))
        # Python's >> floors, as the engine's arithmetic shift of a negative int32 does.
        result.append(clip(total >> nf.WEIGHT_SHIFT))
    return result


def output_sum(net, pieces, side) -> int:
    us = accumulator(net, pieces, side)
    them = accumulator(net, pieces, 1 - side)
    inputs = [clip(v) for v in us] + [clip(v) for v in them]
    hidden1 = layer(inputs, net.hidden1_weights, net.hidden1_biases, nf.HIDDEN1)
    hidden2 = layer(hidden1, net.hidden2_weights, net.hidden2_biases, nf.HIDDEN2)
    return net.output_bias[0] + sum(a * w for a, w in zip(hidden2, net.output_weights))


def centipawns(total: int, evaluation_scale: int) -> int:
    product = total * evaluation_scale
    divisor = nf.ACTIVATION_SCALE * nf.OUTPUT_WEIGHT_SCALE
    # Rounded toward zero, as C++ divides.
    value = product // divisor if product >= 0 else -((-product) // divisor)
    return min(max(value, -nf.MAX_EVALUATION), nf.MAX_EVALUATION)


def evaluate(net, fen: str) -> int:
    pieces, side = parse_fen(fen)
    return centipawns(output_sum(net, pieces, side), net.evaluation_scale)


def main(argv):
    if len(argv) < 2:
        sys.exit(__doc__)
    net = nf.read(argv[0])
    for fen in argv[1:]:
        print(evaluate(net, fen))


if __name__ == "__main__":
    main(sys.argv[1:])
