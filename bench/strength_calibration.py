#!/usr/bin/env python3
"""Calibration of the strength limit: the engine at UCI_Elo X against Stockfish limited to the
same X, through the match referee, for a list of ratings and time controls. Below 1350, where
Stockfish's scale ends, the opponent is the engine itself at 1350, or at --anchor.

Run by hand, never by CI (each level is minutes of games). It prints one table row per match
(score, Elo difference and its 95 % margin, as the referee computes them) and writes every
game to bench/results/strength/ as PGN and as the referee's log, which strength_moves.py
reads for the think times and the blunder share.

    python3 bench/strength_calibration.py --levels 1350,1500,1700,1950 --tc 10+0.1,40/10 --games 100
    python3 bench/strength_calibration.py --levels 800,1150 --tc 10+0.1 --games 100
    python3 bench/strength_calibration.py --levels 800,1150 --below-scale stockfish --games 100

With --below-scale stockfish the levels under 1350 meet Stockfish at 1350 instead, so that
every level's moves can be counted in games against Stockfish's own levels. --anchor N makes
the engine at N the opponent of the levels under 1350, for a chain of levels each measured
against one already calibrated about 150 points above it, where a match of 100 games measures
best (an expected score near 30 %):

    python3 bench/strength_calibration.py --levels 1250 --tc 10+0.1 --games 100
    python3 bench/strength_calibration.py --levels 1100 --anchor 1250 --tc 10+0.1 --games 100
"""

import argparse
import os
import re
import subprocess
import sys

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
STOCKFISH_FLOOR = 1350


def parse_args():
    p = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawTextHelpFormatter)
    p.add_argument("--engine", default=os.path.join(ROOT, "build", "release", "tessovar"))
    p.add_argument("--match", default="/work/match/match.mjs", help="the referee's script")
    p.add_argument("--openings", default="/work/match/openings.epd")
    p.add_argument("--stockfish", default="/usr/games/stockfish")
    p.add_argument("--levels", default="1350,1500,1700,1950")
    p.add_argument("--tc", default="10+0.1,40/10", help="time controls, comma-separated")
    p.add_argument("--games", type=int, default=40, help="games per level and time control")
    p.add_argument("--below-scale", choices=("self", "stockfish"), default="self",
                   help="the opponent of the levels under Stockfish's scale: the engine at "
                        f"--anchor, or Stockfish at {STOCKFISH_FLOOR}")
    p.add_argument("--anchor", type=int, default=STOCKFISH_FLOOR,
                   help="the level of the engine that the levels under Stockfish's scale meet "
                        "(with --below-scale self)")
    p.add_argument("--concurrency", type=int, default=3)
    p.add_argument("--seed", type=int, default=15)
    p.add_argument("--out", default=os.path.join(ROOT, "bench", "results", "strength"))
    return p.parse_args()


def meets_stockfish(args, elo):
    return elo >= STOCKFISH_FLOOR or args.below_scale == "stockfish"


def opponent(args, elo):
    if not meets_stockfish(args, elo):
        return (f"cmd={args.engine} name=Tessovar{args.anchor} "
                f"option.UCI_LimitStrength=true option.UCI_Elo={args.anchor}")
    level = max(elo, STOCKFISH_FLOOR)
    return (f"cmd={args.stockfish} name=SF{level} "
            f"option.UCI_LimitStrength=true option.UCI_Elo={level}")


def play(args, elo, tc):
    tag = f"{elo}_{tc.replace('/', 'm').replace('+', 'p')}"
    if elo < STOCKFISH_FLOOR and meets_stockfish(args, elo):
        tag += "_sf"
    elif elo < STOCKFISH_FLOOR and args.anchor != STOCKFISH_FLOOR:
        tag += f"_vs{args.anchor}"
    command = [
        "node", args.match,
        "--engine", f"cmd={args.engine} name=Tessovar{elo} "
                    f"option.UCI_LimitStrength=true option.UCI_Elo={elo}",
        "--engine", opponent(args, elo),
        "--each", "option.Hash=16 option.Threads=1",
        "--tc", tc, "--games", str(args.games), "--concurrency", str(args.concurrency),
        "--openings", args.openings, "--seed", str(args.seed), "--strict",
        "--adjudicate-win", "--adjudicate-draw",
        "--pgn", os.path.join(args.out, tag + ".pgn"),
        "--log", os.path.join(args.out, tag + ".log"),
    ]
    result = subprocess.run(command, capture_output=True, text=True)
    with open(os.path.join(args.out, tag + ".txt"), "w") as f:
        f.write(result.stdout + result.stderr)
    # The pairing row: name vs name, games, W, D, L, score, Elo, margin, ...
    row = re.search(r"^Tessovar\d+ vs \S+\s+(\d+)\s+(\d+)\s+(\d+)\s+(\d+)\s+([\d.]+)%\s+(\S+)\s+(\S+)",
                    result.stdout, re.M)
    faults = re.search(r"^Tessovar\d+\s+\d+\s+[\d.]+%\s+(\d+)\s+(\d+)\s+(\d+)\s+(\d+)", result.stdout,
                       re.M)
    if not row:
        sys.exit(f"no result for {elo} at {tc}; see {tag}.txt")
    games, wins, draws, losses, score, elo_diff, margin = row.groups()
    lost = "/".join(faults.groups()) if faults else "?"
    return (f"| {elo} | {tc} | {opponent(args, elo).split('name=')[1].split()[0]} | {games} | "
            f"{wins}-{draws}-{losses} | {score} % | {elo_diff} ± {margin} | {lost} |")


def main():
    args = parse_args()
    if any(int(e) >= args.anchor for e in args.levels.split(",") if int(e) < STOCKFISH_FLOOR):
        sys.exit("--anchor must lie above every level that meets it")
    os.makedirs(args.out, exist_ok=True)
    print("| UCI_Elo | time control | opponent | games | W-D-L | score | Elo difference (95 %) "
          "| time losses/illegal/crashes/hangs |")
    print("|---|---|---|---|---|---|---|---|")
    for tc in args.tc.split(","):
        for elo in (int(e) for e in args.levels.split(",")):
            print(play(args, elo, tc), flush=True)


if __name__ == "__main__":
    main()
