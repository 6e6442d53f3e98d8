#!/usr/bin/env python3
"""Think time and blunders of one engine, read from match referee logs (--log).

For every move the named engine played it takes the wall time from "go" to "bestmove" as
the log records it, and asks Stockfish at a fixed depth for the score of the position before
and after the move, both from the mover's side. A move is a blunder when that score falls by
--drop centipawns or more; scores are clipped to +-1000 (a mate counts as 1000), so that moves
in positions already won or lost by far do not count. The blunders from positions within
+-300 cp (neither side a piece up) are also counted apart: those are the pieces lost for
nothing in a game still open.

A third count weighs each fall by what it does to the game: the scores become winning chances
on a logistic curve (even at 0 cp, about 81 % at +400), and a move counts when it throws away
at least the chances that --drop costs from an even position. Unlike the plain count it takes
in every move, but a piece given back at +900, or lost at -700, costs little of a game that
was already decided, while a piece given up at +300 costs the win.

Run by hand, never by CI:

    python3 bench/strength_moves.py --name Tessovar1500 bench/results/strength/1500_40m10.log
    python3 bench/strength_moves.py --jobs 8 --name Tessovar800 bench/results/strength/800_10p0.1.log
    python3 bench/strength_moves.py --name Tessovar --no-blunders full.log   # times only
"""

import argparse
import math
import multiprocessing
import re
import statistics
import subprocess
import sys

import benchlib

CLIP = 1000
# The slope of the winning-chance curve, per centipawn: 1 / (1 + exp(-WIN_SLOPE * cp)).
WIN_SLOPE = 0.00368208


def parse_args():
    p = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawTextHelpFormatter)
    p.add_argument("logs", nargs="+")
    p.add_argument("--name", required=True, help="the engine's name in the match")
    p.add_argument("--stockfish", default="/usr/games/stockfish")
    p.add_argument("--depth", type=int, default=10, help="Stockfish's depth for each score")
    p.add_argument("--drop", type=int, default=300)
    p.add_argument("--jobs", type=int, default=1,
                   help="Stockfish processes scoring the moves side by side (the scores do not "
                        "depend on it: each position is searched to the same depth from an empty "
                        "table)")
    p.add_argument("--no-blunders", action="store_true", help="think times only")
    p.add_argument("--within", type=int, default=300,
                   help="also count, apart, the blunders from positions whose score was within "
                        "+-WITHIN cp: those not already won or lost")
    return p.parse_args()


def moves_of(path, name):
    """(position line, move, seconds) for each bestmove of the engine, in every game slot."""
    position, went, found = {}, {}, []
    for t, who, way, text in benchlib.referee_log(path, name):
        if way == ">" and text.startswith("position "):
            position[who] = text
        elif way == ">" and text.startswith("go"):
            went[who] = t
        elif way == "<" and text.startswith("bestmove ") and who in went:
            move = text.split()[1]
            found.append((position.get(who), move, t - went.pop(who)))
    return found


class Scorer:
    def __init__(self, path, depth):
        self.depth = depth
        self.p = subprocess.Popen([path], stdin=subprocess.PIPE, stdout=subprocess.PIPE, text=True,
                                  bufsize=1)
        self.send("uci")
        self.wait("uciok")
        self.send("setoption name Hash value 16")
        self.send("setoption name Threads value 1")

    def send(self, line):
        self.p.stdin.write(line + "\n")

    def wait(self, prefix):
        while True:
            line = self.p.stdout.readline()
            if not line:
                sys.exit("stockfish ended")
            if line.startswith(prefix):
                return line

    def score(self, position):
        """The score for the side to move, clipped to +-CLIP."""
        # Each position starts from an empty hash table: a table filled by the positions
        # scored before it would make its score depend on which process scored it and when.
        self.send("ucinewgame")
        self.send("isready")
        self.wait("readyok")
        self.send(position)
        self.send(f"go depth {self.depth}")
        last = 0
        while True:
            line = self.p.stdout.readline()
            if not line:
                sys.exit("stockfish ended")
            m = re.search(r" score (cp|mate) (-?\d+)", line)
            if m and " upperbound" not in line and " lowerbound" not in line:
                v = int(m.group(2))
                last = v if m.group(1) == "cp" else (CLIP if v > 0 else -CLIP)
            if line.startswith("bestmove"):
                return max(-CLIP, min(CLIP, last))


def winning_chance(cp):
    return 1.0 / (1.0 + math.exp(-WIN_SLOPE * cp))


def with_move(position, move):
    return position + (" " if " moves " in position else " moves ") + move


def score_moves(job):
    """(position, move, before, after) for each (position, move), scored by one Stockfish."""
    stockfish, depth, moves = job
    scorer = Scorer(stockfish, depth)
    return [(position, move, scorer.score(position), -scorer.score(with_move(position, move)))
            for position, move in moves]


def main():
    args = parse_args()
    moves = [m for path in args.logs for m in moves_of(path, args.name)]
    if not moves:
        sys.exit(f"no moves of {args.name}")
    times = sorted(t for _, _, t in moves)
    print(f"moves {len(moves)}  median think time {statistics.median(times) * 1000:.0f} ms  "
          f"mean {statistics.mean(times) * 1000:.0f} ms  shortest {times[0] * 1000:.0f} ms  "
          f"longest {times[-1] * 1000:.0f} ms")
    if args.no_blunders:
        return
    scored = [(position, move) for position, move, _ in moves if position]
    jobs = [(args.stockfish, args.depth, scored[i::args.jobs]) for i in range(args.jobs)]
    with multiprocessing.Pool(args.jobs) as pool:
        results = [r for part in pool.map(score_moves, jobs) for r in part]
    blunders = [r for r in results if r[2] - r[3] >= args.drop]
    for position, move, before, after in blunders:
        print(f"blunder {move}: {before} -> {after}  ({position[-60:]})")
    report(f"blunders (score falls by {args.drop} cp or more at depth {args.depth})",
           len(blunders), len(moves))
    balanced = [b for b in blunders if abs(b[2]) <= args.within]
    report(f"  of them from a position within +-{args.within} cp", len(balanced), len(moves))
    piece = winning_chance(0) - winning_chance(-args.drop)
    costly = [r for r in results if winning_chance(r[2]) - winning_chance(r[3]) >= piece]
    report(f"moves that cost the winning chances of {args.drop} cp from an even game "
           f"({piece * 100:.1f} points)", len(costly), len(moves))


def report(what, count, moves):
    one_in = f"{moves / count:.0f}" if count else "never"
    print(f"{what}: {count} of {moves} moves = {count / moves * 100:.2f} % (1 in {one_in})")


if __name__ == "__main__":
    main()
