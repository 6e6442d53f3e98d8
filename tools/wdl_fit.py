#!/usr/bin/env python3
"""Fits the modern search's win/draw/loss model (src/uci/win_draw_loss.cpp) to its games.

Reads PGNs whose move comments carry the mover's score as the match referee writes them
("{+0.31/17 0.253s}", mates as "+M3/..."), pairs every scored move with the game's result from
the mover's side, and fits by maximum likelihood the two constants of

    win  = 1 / (1 + exp((a - s) / b)),   loss = 1 / (1 + exp((a + s) / b)),   draw = the rest

where s is the score in centipawns. Mate scores, the first plies of each game (the opening
book's) and positions past the fifty-move count's shuffling say little and are left out.

    python3 tools/wdl_fit.py GAMES.pgn...          prints a, b and the fit's figures
"""
import argparse
import math
import re
import sys

RESULTS = {"1-0": 1.0, "0-1": 0.0, "1/2-1/2": 0.5}
SCORE = re.compile(r"^([+-]?\d+\.\d+)/\d+")
TOKEN = re.compile(r"\{([^}]*)\}|(\d+)\.(\.\.)?|(\S+)")


def scored_moves(text, skip_plies, limit_cp):
    """(score of the mover in centipawns, result for the mover) of every usable move."""
    for game in re.split(r"\n(?=\[Event )", text):
        result_tag = re.search(r'\[Result "([^"]+)"\]', game)
        if not result_tag or result_tag.group(1) not in RESULTS:
            continue
        white_result = RESULTS[result_tag.group(1)]
        body = game[game.rfind("]") + 1 :]
        white_to_move = True
        ply = 0
        last_mover_white = None
        for comment, number, dots, word in TOKEN.findall(body):
            if number:
                white_to_move = not dots
                continue
            if word:
                if word in RESULTS or word == "*":
                    break
                last_mover_white = white_to_move
                white_to_move = not white_to_move
                ply += 1
                continue
            match = SCORE.match(comment.strip())
            if not match or last_mover_white is None or ply <= skip_plies:
                continue
            cp = round(float(match.group(1)) * 100)
            if abs(cp) > limit_cp:
                continue
            yield cp, white_result if last_mover_white else 1.0 - white_result


def chances(score, a, b):
    win = 1.0 / (1.0 + math.exp((a - score) / b))
    loss = 1.0 / (1.0 + math.exp((a + score) / b))
    return win, max(1.0 - win - loss, 1e-9), loss


def log_likelihood(samples, a, b):
    total = 0.0
    for score, result in samples:
        win, draw, loss = chances(score, a, b)
        total += math.log(max({1.0: win, 0.5: draw, 0.0: loss}[result], 1e-12))
    return total


def fit(samples):
    """Coordinate search with shrinking steps: two parameters need nothing more."""
    a, b = 150.0, 80.0
    best = log_likelihood(samples, a, b)
    step = 32.0
    while step > 0.05:
        improved = False
        for da, db in ((step, 0), (-step, 0), (0, step), (0, -step)):
            if b + db <= 1:
                continue
            value = log_likelihood(samples, a + da, b + db)
            if value > best:
                a, b, best, improved = a + da, b + db, value, True
        if not improved:
            step /= 2
    return a, b, best


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("pgn", nargs="+")
    parser.add_argument("--skip-plies", type=int, default=8)
    parser.add_argument("--limit-cp", type=int, default=1000,
                        help="leave out scores beyond this (won or lost already)")
    args = parser.parse_args()
    samples = []
    for name in args.pgn:
        with open(name, encoding="utf-8", errors="replace") as f:
            samples.extend(scored_moves(f.read(), args.skip_plies, args.limit_cp))
    if not samples:
        sys.exit("no scored moves with a result in the games")
    a, b, best = fit(samples)
    outcomes = {key: sum(1 for _, r in samples if r == key) for key in (1.0, 0.5, 0.0)}
    print(f"positions {len(samples)} (won {outcomes[1.0]}, drawn {outcomes[0.5]}, "
          f"lost {outcomes[0.0]})")
    print(f"a {a:.1f} b {b:.1f} mean log-likelihood {best / len(samples):.4f}")
    for score in (0, 50, 100, 200, 300, 500):
        w, d, l = chances(score, a, b)
        print(f"  {score:4d} cp: wdl {round(1000 * w)} {1000 - round(1000 * w) - round(1000 * l)} "
              f"{round(1000 * l)}")


if __name__ == "__main__":
    main()
