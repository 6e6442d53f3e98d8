#!/usr/bin/env python3
"""Move-generation speed: perft leaves per second of tessovar's tool and engine beside
stockfish's "go perft" and ethereal's "perft", on the start position and on Kiwipete.

The wall time of each count is taken by this script: for the tool the whole process (its
table set-up included, a few milliseconds), for the engines from sending the command to the
line with the total, the engine already started and ready. Counts are checked against the
known totals, so a fast wrong answer shows as such.
"""

import argparse
import re
import sys

import benchlib as b

CASES = [
    ("startpos", b.START_FEN, 6, 119060324),
    ("kiwipete", b.KIWIPETE_FEN, 5, 193690690),
]


def tool_perft(tool, fen, depth, core):
    out, err, wall, cpu = b.run_child(b.pinned([tool, "perft", fen, str(depth)], core))
    own = re.search(r"time ([\d.]+) s", err)
    return {"leaves": int(out.split()[-1]), "wall_s": wall, "cpu_s": cpu,
            "own_time_s": float(own.group(1)) if own else None}


def engine_perft(cmd, core, fen, depth, command, total_line):
    uci = b.UciEngine(cmd, core)
    try:
        uci.handshake()
        uci.send(f"position fen {fen}")
        uci.sync()
        cpu = uci.cpu_seconds()
        start = uci.send(command.format(depth=depth))
        stamp, line = uci.wait_for(lambda l: total_line.match(l) is not None)[-1]
        cpu = uci.cpu_seconds() - cpu
        leaves = int(total_line.match(line).group(1))
    finally:
        uci.close()
    return {"leaves": leaves, "wall_s": stamp - start, "cpu_s": cpu, "own_time_s": None}


def main():
    parser = argparse.ArgumentParser(description=__doc__,
                                     formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--runs", type=int, default=5)
    parser.add_argument("--core", type=int, help="core to pin to (default: the idlest)")
    parser.add_argument("--build", default=b.BUILD)
    parser.add_argument("--shallow", action="store_true",
                        help="one ply less on both positions, for a quick look")
    args = parser.parse_args()

    tool = b.tool_path(args.build)
    engine = b.tessovar_engine(args.build)["cmd"]
    counters = [
        ("tessovar-tool", lambda fen, d, core: tool_perft(tool, fen, d, core)),
        ("tessovar", lambda fen, d, core: engine_perft(
            engine, core, fen, d, "perft {depth}", re.compile(r"info Finished perft: (\d+)"))),
        ("stockfish", lambda fen, d, core: engine_perft(
            ["/usr/games/stockfish"], core, fen, d, "go perft {depth}",
            re.compile(r"Nodes searched: (\d+)"))),
        # Ethereal answers "perft N" after a position with the bare total.
        ("ethereal", lambda fen, d, core: engine_perft(
            ["/usr/games/ethereal-chess"], core, fen, d, "perft {depth}",
            re.compile(r"^(\d+)$"))),
    ]
    b.require_files([tool, engine[0], "/usr/games/stockfish", "/usr/games/ethereal-chess"])
    cases = [(n, f, d - 1 if args.shallow else d, None if args.shallow else t)
             for n, f, d, t in CASES]
    core = args.core if args.core is not None else b.idlest_core()
    b.describe_run("perft_speed", core, f"runs {args.runs}")

    jobs = [(name, count, case) for case in cases for name, count in counters]
    raw = []
    for run in range(args.runs):
        for name, count, (position, fen, depth, _) in b.rotate(jobs, run):
            r = count(fen, depth, core)
            r.update(run=run + 1, engine=name, position=position, depth=depth,
                     leaves_per_s=r["leaves"] / r["wall_s"],
                     leaves_per_cpu_s=r["leaves"] / r["cpu_s"] if r["cpu_s"] else None)
            raw.append(r)
            print(f"run {run + 1} {name:14} {position:9} depth {depth}  {r['leaves']:>11}  "
                  f"{r['wall_s']:7.3f} s  {r['leaves_per_s']:>14,.0f} leaves/s  "
                  f"cpu {r['cpu_s']:7.3f} s", flush=True)

    summary = []
    for position, fen, depth, expected in cases:
        runs_of = {name: [r for r in raw if r["engine"] == name and r["position"] == position]
                   for name, _ in counters}
        for name, _ in counters:
            runs = runs_of[name]
            counts = {r["leaves"] for r in runs}
            summary.append({
                "engine": name, "position": position, "depth": depth, "runs": len(runs),
                "leaves": runs[0]["leaves"],
                "correct": (counts == {expected}) if expected else len(counts) == 1,
                "time_s": b.median([r["wall_s"] for r in runs]),
                "leaves_per_s": b.median([r["leaves_per_s"] for r in runs]),
                "cpu_s": b.median([r["cpu_s"] for r in runs]),
                "leaves_per_cpu_s": b.median([r["leaves_per_cpu_s"] for r in runs]),
                "own_time_s": b.median([r["own_time_s"] for r in runs]),
            })
        for row in summary:
            if row["position"] != position:
                continue
            runs = runs_of[row["engine"]]
            row["ratio"] = b.paired_ratio(runs_of["tessovar-tool"], runs, "leaves_per_s")
            row["engine_ratio"] = b.paired_ratio(runs_of["tessovar"], runs, "leaves_per_s")
            row["cpu_ratio"] = b.paired_ratio(runs_of["tessovar-tool"], runs, "leaves_per_cpu_s")

    print(f"\nmedian of {args.runs}, core {core}; time = wall, cpu = the process's processor "
          "time for the count; ratio = tessovar-tool leaves/s / row leaves/s (wall), engine "
          "ratio = the same for the engine's perft, cpu ratio = the tool's on processor time; each "
          "ratio is the median of the ratios within a repetition\n")
    b.print_table(["engine", "position", "depth", "leaves", "ok", "time s", "cpu s", "leaves/s",
                   "leaves/cpu s", "ratio", "engine ratio", "cpu ratio"],
                  [[r["engine"], r["position"], r["depth"], b.fmt(r["leaves"]),
                    "yes" if r["correct"] else "NO", b.fmt(r["time_s"], 3),
                    b.fmt(r["cpu_s"], 3), b.fmt(r["leaves_per_s"]),
                    b.fmt(r["leaves_per_cpu_s"]), b.fmt(r["ratio"], 2),
                    b.fmt(r["engine_ratio"], 2), b.fmt(r["cpu_ratio"], 2)]
                   for r in summary])
    b.write_csv("perft.csv", ["engine", "position", "depth", "runs", "leaves", "correct",
                              "time_s", "cpu_s", "leaves_per_s", "leaves_per_cpu_s", "own_time_s",
                              "ratio", "engine_ratio", "cpu_ratio"], summary)
    b.write_csv("perft_runs.csv", ["run", "engine", "position", "depth", "leaves", "wall_s",
                                   "cpu_s", "own_time_s", "leaves_per_s", "leaves_per_cpu_s"],
                raw)
    if not all(r["correct"] for r in summary):
        sys.exit("a count is wrong (see the ok column)")


if __name__ == "__main__":
    try:
        main()
    except b.EngineError as error:
        sys.exit(f"engine failure: {error}")
