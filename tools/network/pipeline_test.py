#!/usr/bin/env python3
"""A small end-to-end run of the learned evaluation's pipeline, to catch a broken link: self-play
data from tessovar-datagen, a short training run, and the exported network loaded by the
engine's tool, whose scores must equal the reference forward pass. Not meant to make a strong
network. Exit 77 (a skip) when torch is missing on a machine where the test may not install it.

    pipeline_test.py --datagen tessovar-datagen --tool tessovar-tool [--positions N]
"""

import argparse
import json
import os
import subprocess
import sys
import tempfile
import time

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
import network_file as nf  # noqa: E402
import reference  # noqa: E402
import training_data as td  # noqa: E402

SKIP = 77


def torch_python():
    """An interpreter that has torch: this one, or Debian's, where python3-torch installs."""
    for candidate in (sys.executable, "/usr/bin/python3"):
        if os.path.exists(candidate) and subprocess.run(
                [candidate, "-c", "import torch"], capture_output=True).returncode == 0:
            return candidate
    return None


def step(name, command):
    started = time.time()
    done = subprocess.run(command, capture_output=True, text=True, timeout=300)
    seconds = time.time() - started
    if done.returncode != 0:
        print(done.stdout[-2000:], done.stderr[-2000:])
        raise SystemExit(f"{name} failed ({done.returncode}): {' '.join(command)}")
    print(f"{name}: {seconds:.1f} s")
    return done


def main():
    parser = argparse.ArgumentParser(description=__doc__,
                                     formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--datagen", required=True)
    parser.add_argument("--tool", required=True)
    parser.add_argument("--positions", type=int, default=4000)
    parser.add_argument("--threads", type=int, default=3)
    args = parser.parse_args()

    python = torch_python()
    if not python:
        why = "python3-torch is not installed (sudo apt-get install python3-torch)"
        if os.geteuid() == 0:
            raise SystemExit(why + ", though this runs as root: scripts/test.sh installs it")
        print(f"skipped: {why}")
        sys.exit(SKIP)

    with tempfile.TemporaryDirectory() as scratch:
        data = os.path.join(scratch, "data.bin")
        net_path = os.path.join(scratch, "net.tnet")
        summary_path = os.path.join(scratch, "summary.json")
        float_path = os.path.join(scratch, "float.pt")
        checkpoint = os.path.join(scratch, "net.pt")
        step("datagen", [args.datagen, "--output", data, "--positions", str(args.positions),
                         "--threads", str(args.threads), "--nodes", "500", "--seed", "7",
                         "--max-plies", "200", "--progress", "60"])
        positions = list(td.iter_records(data))
        if len(positions) < args.positions:
            raise SystemExit(f"datagen wrote {len(positions)} positions, asked for "
                             f"{args.positions}")
        # As the shipped network is made: float epochs with mirrored positions, then an
        # epoch through the integer network's rounding from that checkpoint.
        trainer = [python, os.path.join(HERE, "train.py"), "--data", data, "--batch-size", "512",
                   "--threads", str(args.threads), "--mirror"]
        step("training", trainer + ["--out", net_path, "--epochs", "6", "--lr", "2e-3",
                                    "--checkpoint", float_path, "--summary", summary_path])
        with open(summary_path) as f:
            losses = json.load(f)["losses"]
        first, last = losses[0]["training"], losses[-1]["training"]
        print(f"training loss {first:.5f} -> {last:.5f}")
        if not last < first:
            raise SystemExit("the training did not lower the loss")
        step("quantise-aware training",
             trainer + ["--out", net_path, "--epochs", "1", "--lr", "2e-4", "--initial",
                        float_path, "--quantise-aware", "--checkpoint", checkpoint])
        print(step("trainer checks", [python, os.path.join(HERE, "trainer_checks.py"), "--data",
                                      data, "--checkpoint", checkpoint, "--network",
                                      net_path]).stdout.strip())

        net = nf.read(net_path)
        fens = [td.fen(positions[i]) for i in range(0, len(positions), len(positions) // 12)]
        for fen in fens:
            done = step("neteval", [args.tool, "neteval", fen, net_path])
            engine, expected = int(done.stdout.split()[0]), reference.evaluate(net, fen)
            if engine != expected:
                raise SystemExit(f"{fen}: the engine scores {engine}, the reference {expected}")
        print(f"the trained network loads; {len(fens)} positions score as the reference does")


if __name__ == "__main__":
    main()
