#!/usr/bin/env python3
"""The 32-bit build beside the 64-bit one: `tessovar-tool32` against `tessovar-tool` on the
bench (nodes per second) and on perft (leaves per second). The bench node totals of the two
builds must be equal: they run the same search, so any difference is a portability fault.
"""

import argparse
import sys

import benchlib as b
from perft_speed import CASES, tool_perft
from search_speed import tool_bench


def main():
    parser = argparse.ArgumentParser(description=__doc__,
                                     formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--runs", type=int, default=5)
    parser.add_argument("--depth", type=int, default=9, help="bench depth")
    parser.add_argument("--hash", type=int, default=16)
    parser.add_argument("--core", type=int, help="core to pin to (default: the idlest)")
    parser.add_argument("--build", default=b.BUILD)
    args = parser.parse_args()

    tools = {"64-bit": b.tool_path(args.build), "32-bit": b.tool_path(args.build, "32")}
    b.require_files(list(tools.values()))
    core = args.core if args.core is not None else b.idlest_core()
    b.describe_run("builds_32_64", core, f"bench depth {args.depth} runs {args.runs}")

    jobs = [(build, "bench", None) for build in tools]
    jobs += [(build, "perft", case) for case in CASES for build in tools]
    raw = []
    for run in range(args.runs):
        for build, kind, case in b.rotate(jobs, run):
            if kind == "bench":
                r = tool_bench(tools[build], args.depth, args.hash, core)
                row = {"test": f"bench depth {args.depth}", "count": r["nodes"],
                       "wall_s": r["wall_s"], "own_s": r["engine_ms"] / 1000,
                       "per_s": r["nodes"] / r["wall_s"], "own_per_s": r["tool_nps"]}
            else:
                name, fen, depth, expected = case
                r = tool_perft(tools[build], fen, depth, core)
                row = {"test": f"perft {name} {depth}", "count": r["leaves"],
                       "wall_s": r["wall_s"], "own_s": r["own_time_s"],
                       "per_s": r["leaves"] / r["wall_s"],
                       "own_per_s": r["leaves"] / r["own_time_s"], "expected": expected}
            row.update(run=run + 1, build=build)
            raw.append(row)
            print(f"run {run + 1} {build} {row['test']:20} {row['count']:>11}  "
                  f"{row['wall_s']:7.2f} s  {row['per_s']:>13,.0f} /s", flush=True)

    summary, faults = [], []
    for test in dict.fromkeys(r["test"] for r in raw):
        rows = {}
        for build in tools:
            runs = [r for r in raw if r["test"] == test and r["build"] == build]
            rows[build] = {"test": test, "build": build, "runs": len(runs),
                           "count": runs[0]["count"],
                           "time_s": b.median([r["wall_s"] for r in runs]),
                           "per_s": b.median([r["per_s"] for r in runs]),
                           "own_per_s": b.median([r["own_per_s"] for r in runs])}
            counts = {r["count"] for r in runs}
            expected = runs[0].get("expected")
            if len(counts) > 1 or (expected and counts != {expected}):
                faults.append(f"{build} {test}: counts {sorted(counts)}")
        if rows["32-bit"]["count"] != rows["64-bit"]["count"]:
            faults.append(f"{test}: 32-bit {rows['32-bit']['count']} "
                          f"!= 64-bit {rows['64-bit']['count']}")
        rows["32-bit"]["ratio_32_64"] = b.paired_ratio(
            [r for r in raw if r["test"] == test and r["build"] == "32-bit"],
            [r for r in raw if r["test"] == test and r["build"] == "64-bit"], "per_s")
        summary.extend(rows.values())

    print(f"\nmedian of {args.runs}, core {core}; per s = nodes or leaves per wall second of the "
          "process; own = the tool's processor-time figure; 32/64 = the median of the ratios within a "
          "repetition\n")
    b.print_table(["test", "build", "count", "time s", "per s", "own per s", "32/64"],
                  [[r["test"], r["build"], b.fmt(r["count"]), b.fmt(r["time_s"], 2),
                    b.fmt(r["per_s"]), b.fmt(r["own_per_s"]), b.fmt(r.get("ratio_32_64"), 2)]
                   for r in summary])
    b.write_csv("builds.csv", ["test", "build", "runs", "count", "time_s", "per_s", "own_per_s",
                               "ratio_32_64"], summary)
    b.write_csv("builds_runs.csv", ["run", "build", "test", "count", "wall_s", "own_s", "per_s",
                                    "own_per_s"], raw)
    if faults:
        sys.exit("count faults:\n  " + "\n  ".join(faults))


if __name__ == "__main__":
    main()
