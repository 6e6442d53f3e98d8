#!/usr/bin/env python3
"""Think time per move for a table of clocks and increments.

For each case the engine gets a fresh game (ucinewgame), one middlegame position and
`go wtime W btime W winc I binc I [movestogo M]`, and the script prints how long it thought:
the wall time from `go` to `bestmove`, the processor time the engine process used meanwhile
(from /proc, in 10 ms ticks), and the `time` and depth of the last information line. The
engine prints that line when an iteration completes, so its time is where the last finished
depth ended; the wall time is the whole move, including an iteration cut off by the budget.
"%clock" is the wall time as a share of the clock the move was given. The table shows at a
glance whether more time on the clock, or a larger increment, ever gives less thought.

Give several engines to compare two builds side by side, for instance an older commit built
in a scratch directory:

    python3 bench/think_time.py --engine before=/tmp/old/build/tessovar \\
        --engine after=build/tessovar

The engine is pinned to one core (the idlest when the script starts, or --core N); the
engine counts its search time in processor time, so on a busy machine the wall time can be
longer than the processor time: then the core was shared, and the processor time is the
figure the engine's budget was spent in.
"""

import argparse
import os
import sys

import benchlib as b

# A quiet middlegame with every piece still on the board, so that no case ends early on a
# forced line or a single legal move.
MIDDLEGAME_FEN = "r4rk1/1pp1qppp/p1np1n2/2b1p1B1/2B1P1b1/P1NP1N2/1PP1QPPP/R4RK1 w - - 0 10"

CLOCKS = [10000, 60000, 180000]
INCREMENTS = [0, 100, 1000, 2000]
# (clock, increment, movestogo): moves to the next control, and the clocks so short that
# the half-the-clock cap decides.
EXTRA_CASES = [
    (10000, 0, 40), (60000, 0, 40), (60000, 2000, 40),
    (300, 100, 0), (100, 1000, 0),
]


def cases():
    table = [(clock, inc, 0) for clock in CLOCKS for inc in INCREMENTS]
    return table + EXTRA_CASES


def go_command(clock, inc, movestogo):
    cmd = f"go wtime {clock} btime {clock} winc {inc} binc {inc}"
    return cmd + (f" movestogo {movestogo}" if movestogo else "")


def think(uci, fen, clock, inc, movestogo):
    uci.send("ucinewgame")
    uci.sync()
    uci.send(f"position fen {fen}")
    cpu_before = uci.cpu_seconds()
    start = uci.send(go_command(clock, inc, movestogo))
    # A correct engine answers within its clock; the rest is slack for a busy machine.
    seen = uci.wait_for(lambda l: l.startswith("bestmove"), timeout=clock / 1000 + 30)
    cpu_ms = 1000 * (uci.cpu_seconds() - cpu_before)
    # An answer within a millisecond can be stamped before the send returns.
    wall_ms = max(0.0, 1000 * (seen[-1][0] - start))
    engine_ms = depth = None
    for _, line in seen:
        fields = line.split()
        if fields and fields[0] == "info":
            values = b.info_fields(fields)
            engine_ms = values.get("time", engine_ms)
            depth = values.get("depth", depth)
    return {"engine_ms": engine_ms, "wall_ms": wall_ms, "cpu_ms": cpu_ms, "depth": depth}


def parse_engine(text):
    label, sep, path = text.partition("=")
    if not sep:
        label, path = os.path.basename(os.path.dirname(os.path.dirname(text))) or text, text
    return label, os.path.abspath(path)


def main():
    parser = argparse.ArgumentParser(description=__doc__,
                                     formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--engine", action="append", metavar="[LABEL=]PATH",
                        help="engine program; give it several times to compare "
                             "(default: build/tessovar)")
    parser.add_argument("--fen", default=MIDDLEGAME_FEN)
    parser.add_argument("--hash", type=int, default=16)
    parser.add_argument("--core", type=int, help="core to pin to (default: the idlest)")
    args = parser.parse_args()

    engines = [parse_engine(e) for e in (args.engine or [os.path.join(b.BUILD, "tessovar")])]
    b.require_files([path for _, path in engines])
    core = args.core if args.core is not None else b.idlest_core()
    load = " ".join(f"{x:.2f}" for x in os.getloadavg())
    print(f"core {core}, load average {load}, position {args.fen}")

    results = {}
    for label, path in engines:
        uci = b.UciEngine([path], core)
        try:
            uci.handshake({"Hash": args.hash, "Threads": 1})
            for case in cases():
                r = think(uci, args.fen, *case)
                results[(label, case)] = r
                print(f"  {label:10} {go_command(*case):60} wall {r['wall_ms']:6.0f} ms  "
                      f"cpu {r['cpu_ms']:6.0f} ms  last info {b.fmt(r['engine_ms'])} ms "
                      f"depth {b.fmt(r['depth'])}",
                      flush=True)
        finally:
            uci.close()

    headers = ["wtime", "winc", "mtg"]
    for label, _ in engines:
        headers += [f"{label} wall", "cpu", "info", "depth", "%clock"]
    rows = []
    for case in cases():
        clock, inc, movestogo = case
        row = [str(clock), str(inc), str(movestogo or "-")]
        for label, _ in engines:
            r = results[(label, case)]
            row += [f"{r['wall_ms']:.0f}", f"{r['cpu_ms']:.0f}", b.fmt(r["engine_ms"]),
                    b.fmt(r["depth"]), f"{100 * r['wall_ms'] / clock:.1f}"]
        rows.append(row)
    print()
    b.print_table(headers, rows)


if __name__ == "__main__":
    sys.exit(main())
