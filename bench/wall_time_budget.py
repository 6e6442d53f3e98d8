#!/usr/bin/env python3
"""Moves past their clock budget in wall time, in games played with more engines than cores.

Plays a match through the referee at 10+0.1 with more games at once than the machine has
cores (by default the engine against Stockfish at UCI_Elo 2000, Hash 16, one thread, 100 games,
30 at a time, --strict), or reads one already played (--log, and --pgn for the forfeits), and
reports for the named engine:

- time forfeits, from the PGN's Termination and closing comment (and the referee's own table
  when the match was played here);
- for every move on a clock, the budget the engine gives itself from its "go" line (the clock
  divided by the moves to go or by its band's divisor, plus the increment, at most half the
  clock, less --overhead, the engine's Move Overhead), read from src/search/time_manager.cpp
  so that the rule here cannot drift from the engine's; and the wall time from "go" to
  "bestmove" as the referee's log has it: the share of moves whose wall time ran past the
  budget, the worst overrun, the median ratio of the overruns to their budgets, and the
  quantiles of wall time over budget.

A busy machine shows how far the engine's time runs from the interface's: an engine that
counted processor time only would overrun on most moves, by the factor its core is shared.
Run by hand, never by CI (about 2.5 minutes for the default match on 15 cores):

    python3 bench/wall_time_budget.py --engine build/release/tessovar
    python3 bench/wall_time_budget.py --log L --pgn P --name Tessovar
"""

import argparse
import os
import re
import statistics
import subprocess
import sys

import benchlib

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))


def parse_args():
    p = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawTextHelpFormatter)
    p.add_argument("--engine", default=os.path.join(ROOT, "build", "release", "tessovar"))
    p.add_argument("--name", default="Tessovar", help="the engine's name in the match")
    p.add_argument("--opponent", default="cmd=/usr/games/stockfish name=SF2000 "
                   "option.UCI_LimitStrength=true option.UCI_Elo=2000",
                   help="the referee's --engine text of the opponent")
    p.add_argument("--match", default="/work/match/match.mjs", help="the referee's script")
    p.add_argument("--openings", default="/work/match/openings.epd")
    p.add_argument("--tc", default="10+0.1")
    p.add_argument("--games", type=int, default=100)
    p.add_argument("--concurrency", type=int, default=30,
                   help="games at once; more than the cores is the point")
    p.add_argument("--overhead", type=int, default=0, help="the engine's Move Overhead in ms")
    p.add_argument("--out", default=os.path.join(ROOT, "bench", "results", "wall_time"))
    p.add_argument("--log", help="read this referee log instead of playing a match")
    p.add_argument("--pgn", help="with --log: the match's PGN, for the time forfeits")
    return p.parse_args()


def budget_rule():
    """The engine's budget of a clock, as a function of (time, increment, movestogo)."""
    path = os.path.join(ROOT, "src", "search", "time_manager.cpp")
    text = open(path).read()
    table = re.search(r"timeControlTable\[\d+\]\s*=\s*\{(.*?)\};", text, re.S)
    fallback = re.search(r"FALLBACK_DIVISOR\s*=\s*(\d+);", text)
    smallest = re.search(r"SMALLEST_BUDGET_MS\s*=\s*(\d+);",
                         open(os.path.join(ROOT, "src", "search", "time_manager.h")).read())
    if not table or not fallback or not smallest:
        sys.exit(f"could not read the budget rule from {path}")
    bands = [tuple(int(x) for x in b) for b in re.findall(r"\{(\d+),\s*(\d+),\s*(\d+)\}",
                                                          table.group(1))]
    fallback, smallest = int(fallback.group(1)), int(smallest.group(1))

    def budget(time, increment, movestogo, overhead):
        bonus = max(increment, 0)

        def capped(b):
            return time // 2 if time > 0 and b > time // 2 else b

        if movestogo > 0:
            b = capped(int(time / movestogo) + bonus)
        else:
            divisor = next((d for d, low, high in bands if low <= time < high), fallback)
            b = capped(int(time / divisor) + bonus)
        if overhead > 0:
            b = max(b - overhead, min(b, smallest))
        return b

    return budget


def white_to_move(position):
    """Whose move the position line leaves: the FEN's side (or White) and the moves' parity."""
    words = position.split()
    moves = len(words) - words.index("moves") - 1 if "moves" in words else 0
    white = words[1] != "fen" or words[3] == "w"
    return white == (moves % 2 == 0)


def moves_on_the_clock(path, name, budget, overhead):
    """(budget ms, wall ms) of each of the engine's moves on a clock, in every game slot."""
    position, went, moves = {}, {}, []
    for t, who, way, text in benchlib.referee_log(path, name):
        if way == ">" and text.startswith("position "):
            position[who] = text
        elif way == ">" and text.startswith("go ") and " wtime " in f" {text} ":
            fields = dict(re.findall(r"\b(wtime|btime|winc|binc|movestogo) (-?\d+)", text))
            white = white_to_move(position.get(who, "position startpos"))
            b = budget(int(fields["wtime" if white else "btime"]),
                       int(fields.get("winc" if white else "binc", 0)),
                       int(fields.get("movestogo", 0)), overhead)
            went[who] = (t, b)
        elif way == "<" and text.startswith("bestmove") and who in went:
            t0, b = went.pop(who)
            moves.append((b, (t - t0) * 1000.0))
    return moves


def forfeits(pgn, name):
    """Games each side of the match lost on time, from the PGN."""
    lost = {}
    text = open(pgn, encoding="utf-8").read() if pgn and os.path.exists(pgn) else ""
    for chunk in re.split(r"\n(?=\[Event )", text):
        tags = dict(re.findall(r'^\[(\w+) "(.*)"\]$', chunk, re.M))
        if tags.get("Termination") != "time forfeit":
            continue
        comments = re.findall(r"\{([^}]*)\}", chunk)
        reason = " ".join(comments[-1].split()) if comments else ""
        loser = tags.get("White") if reason.startswith("White") else tags.get("Black")
        lost[loser] = lost.get(loser, 0) + 1
    return lost


def play(args):
    os.makedirs(args.out, exist_ok=True)
    log = os.path.join(args.out, "match.log")
    pgn = os.path.join(args.out, "match.pgn")
    command = ["node", args.match,
               "--engine", f"cmd={args.engine} name={args.name}",
               "--engine", args.opponent,
               "--each", "option.Hash=16 option.Threads=1",
               "--tc", args.tc, "--games", str(args.games),
               "--concurrency", str(args.concurrency),
               "--openings", args.openings, "--strict", "--pgn", pgn, "--log", log]
    print("$ " + " ".join(f'"{w}"' if " " in w else w for w in command), flush=True)
    result = subprocess.run(command, capture_output=True, text=True)
    with open(os.path.join(args.out, "match.txt"), "w") as f:
        f.write(result.stdout + result.stderr)
    # The referee's closing tables: the pair's score, and per engine its time losses.
    print("\n".join(result.stdout.rstrip().splitlines()[-12:]))
    print(f"referee exit status {result.returncode} (1 with --strict: a forfeit, illegal move, "
          f"crash or hang)")
    return log, pgn


def main():
    args = parse_args()
    log, pgn = (args.log, args.pgn) if args.log else play(args)
    budget = budget_rule()
    moves = moves_on_the_clock(log, args.name, budget, args.overhead)
    if not moves:
        sys.exit(f"no moves of {args.name} on a clock in {log}")
    over = [(b, w) for b, w in moves if w > b]
    ratios = sorted(w / b for b, w in moves if b > 0)
    lost = forfeits(pgn, args.name)
    print(f"time forfeits: {args.name} {lost.get(args.name, 0)}, others "
          f"{sum(n for who, n in lost.items() if who != args.name)}")
    print(f"{args.name}: {len(over)} of {len(moves)} moves past the budget in wall time = "
          f"{100.0 * len(over) / len(moves):.2f} %")
    if over:
        worst = max(w - b for b, w in over)
        print(f"worst overrun {worst:.0f} ms, median ratio of the overruns "
              f"{statistics.median(w / b for b, w in over if b > 0):.2f}")
    def quantiles(values):
        values = sorted(values)
        if len(values) < 2:
            return values * 99
        return statistics.quantiles(values, n=100, method="inclusive")

    q = quantiles(ratios)
    print(f"wall time over budget: median {q[49]:.2f}, 90 % {q[89]:.2f}, 99 % {q[98]:.2f}, "
          f"largest {ratios[-1]:.2f}")
    # How far past: a few milliseconds are the way from "go" to the search and back, which no
    # budget of the engine's own covers; Move Overhead is the interface's knob for them.
    d = quantiles(w - b for b, w in moves)
    print(f"wall time less budget, ms: median {d[49]:+.0f}, 90 % {d[89]:+.0f}, "
          f"99 % {d[98]:+.0f}")
    for share, margin in ((1.1, 0), (1.0, 50)):
        n = sum(1 for b, w in moves if w > b * share + margin)
        what = f"more than {round((share - 1) * 100)} %" if margin == 0 else f"more than {margin} ms"
        print(f"past the budget by {what}: {n} = {100.0 * n / len(moves):.2f} %")


if __name__ == "__main__":
    main()
