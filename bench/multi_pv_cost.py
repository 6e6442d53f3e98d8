#!/usr/bin/env python3
"""What several principal variations cost: the 30 positions of `tessovar-tool bench` searched
to a fixed depth with MultiPV 1, 3 and 5 (fresh table each, Hash 16 MB, one engine process per
setting), nodes and processor time per setting, and each as a ratio to one line.

Node counts are exact (fixed depth, one thread). Times are the engine's own "time" field, the
processor time of the search, summed over the positions; each repetition runs the settings
one after another on the same core, starting with a different one each time, and the ratio is
the median of the ratios taken within each repetition.
"""

import argparse
import statistics

import benchlib as b


def one_pass(build, lines, depth, hash_mb, core, fens):
    uci = b.UciEngine(b.tessovar_engine(build)["cmd"], core)
    try:
        uci.handshake({"Hash": hash_mb, "MultiPV": lines})
        results = [uci.search_depth(fen, depth) for fen in fens]
    finally:
        uci.close()
    return results


def main():
    parser = argparse.ArgumentParser(description=__doc__,
                                     formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--depth", type=int, default=9)
    parser.add_argument("--lines", default="1,3,5")
    parser.add_argument("--runs", type=int, default=3)
    parser.add_argument("--hash", type=int, default=16)
    parser.add_argument("--core", type=int, help="core to pin to (default: the idlest)")
    parser.add_argument("--build", default=b.BUILD)
    args = parser.parse_args()

    settings = [int(k) for k in args.lines.split(",")]
    engine = b.tessovar_engine(args.build)
    b.require_files([engine["cmd"][0]])
    fens = b.benchmark_positions()
    core = args.core if args.core is not None else b.idlest_core()
    b.describe_run("multi_pv_cost.py", core, f"depth {args.depth} lines {args.lines}")

    runs = {k: [] for k in settings}
    for run in range(args.runs):
        for k in b.rotate(settings, run):
            results = one_pass(args.build, k, args.depth, args.hash, core, fens)
            runs[k].append({"run": run, "results": results,
                            "nodes": sum(r["nodes"] for r in results),
                            "ms": sum(r["engine_ms"] or 0 for r in results)})
            print(f"run {run + 1} MultiPV {k}: nodes {runs[k][-1]['nodes']:,} "
                  f"time {runs[k][-1]['ms']:,} ms", flush=True)

    base = settings[0]
    rows, csv_rows = [], []
    for k in settings:
        nodes = runs[k][0]["nodes"]
        if any(r["nodes"] != nodes for r in runs[k]):
            print(f"warning: MultiPV {k} node totals differ between runs")
        ms = b.median([r["ms"] for r in runs[k]])
        node_ratio = nodes / runs[base][0]["nodes"]
        time_ratio = b.paired_ratio(runs[k], runs[base], "ms")
        per_position = [mine["nodes"] / one["nodes"]
                        for mine, one in zip(runs[k][0]["results"], runs[base][0]["results"])
                        if one["nodes"]]
        rows.append([f"MultiPV {k}", b.fmt(nodes), b.fmt(ms), b.fmt(node_ratio, 2),
                     b.fmt(time_ratio, 2), b.fmt(statistics.median(per_position), 2),
                     b.fmt(max(per_position), 2)])
        csv_rows.append({"lines": k, "depth": args.depth, "nodes": nodes, "ms": ms,
                         "node_ratio": node_ratio, "time_ratio": time_ratio})
    print()
    last = settings[-1]
    ratios = [(mine["nodes"] / one["nodes"], fen) for mine, one, fen in
              zip(runs[last][0]["results"], runs[base][0]["results"], fens) if one["nodes"]]
    worst = max(ratios)
    print(f"largest node ratio at MultiPV {last}: {worst[0]:.1f} on {worst[1]} "
          f"(one line there: {runs[base][0]['results'][fens.index(worst[1])]['nodes']:,} nodes)")
    b.print_table(["setting", "nodes", "time ms", "nodes/1", "time/1", "median pos", "max pos"],
                  rows)
    b.write_csv(f"multi_pv_cost_d{args.depth}.csv",
                ["lines", "depth", "nodes", "ms", "node_ratio", "time_ratio"], csv_rows)


if __name__ == "__main__":
    main()
