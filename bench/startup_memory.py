#!/usr/bin/env python3
"""Start-up time and memory of tessovar and Debian's engines with a 128 MB hash.

Start-up is the wall time from spawning the process to the "readyok" that answers "uci",
the options and "isready" (uciok is recorded too). An option is sent only when the engine's
default differs (Hash 128, Threads 1), so an engine already set that way does no extra work.
Peak resident memory (VmHWM) is read from /proc twice: once ready, when some engines have not
touched their table yet, and after a short search from the start position.
"""

import argparse
import sys

import benchlib as b


def measure(engine, core, hash_mb, search_ms):
    uci = b.UciEngine(engine["cmd"], core)
    try:
        uciok, readyok = uci.handshake(b.peer_options(engine, hash_mb))
        ready_kb = uci.peak_rss_kb()
        uci.send("ucinewgame")
        uci.send("position startpos")
        uci.send(f"go movetime {search_ms}")
        uci.wait_for(lambda l: l.startswith("bestmove"), timeout=search_ms / 1000 + 60)
        searched_kb = uci.peak_rss_kb()
    finally:
        uci.close()
    return {"uciok_ms": 1000 * (uciok - uci.spawned), "readyok_ms": 1000 * (readyok - uci.spawned),
            "rss_ready_mb": ready_kb / 1024 if ready_kb else None,
            "rss_search_mb": searched_kb / 1024 if searched_kb else None}


def main():
    parser = argparse.ArgumentParser(description=__doc__,
                                     formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--runs", type=int, default=5)
    parser.add_argument("--hash", type=int, default=128)
    parser.add_argument("--search-ms", type=int, default=1000)
    parser.add_argument("--engines", help="comma-separated subset")
    parser.add_argument("--core", type=int, help="core to pin to (default: the idlest)")
    parser.add_argument("--build", default=b.BUILD)
    args = parser.parse_args()

    engines = b.select_engines([b.tessovar_engine(args.build)] + b.PEERS, args.engines)
    b.require_files([e["cmd"][0] for e in engines])
    core = args.core if args.core is not None else b.idlest_core()
    b.describe_run("startup_memory", core, f"hash {args.hash} runs {args.runs}")

    raw = []
    for run in range(args.runs):
        for engine in b.rotate(engines, run):
            r = measure(engine, core, args.hash, args.search_ms)
            r.update(run=run + 1, engine=engine["name"])
            raw.append(r)
            print(f"run {run + 1} {engine['name']:10} readyok {r['readyok_ms']:8.1f} ms  "
                  f"rss ready {b.fmt(r['rss_ready_mb'], 1)} MB  "
                  f"after search {b.fmt(r['rss_search_mb'], 1)} MB", flush=True)

    keys = ["uciok_ms", "readyok_ms", "rss_ready_mb", "rss_search_mb"]
    summary = []
    for engine in engines:
        runs = [r for r in raw if r["engine"] == engine["name"]]
        summary.append({"engine": engine["name"], "runs": len(runs),
                        **{k: b.median([r[k] for r in runs]) for k in keys}})
    reference = [r for r in raw if r["engine"] == "tessovar"]
    for row in summary:
        runs = [r for r in raw if r["engine"] == row["engine"]]
        for k in ("readyok_ms", "rss_search_mb"):
            row[k + "_ratio"] = b.paired_ratio(reference, runs, k) if reference else None

    print(f"\nmedian of {args.runs}, hash {args.hash} MB, core {core}; ratios are tessovar / row; "
          f"search = go movetime {args.search_ms} from the start position\n")
    b.print_table(["engine", "uciok ms", "readyok ms", "RSS ready MB", "RSS search MB",
                   "readyok ratio", "RSS ratio"],
                  [[r["engine"], b.fmt(r["uciok_ms"], 1), b.fmt(r["readyok_ms"], 1),
                    b.fmt(r["rss_ready_mb"], 1), b.fmt(r["rss_search_mb"], 1),
                    b.fmt(r["readyok_ms_ratio"], 2), b.fmt(r["rss_search_mb_ratio"], 2)]
                   for r in summary])
    b.write_csv("startup.csv", ["engine", "runs"] + keys +
                ["readyok_ms_ratio", "rss_search_mb_ratio"], summary)
    b.write_csv("startup_runs.csv", ["run", "engine"] + keys, raw)


if __name__ == "__main__":
    try:
        main()
    except b.EngineError as error:
        sys.exit(f"engine failure: {error}")
