#!/usr/bin/env python3
"""The modern search with the network beside the same search with the hand-written
evaluation: `tessovar-tool bench --search modern --network` against `--hand-written`,
both 64-bit and 32-bit, interleaved on one core. Each build's network total must be the same
(the 32-bit build evaluates on the plain path); the ratio of nodes per second, taken within
each repetition, is the network's cost to the search.
"""

import argparse
import re
import sys

import benchlib as b


def bench(tool, network, depth, hash_mb, core):
    cmd = [tool, "bench", "--search", "modern", "--network" if network else "--hand-written"]
    out, _, wall, _ = b.run_child(b.pinned(cmd + [str(depth), str(hash_mb)], core))
    values = dict(re.findall(r"^(time|nps|nodes) (\d+)", out, re.M))
    return {"nodes": int(values["nodes"]), "own_nps": int(values["nps"]), "wall_s": wall,
            "nps": int(values["nodes"]) / wall}


def main():
    parser = argparse.ArgumentParser(description=__doc__,
                                     formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--runs", type=int, default=5)
    parser.add_argument("--depth", type=int, default=12, help="bench depth")
    parser.add_argument("--hash", type=int, default=16)
    parser.add_argument("--core", type=int, help="core to pin to (default: the idlest)")
    parser.add_argument("--build", default=b.BUILD)
    args = parser.parse_args()

    tools = {"64-bit": b.tool_path(args.build), "32-bit": b.tool_path(args.build, "32")}
    b.require_files(list(tools.values()))
    core = args.core if args.core is not None else b.idlest_core()
    b.describe_run("network_speed", core, f"bench depth {args.depth} runs {args.runs}")

    jobs = [(build, evaluation) for build in tools for evaluation in ("hand-written", "network")]
    raw = []
    for run in range(args.runs):
        for build, evaluation in b.rotate(jobs, run):
            r = bench(tools[build], evaluation == "network", args.depth, args.hash, core)
            r.update(run=run + 1, build=build, evaluation=evaluation)
            raw.append(r)
            print(f"run {run + 1} {build} {evaluation:12} {r['nodes']:>10}  {r['wall_s']:6.2f} s"
                  f"  {r['own_nps']:>10,} nps", flush=True)

    faults, rows = [], []
    for build in tools:
        for evaluation in ("hand-written", "network"):
            runs = [r for r in raw if r["build"] == build and r["evaluation"] == evaluation]
            if len({r["nodes"] for r in runs}) > 1:
                faults.append(f"{build} {evaluation}: totals {sorted({r['nodes'] for r in runs})}")
            rows.append({"build": build, "evaluation": evaluation, "nodes": runs[0]["nodes"],
                         "own_nps": b.median([r["own_nps"] for r in runs])})
        hand = [r for r in raw if r["build"] == build and r["evaluation"] == "hand-written"]
        net = [r for r in raw if r["build"] == build and r["evaluation"] == "network"]
        rows[-1]["ratio"] = b.paired_ratio(net, hand, "own_nps")
    totals = {r["build"]: r["nodes"] for r in rows if r["evaluation"] == "network"}
    if len(set(totals.values())) > 1:
        faults.append(f"network totals differ between builds: {totals}")

    print(f"\nmedian of {args.runs}, core {core}; nps = the tool's own figure (processor time); "
          "ratio = network / hand-written, the median of the ratios within a repetition\n")
    b.print_table(["build", "evaluation", "nodes", "nps", "ratio"],
                  [[r["build"], r["evaluation"], b.fmt(r["nodes"]), b.fmt(r["own_nps"]),
                    b.fmt(r.get("ratio"), 3)] for r in rows])
    b.write_csv("network_speed.csv", ["build", "evaluation", "nodes", "own_nps", "ratio"], rows)
    if faults:
        sys.exit("faults:\n  " + "\n  ".join(faults))


if __name__ == "__main__":
    main()
