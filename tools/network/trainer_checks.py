#!/usr/bin/env python3
"""Checks of the trainer's own arithmetic on real training data, for the pipeline test (needs
torch and numpy):

- a position turned over left to right has the features of the turned-over board, so the
  mirror the trainer may add to a batch teaches only true lessons;
- with quantise-aware training on, the float network's scores are the exported file's, as
  the plain-integer reference computes them, but for the engine's final division toward
  zero. Without it the two differ by around ten centipawns on average.

    trainer_checks.py --data FILE --checkpoint NETWORK.pt --network NETWORK.tnet
"""

import argparse
import os
import sys

import numpy as np
import torch

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
import network_file as nf  # noqa: E402
import reference  # noqa: E402
import train  # noqa: E402
import training_data as td  # noqa: E402


# The division toward zero costs half a centipawn on average and under one at worst.
WORST_LIMIT = 1.0 + 1e-3


def mirrored_fen(position):
    turned = dict(position, pieces=[(code, square ^ 7) for code, square in position["pieces"]])
    return td.fen(turned)


def feature_sets(features):
    return [sorted(int(f) for f in row if f != td.NO_FEATURE) for row in features]


def check_mirror(records):
    flips = np.ones(len(records), dtype=bool)
    white, black = td.features(records)
    turned = feature_sets(td.mirrored(white, flips)), feature_sets(td.mirrored(black, flips))
    for i, record in enumerate(records):
        pieces, _ = reference.parse_fen(mirrored_fen(td.decode(record.tobytes())))
        for perspective in (0, 1):
            expected = sorted(reference.feature_index(perspective, p, s) for p, s in pieces)
            if turned[perspective][i] != expected:
                raise SystemExit(f"record {i}: the mirrored features of perspective "
                                 f"{perspective} are not the turned-over board's")
    print(f"mirror: {len(records)} positions turn over into their mirrored boards")


def check_quantise_aware(records, checkpoint, network_path):
    model = train.Network()
    model.load_state_dict(torch.load(checkpoint))
    model.quantise = True
    net = nf.read(network_path)
    with torch.no_grad():
        floats = (model(*train.tensors(records)[:3]) * net.evaluation_scale).tolist()
    differences = np.array([abs(value - reference.evaluate(net, td.fen(td.decode(r.tobytes()))))
                            for r, value in zip(records, floats)])
    mean, worst = float(differences.mean()), float(differences.max())
    if worst >= WORST_LIMIT:
        raise SystemExit(f"quantise-aware scores differ from the file's by {mean:.2f} cp on "
                         f"average, {worst:.2f} at worst")
    print(f"quantise-aware: {len(records)} positions, {mean:.2f} cp from the integer network "
          f"on average, {worst:.2f} at worst")


def main():
    parser = argparse.ArgumentParser(description=__doc__,
                                     formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--data", required=True)
    parser.add_argument("--checkpoint", required=True)
    parser.add_argument("--network", required=True)
    parser.add_argument("--positions", type=int, default=200)
    args = parser.parse_args()
    torch.set_num_threads(1)
    records = td.load([args.data])
    step = max(1, len(records) // args.positions)
    sample = records[::step][:args.positions]
    check_mirror(sample)
    check_quantise_aware(sample, args.checkpoint, args.network)


if __name__ == "__main__":
    main()
