#!/usr/bin/env python3
"""Chooses the positions of tactics.epd: ones with a single winning move that takes a search.

Weak Stockfish games (skill 0) are full of chances; Stockfish at full strength with two lines
keeps the positions where one move wins by far (at least GAP centipawns above the next best).
Of those, the engine must settle on that move only after a real search, between --min-nodes and
--max-nodes, and keep it to the end of a --movetime search, so that polyglot's epd-test says
something about the search and not only about move generation. Prints EPD lines with the
move in SAN and the nodes it took as a comment.

    tests/clients/choose_tactics.py --engine build/release/tessovar --count 12 > positions.epd
"""

import argparse
import random
import re
import subprocess
import sys

GAP = 250
WINNING = 200


class Uci:
    def __init__(self, argv, options=()):
        self.proc = subprocess.Popen(argv, stdin=subprocess.PIPE, stdout=subprocess.PIPE,
                                     text=True, bufsize=1)
        self.send("uci")
        self.until("uciok")
        for name, value in options:
            self.send(f"setoption name {name} value {value}")
        self.send("isready")
        self.until("readyok")

    def send(self, line):
        self.proc.stdin.write(line + "\n")
        self.proc.stdin.flush()

    def until(self, prefix):
        lines = []
        while True:
            line = self.proc.stdout.readline()
            if not line:
                raise RuntimeError("engine ended")
            line = line.strip()
            lines.append(line)
            if line.startswith(prefix):
                return lines

    def close(self):
        self.send("quit")
        self.proc.wait(timeout=10)


def board_facts(sf, fen):
    """The legal moves, whether the side to move is in check, and the piece map of the FEN."""
    sf.send(f"position fen {fen}")
    sf.send("d")
    checkers = [l for l in sf.until("Checkers:") if l.startswith("Checkers:")][0]
    sf.send("go perft 1")
    moves = [l.split(":")[0] for l in sf.until("Nodes searched") if re.match(r"^[a-h][1-8]", l)]
    pieces = {}
    for r, row in enumerate(fen.split()[0].split("/")):
        f = 0
        for c in row:
            if c.isdigit():
                f += int(c)
            else:
                pieces["abcdefgh"[f] + str(8 - r)] = c
                f += 1
    return moves, checkers.split(":", 1)[1].strip() != "", pieces


def san(sf, fen, move):
    moves, _, pieces = board_facts(sf, fen)
    src, dst, promo = move[:2], move[2:4], move[4:]
    piece = pieces[src].upper()
    capture = dst in pieces or (piece == "P" and src[0] != dst[0])
    if piece == "K" and abs(ord(src[0]) - ord(dst[0])) == 2:
        text = "O-O" if dst[0] == "g" else "O-O-O"
    elif piece == "P":
        text = (src[0] + "x" if capture else "") + dst + ("=" + promo.upper() if promo else "")
    else:
        rivals = [m for m in moves if m[2:4] == dst and m[:2] != src
                  and pieces.get(m[:2], "").upper() == piece]
        qualifier = ""
        if rivals:
            if all(m[0] != src[0] for m in rivals):
                qualifier = src[0]
            elif all(m[1] != src[1] for m in rivals):
                qualifier = src[1]
            else:
                qualifier = src
        text = piece + qualifier + ("x" if capture else "") + dst
    sf.send(f"position fen {fen} moves {move}")
    sf.send("d")
    after = [l for l in sf.until("Checkers:") if l.startswith("Fen:")][0][5:]
    replies, in_check, _ = board_facts(sf, after)
    return text + ("#" if in_check and not replies else "+" if in_check else "")


def two_lines(analyst, fen, depth):
    analyst.send(f"position fen {fen}")
    analyst.send(f"go depth {depth}")
    best = {}
    for line in analyst.until("bestmove"):
        m = re.match(r"info depth (\d+) .*multipv (\d) score (cp|mate) (-?\d+).* pv (\S+)", line)
        if m and int(m.group(1)) == depth:
            value = int(m.group(4))
            score = value if m.group(3) == "cp" else (100000 - abs(value)) * (1 if value > 0 else -1)
            best[int(m.group(2))] = (score, m.group(5))
    return best


def search_effort(engine, fen, move, movetime):
    """Nodes at the depth from which the engine keeps the move to the end, or None."""
    engine.send("ucinewgame")
    engine.send(f"position fen {fen}")
    # Most chances in weak games are found at once; a shallow search sorts them out cheaply.
    engine.send("go depth 6")
    if engine.until("bestmove")[-1].split()[1] == move:
        return None
    engine.send("ucinewgame")
    engine.send(f"position fen {fen}")
    engine.send(f"go movetime {movetime}")
    settled = None
    for line in engine.until("bestmove"):
        m = re.match(r"info depth \d+ .*nodes (\d+).* pv (\S+)", line)
        if m:
            if m.group(2) == move:
                settled = settled if settled is not None else int(m.group(1))
            else:
                settled = None
    return settled


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--engine", required=True)
    parser.add_argument("--stockfish", default="/usr/games/stockfish")
    parser.add_argument("--count", type=int, default=12)
    parser.add_argument("--min-nodes", type=int, default=300_000)
    # The sanitizer builds search about three times slower and must still solve every one
    # within epd-test's five seconds.
    parser.add_argument("--max-nodes", type=int, default=2_000_000)
    parser.add_argument("--movetime", type=int, default=4000)
    parser.add_argument("--depth", type=int, default=16, help="Stockfish's analysis depth")
    parser.add_argument("--seed", type=int, default=1)
    args = parser.parse_args()

    rng = random.Random(args.seed)
    player = Uci([args.stockfish], [("Threads", 1), ("Skill Level", 0)])
    analyst = Uci([args.stockfish], [("Threads", 1), ("Hash", 64), ("MultiPV", 2)])
    referee = Uci([args.stockfish], [("Threads", 1)])
    engine = Uci([args.engine], [("Threads", 1), ("Hash", 64)])
    chosen = 0
    while chosen < args.count:
        moves = []
        for ply in range(160):
            referee.send("position startpos moves " + " ".join(moves) if moves
                         else "position startpos")
            referee.send("d")
            fen = [l for l in referee.until("Checkers:") if l.startswith("Fen:")][0][5:]
            legal, _, _ = board_facts(referee, fen)
            if not legal:
                break
            if ply >= 12:
                lines = two_lines(analyst, fen, args.depth)
                if 1 in lines and lines[1][0] >= WINNING and \
                        (2 not in lines or lines[1][0] - lines[2][0] >= GAP):
                    move = lines[1][1]
                    nodes = search_effort(engine, fen, move, args.movetime)
                    if nodes is not None and args.min_nodes <= nodes <= args.max_nodes:
                        epd = " ".join(fen.split()[:4])
                        print(f'{epd} bm {san(referee, fen, move)}; id "{move}, {nodes} nodes";',
                              flush=True)
                        chosen += 1
                        break  # one position a game keeps them varied
            if ply < 6:
                move = rng.choice(legal)
            else:
                player.send("position fen " + fen)
                player.send("go movetime 20")
                move = player.until("bestmove")[-1].split()[1]
            moves.append(move)
    for p in (player, analyst, referee, engine):
        p.close()


if __name__ == "__main__":
    sys.exit(main())
