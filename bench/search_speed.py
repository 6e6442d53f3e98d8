#!/usr/bin/env python3
"""Search speed of tessovar beside Debian's engines on the tool's 30 benchmark positions.

Each engine searches every position to a fixed depth with a fresh table (ucinewgame), one
thread, the same hash. Two depths per engine: its family depth (a few seconds for the whole
set, for nodes per second) and a common depth (time to depth). tessovar is measured twice:
through `tessovar-tool bench`, whose own figures use processor time, and over UCI exactly
like the peers, where the script times each search from "go" to "bestmove".

Every figure is the median of the repetitions, engines interleaved, all pinned to one core.
"""

import argparse
import re
import sys

import benchlib as b


def tool_bench(tool, depth, hash_mb, core):
    out, _, wall, cpu = b.run_child(b.pinned([tool, "bench", str(depth), str(hash_mb)], core))
    values = dict(re.findall(r"^(time|nps|nodes) (\d+)", out, re.M))
    return {"nodes": int(values["nodes"]), "engine_ms": int(values["time"]),
            "tool_nps": int(values["nps"]), "wall_s": wall, "cpu_s": cpu}


def uci_pass(engine, depth, hash_mb, core, fens):
    """One engine process for the whole set, as a GUI would use it. The processor time covers
    the whole set, table clearing between positions included."""
    uci = b.UciEngine(engine["cmd"], core)
    try:
        uci.handshake(b.peer_options(engine, hash_mb))
        cpu = uci.cpu_seconds()
        per_position = [uci.search_depth(fen, depth) for fen in fens]
        cpu = uci.cpu_seconds() - cpu
    finally:
        uci.close()
    return per_position, cpu


def main():
    parser = argparse.ArgumentParser(description=__doc__,
                                     formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--runs", type=int, default=5)
    parser.add_argument("--hash", type=int, default=16, help="MB, the same for every engine")
    parser.add_argument("--common-depth", type=int, default=8)
    parser.add_argument("--depth", action="append", default=[], metavar="ENGINE=D",
                        help="override an engine's family depth, e.g. stockfish=14")
    parser.add_argument("--engines", help="comma-separated subset, e.g. tessovar,toga2")
    parser.add_argument("--core", type=int, help="core to pin to (default: the idlest)")
    parser.add_argument("--build", default=b.BUILD)
    args = parser.parse_args()

    tool = b.tool_path(args.build)
    engines = b.select_engines([b.tessovar_engine(args.build), b.tessovar_modern_engine(args.build)] + b.PEERS, args.engines)
    for setting in args.depth:
        name, _, depth = setting.partition("=")
        for e in engines:
            if e["name"] == name:
                e["family_depth"] = int(depth)
    b.require_files([tool] + [e["cmd"][0] for e in engines])
    fens = b.benchmark_positions()
    core = args.core if args.core is not None else b.idlest_core()
    b.describe_run("search_speed", core, f"hash {args.hash} runs {args.runs}")

    # (label, kind, engine or None, depth): the tool rows run only when tessovar is chosen.
    jobs = []
    for e in engines:
        depths = sorted({e["family_depth"], args.common_depth})
        for d in depths:
            if e["name"] == "tessovar":
                jobs.append(("tessovar-tool bench", "tool", None, d))
            jobs.append((e["name"], "uci", e, d))

    raw, position_rows = [], []
    for run in range(args.runs):
        for label, kind, engine, depth in b.rotate(jobs, run):
            if kind == "tool":
                r = tool_bench(tool, depth, args.hash, core)
            else:
                per_position, cpu = uci_pass(engine, depth, args.hash, core, fens)
                for i, p in enumerate(per_position):
                    position_rows.append({"run": run + 1, "engine": label, "depth": depth,
                                          "position": i + 1, **p})
                r = {"nodes": sum(p["nodes"] for p in per_position),
                     "wall_s": sum(p["wall_s"] for p in per_position),
                     "engine_ms": sum(p["engine_ms"] or 0 for p in per_position), "cpu_s": cpu}
            r.update(run=run + 1, engine=label, depth=depth)
            r["nps"] = r["nodes"] / r["wall_s"]
            r["cpu_nps"] = r["nodes"] / r["cpu_s"] if r["cpu_s"] else None
            raw.append(r)
            print(f"run {run + 1} {label:20} depth {depth:2}  nodes {r['nodes']:>10}  "
                  f"{r['wall_s']:7.2f} s  {r['nps']:>12,.0f} nps  cpu {r['cpu_s']:7.2f} s",
                  flush=True)

    summary = []
    for label, kind, engine, depth in jobs:
        runs = [r for r in raw if r["engine"] == label and r["depth"] == depth]
        nodes = sorted({r["nodes"] for r in runs})
        row = {"engine": label, "depth": depth, "runs": len(runs),
               "common_depth": depth == args.common_depth,
               "nodes": b.median([r["nodes"] for r in runs]),
               "nodes_vary": len(nodes) > 1,
               "time_s": b.median([r["wall_s"] for r in runs]),
               "nps": b.median([r["nps"] for r in runs]),
               "cpu_s": b.median([r["cpu_s"] for r in runs]),
               "cpu_nps": b.median([r["cpu_nps"] for r in runs]),
               "engine_time_s": b.median([r["engine_ms"] for r in runs]) / 1000.0}
        if kind == "tool":
            row["tool_nps"] = b.median([r["tool_nps"] for r in runs])
        summary.append(row)

    def runs_of(label, depth):
        return [r for r in raw if r["engine"] == label and r["depth"] == depth]

    family_depth = next((e["family_depth"] for e in engines if e["name"] == "tessovar"), None)
    ref_family = runs_of("tessovar", family_depth)
    ref_common = runs_of("tessovar", args.common_depth)
    for row in summary:
        runs = runs_of(row["engine"], row["depth"])
        if ref_family:
            row["nps_ratio"] = b.paired_ratio(ref_family, runs, "nps")
            row["cpu_nps_ratio"] = b.paired_ratio(ref_family, runs, "cpu_nps")
        if row["common_depth"] and ref_common:
            row["time_ratio"] = b.paired_ratio(ref_common, runs, "wall_s")
            row["cpu_time_ratio"] = b.paired_ratio(ref_common, runs, "cpu_s")

    print(f"\nmedian of {args.runs}; 30 positions, fresh table each, hash {args.hash} MB, "
          f"1 thread, core {core}; time = sum of go..bestmove wall times (tool: process wall)")
    print("cpu = the engine process's processor time for the set (tool: the whole process); "
          "tool nps = the tool's own figure")
    print("ratios: tessovar over UCI at its own depth / row for nps, tessovar / row at the "
          "common depth for time; wall and cpu; each the median of the ratios within a "
          "repetition\n")
    b.print_table(
        ["engine", "depth", "nodes", "time s", "cpu s", "nps", "cpu nps", "tool nps",
         "nps ratio", "cpu", "time ratio", "cpu"],
        [[r["engine"] + (" *" if r["nodes_vary"] else ""), r["depth"], b.fmt(r["nodes"]),
          b.fmt(r["time_s"], 2), b.fmt(r["cpu_s"], 2), b.fmt(r["nps"]), b.fmt(r["cpu_nps"]),
          b.fmt(r.get("tool_nps")), b.fmt(r.get("nps_ratio"), 2),
          b.fmt(r.get("cpu_nps_ratio"), 2), b.fmt(r.get("time_ratio"), 2),
          b.fmt(r.get("cpu_time_ratio"), 2)]
         for r in summary])
    if any(r["nodes_vary"] for r in summary):
        print("* node counts differed between runs (median shown)")

    b.write_csv("search.csv",
                ["engine", "depth", "common_depth", "runs", "nodes", "nodes_vary", "time_s",
                 "cpu_s", "nps", "cpu_nps", "engine_time_s", "tool_nps", "nps_ratio",
                 "cpu_nps_ratio", "time_ratio", "cpu_time_ratio"], summary)
    b.write_csv("search_runs.csv", ["run", "engine", "depth", "nodes", "wall_s", "cpu_s", "nps",
                                    "cpu_nps", "engine_ms", "tool_nps"], raw)
    b.write_csv("search_positions.csv", ["run", "engine", "depth", "position", "nodes",
                                         "wall_s", "engine_ms", "depth_reached"], position_rows)


if __name__ == "__main__":
    try:
        main()
    except b.EngineError as error:
        sys.exit(f"engine failure: {error}")
