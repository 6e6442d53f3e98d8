#!/usr/bin/env python3
"""Holds the engine's network score against the plain-integer reference forward pass, bit for
bit, on every position of an EPD file: with the network built into the tool, and with a random
network of integers across each type's whole range loaded from a file. Exit 0 when all agree.

    check_reference.py --tool tessovar-tool --positions FILE.epd [--network FILE]
"""

import argparse
import os
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import network_file as nf  # noqa: E402
import reference  # noqa: E402

RANDOM_NETWORK_SEEDS = (1, 2)


def engine_score(tool, fen, network=None):
    command = [tool, "neteval", fen] + ([network] if network else [])
    done = subprocess.run(command, capture_output=True, text=True, timeout=60)
    if done.returncode != 0:
        raise SystemExit(f"{' '.join(command)} failed: {done.stderr.strip()}")
    return int(done.stdout.split()[0])


def compare(tool, net, fens, network_path, label):
    mismatches = 0
    for fen in fens:
        expected = reference.evaluate(net, fen)
        actual = engine_score(tool, fen, network_path)
        if expected != actual:
            mismatches += 1
            if mismatches <= 5:
                print(f"{label}: {fen}: engine {actual}, reference {expected}")
    print(f"{label}: {len(fens) - mismatches} of {len(fens)} positions agree")
    return mismatches


def main():
    parser = argparse.ArgumentParser(description=__doc__,
                                     formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--tool", required=True)
    parser.add_argument("--positions", required=True, help="EPD file: a FEN before any ';'")
    parser.add_argument("--network", help="the network built into the tool (default: "
                        "networks/tessovar.tnet of the repository)")
    args = parser.parse_args()
    root = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
    embedded = args.network or os.path.join(root, "networks", "tessovar.tnet")
    with open(args.positions) as f:
        fens = [line.split(";")[0].strip() for line in f if line.strip()]
    if not fens:
        raise SystemExit(f"{args.positions} holds no positions")

    mismatches = compare(args.tool, nf.read(embedded), fens, None, "embedded network")
    with tempfile.TemporaryDirectory() as scratch:
        for seed in RANDOM_NETWORK_SEEDS:
            net = nf.random_network(seed)
            path = os.path.join(scratch, f"random-{seed}.tnet")
            nf.write(path, net)
            mismatches += compare(args.tool, net, fens, path, f"random network {seed}")
    sys.exit(1 if mismatches else 0)


if __name__ == "__main__":
    main()
