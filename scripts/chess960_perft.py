#!/usr/bin/env python3
"""Chess960 perft against Stockfish: every one of the 960 start positions and a table of
positions chosen for their castling (rights of inner rooks, king beside its rook, king and
rook swapping, castling out of, through and into attacks, a rook that hides a slider), each
counted by `tessovar-tool --chess960 perft`, by the engine's own "perft" command with
UCI_Chess960 on, and by Stockfish (`UCI_Chess960 true`, `go perft N`).

Not part of CI. Usage:

    scripts/chess960_perft.py [--build DIR] [--start-depth N] [--engine-start-depth N]
                              [--table-depth N] [--stockfish PATH]

Start positions are written in X-FEN (KQkq) for even numbers and in Shredder-FEN (rook
files) for odd ones, so both readers are compared. On a mismatch the root moves whose
counts differ are listed. Exit status 0 when every count agrees, 1 otherwise.
"""

import argparse
import os
import subprocess
import sys
import time

# Positions picked for their castling; the comment says why each is here.
TABLE = [
    # Rooks on b and g: both sides may castle either way; X-FEN and Shredder forms.
    "1r2k1r1/pppppppp/8/8/8/8/PPPPPPPP/1R2K1R1 w KQkq - 0 1",
    "1r2k1r1/pppppppp/8/8/8/8/PPPPPPPP/1R2K1R1 w GBgb - 0 1",
    # Two rooks on the queen side, the right with the inner one (X-FEN letter, Shredder).
    "rr2k2r/pppppppp/8/8/8/8/PPPPPPPP/RR2K2R w KBkb - 0 1",
    "rr2k2r/pppppppp/8/8/8/8/PPPPPPPP/RR2K2R w HBhb - 0 1",
    # Inner rooks on both sides, bare board: the rights of rooks that can be taken or moved.
    "r1r1k1rr/8/8/8/8/8/8/R1R1K1RR w GCgc - 0 1",
    # The king beside its rook: king on c1 with rook b1 (the king is already on its target),
    # king g8 with rook h8 (likewise) and rook c8 (the king takes the c-file, rook to d).
    "2r3kr/8/8/8/8/8/8/1RK4R w HBhc - 0 1",
    # King and rook swap squares: king f1, rook g1 (king side); king d8, rook c8 (queen side).
    "2rk4/8/8/8/8/8/8/5KR1 w Gc - 0 1",
    # Rook already on its target: d1 with the king on e1, f8 with the king on e8.
    "4kr2/8/8/8/8/8/8/3RK3 w Df - 0 1",
    # Castling out of check (the rook on e8 checks), and the same side not in check.
    "4r2k/8/8/8/8/8/8/1R2K1R1 w GB - 0 1",
    "5r1k/8/8/8/8/8/8/1R2K1R1 w GB - 0 1",
    # Through an attack: the black rook on d8 covers d1, which the king passes going to g1.
    "3r2k1/8/8/8/8/8/8/1K5R w H - 0 1",
    # Into an attack: the bishop on c5 covers g1.
    "6k1/8/8/2b5/8/8/8/RK5R w HA - 0 1",
    # A hidden slider: the castling rook on b1 shields c1 from the queen on a1.
    "4k3/8/8/8/8/8/8/qR3K2 w B - 0 1",
    # Black to move with an en passant capture open, king between its rooks.
    "1rk3r1/8/8/8/3pP3/8/8/1RK3R1 b GBgb e3 0 1",
    # Middle-game positions with pieces on the back rank in the way.
    "bqnb1rkr/pp3ppp/3ppn2/2p5/5P2/P2P4/NPP1P1PP/BQ1BNRKR w HFhf - 2 9",
    "2nnrbkr/p1qppppp/8/1ppb4/6PP/3PP3/PPP2P2/BQNNRBKR w HEhe - 1 9",
    "qbbnnrkr/2pp2pp/p7/1p2pp2/8/P3PP2/1PPP1KPP/QBBNNR1R w hf - 0 9",
]


def start_position(n):
    """The back rank of Chess960 start position n (0-959) in the usual numbering."""
    rank = [None] * 8
    n, light = divmod(n, 4)
    rank[2 * light + 1] = "B"
    n, dark = divmod(n, 4)
    rank[2 * dark] = "B"
    n, queen = divmod(n, 6)
    empty = [f for f in range(8) if rank[f] is None]
    rank[empty[queen]] = "Q"
    knights = [(0, 1), (0, 2), (0, 3), (0, 4), (1, 2), (1, 3), (1, 4), (2, 3), (2, 4), (3, 4)][n]
    empty = [f for f in range(8) if rank[f] is None]
    for i in knights:
        rank[empty[i]] = "N"
    for piece, f in zip("RKR", [f for f in range(8) if rank[f] is None]):
        rank[f] = piece
    return "".join(rank)


def start_fen(n):
    back = start_position(n)
    if n % 2 == 0:
        castling = "KQkq"
    else:
        rooks = [chr(ord("a") + f) for f in range(8) if back[f] == "R"]
        castling = (rooks[1] + rooks[0]).upper() + rooks[1] + rooks[0]
    return f"{back.lower()}/pppppppp/8/8/8/8/PPPPPPPP/{back} w {castling} - 0 1"


class Uci:
    """An engine over pipes: Stockfish or ours, with UCI_Chess960 on."""

    def __init__(self, command):
        self.process = subprocess.Popen(command, stdin=subprocess.PIPE, stdout=subprocess.PIPE,
                                        text=True, bufsize=1)
        self.send("uci")
        self.until(lambda line: line == "uciok")
        self.send("setoption name UCI_Chess960 value true")
        self.send("isready")
        self.until(lambda line: line == "readyok")

    def send(self, line):
        self.process.stdin.write(line + "\n")

    def until(self, done):
        lines = []
        while True:
            line = self.process.stdout.readline()
            if not line:
                raise RuntimeError("engine ended")
            line = line.strip()
            lines.append(line)
            if done(line):
                return lines

    def close(self):
        self.send("quit")
        self.process.wait(timeout=10)


def stockfish_divide(sf, fen, depth):
    sf.send(f"position fen {fen}")
    sf.send(f"go perft {depth}")
    lines = sf.until(lambda line: line.startswith("Nodes searched:"))
    moves = {}
    for line in lines:
        if ": " in line and not line.startswith("Nodes"):
            move, count = line.split(": ")
            moves[move] = int(count)
    return int(lines[-1].split(":")[1]), moves


def engine_count(engine, fen, depth):
    engine.send(f"position fen {fen}")
    engine.send(f"perft {depth}")
    line = engine.until(lambda text: text.startswith("info Finished perft: "))[-1]
    return int(line.split(": ")[1])


def tool_divide(tool, fen, depth):
    out = subprocess.run([tool, "--chess960", "perft", fen, str(depth), "divide"],
                         capture_output=True, text=True, check=True).stdout.split("\n")
    lines = [line for line in out if line]
    moves = {line.split(" ")[0]: int(line.split(" ")[1]) for line in lines[:-1]}
    return int(lines[-1]), moves


def compare(label, fen, depth, tool, engine, sf, use_engine):
    expected, sf_moves = stockfish_divide(sf, fen, depth)
    counted, tool_moves = tool_divide(tool, fen, depth)
    ours = engine_count(engine, fen, depth) if use_engine else expected
    good = counted == expected and ours == expected
    if not good:
        print(f"MISMATCH {label} depth {depth}: stockfish {expected}, tool {counted}, "
              f"engine {ours if use_engine else '-'}\n  {fen}")
        for move in sorted(set(sf_moves) | set(tool_moves)):
            if sf_moves.get(move) != tool_moves.get(move):
                print(f"  {move}: stockfish {sf_moves.get(move)}, tool {tool_moves.get(move)}")
    return good, expected


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--build", default="build/release")
    parser.add_argument("--start-depth", type=int, default=5)
    parser.add_argument("--engine-start-depth", type=int, default=4)
    parser.add_argument("--table-depth", type=int, default=5)
    parser.add_argument("--stockfish", default="/usr/games/stockfish")
    args = parser.parse_args()

    tool = os.path.join(args.build, "tessovar-tool")
    sf = Uci([args.stockfish])
    engine = Uci([os.path.join(args.build, "tessovar")])
    failures = 0
    begin = time.time()

    leaves = 0
    for n in range(960):
        fen = start_fen(n)
        for depth in sorted({args.engine_start_depth, args.start_depth}):
            use_engine = depth == args.engine_start_depth
            good, count = compare(f"start position {n}", fen, depth, tool, engine, sf, use_engine)
            failures += not good
            leaves += count
    print(f"start positions: 960 at depth {args.start_depth} (tool) and "
          f"{args.engine_start_depth} (tool and engine), {failures} mismatches, "
          f"{leaves} leaves, {time.time() - begin:.0f} s")

    table_failures = 0
    for fen in TABLE:
        for depth in range(1, args.table_depth + 1):
            good, count = compare("table", fen, depth, tool, engine, sf, True)
            table_failures += not good
        print(f"{count:>12} {fen}")
    print(f"table: {len(TABLE)} positions at depths 1-{args.table_depth}, tool and engine, "
          f"{table_failures} mismatches")

    sf.close()
    engine.close()
    return 1 if failures or table_failures else 0


if __name__ == "__main__":
    sys.exit(main())
