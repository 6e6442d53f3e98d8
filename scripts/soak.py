#!/usr/bin/env python3
"""Soak test: many games of both builds against several peer engines, run by the match
referee with --strict, at 40 moves in 4 s and at 10 s + 0.1 s. Writes one PGN and one
referee report per build and time control, and a table of results and faults per opponent.

Not part of CI: a run of any useful size takes hours. Usage:

    scripts/soak.py GAMES [--build DIR] [--out DIR] [--concurrency N] [--opponents a,b,...]

GAMES is the number of games per pairing: each opponent, each time control, each build (an
even number: every opening is played with both colours). Exit status 0 when no game of
ours ended in an illegal move, a crash, a hang or a time loss; 1 otherwise; 2 on a usage or
set-up error.
"""

import argparse
import datetime
import os
import re
import shutil
import subprocess
import sys

GAMES_DIR = "/usr/games"

# name, program and arguments, options of its own (the referee's --engine syntax)
PEERS = [
    ("SF1500", ["stockfish"], "option.UCI_LimitStrength=true option.UCI_Elo=1500"),
    ("SF1800", ["stockfish"], "option.UCI_LimitStrength=true option.UCI_Elo=1800"),
    ("SF2100", ["stockfish"], "option.UCI_LimitStrength=true option.UCI_Elo=2100"),
    ("Glaurung", ["glaurung"], "option.Threads=1"),
    ("Toga2", ["toga2"], ""),
    ("Ethereal", ["ethereal-chess"], ""),
    ("GNUChess", ["gnuchess", "--uci"], ""),
]
TIME_CONTROLS = ["40/4", "10+0.1"]
FAULTS = ["illegal", "crash", "hung", "timeloss"]


def program(name):
    found = shutil.which(name)
    if found:
        return found
    path = os.path.join(GAMES_DIR, name)
    return path if os.access(path, os.X_OK) else None


def find_referee(explicit):
    candidates = [explicit] if explicit else [os.environ.get("TESSOVAR_REFEREE"), "/work/referee",
                                              "/work/shared/tools/match"]
    for d in candidates:
        if d and os.path.isfile(os.path.join(d, "match.mjs")):
            return os.path.abspath(d)
    return None


def prepare_referee(directory, out):
    """A referee with its packages installed; a copy when the given one has none and cannot
    take them."""
    if os.path.isdir(os.path.join(directory, "node_modules")):
        return directory
    copy = os.path.join(out, "referee")
    if not os.path.isdir(copy):
        shutil.copytree(directory, copy, ignore=shutil.ignore_patterns("node_modules"))
    subprocess.run(["npm", "ci", "--no-audit", "--no-fund"], cwd=copy, check=True)
    return copy


def parse_pgn(path):
    """Each game's White, Black, Result, Termination and closing comment."""
    games = []
    text = open(path, encoding="utf-8").read() if os.path.exists(path) else ""
    for chunk in re.split(r"\n(?=\[Event )", text):
        if not chunk.strip():
            continue
        tags = dict(re.findall(r'^\[(\w+) "(.*)"\]$', chunk, re.M))
        comments = re.findall(r"\{([^}]*)\}", chunk)
        tags["reason"] = " ".join(comments[-1].split()) if comments else ""
        games.append(tags)
    return games


def fault_of(game, ours):
    """The fault our engine committed in the game, or None."""
    termination = game.get("Termination", "")
    reason = game.get("reason", "")
    if not re.match(rf"^(White|Black) \({re.escape(ours)}\)", reason):
        return None
    if termination == "rules infraction":
        return "illegal"
    if termination == "time forfeit":
        return "timeloss"
    if termination == "abandoned":
        return "hung" if ("no bestmove" in reason or "hang" in reason) else "crash"
    return None


def tally(games, ours):
    """Results and faults of ours per opponent."""
    rows = {}
    for g in games:
        white, black, result = g.get("White"), g.get("Black"), g.get("Result")
        if ours not in (white, black):
            continue
        opponent = black if white == ours else white
        row = rows.setdefault(opponent, dict(games=0, W=0, D=0, L=0, peer=0,
                                             **{f: 0 for f in FAULTS}))
        row["games"] += 1
        if result == "1/2-1/2":
            row["D"] += 1
        elif (result == "1-0") == (white == ours) and result in ("1-0", "0-1"):
            row["W"] += 1
        elif result in ("1-0", "0-1"):
            row["L"] += 1
        fault = fault_of(g, ours)
        if fault:
            row[fault] += 1
        elif g.get("Termination") in ("rules infraction", "time forfeit", "abandoned"):
            row["peer"] += 1
    return rows


def table(results):
    header = ["Build", "TC", "Opponent", "Games", "W", "D", "L", "Illegal", "Crash", "Hung",
              "TimeLoss", "Opponent's faults", "Referee"]
    lines = ["| " + " | ".join(header) + " |", "|" + "---|" * len(header)]
    for (build, tc, status), rows in results:
        for opponent, r in sorted(rows.items()):
            lines.append("| " + " | ".join(str(x) for x in [
                build, tc, opponent, r["games"], r["W"], r["D"], r["L"], r["illegal"],
                r["crash"], r["hung"], r["timeloss"], r["peer"],
                "ok" if status == 0 else f"status {status}"
            ]) + " |")
    return "\n".join(lines)


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("games", type=int, help="games per opponent, time control and build")
    parser.add_argument("--build", help="directory with tessovar and tessovar32 "
                        "(default build/release, else build)")
    parser.add_argument("--out", help="where PGNs and reports go (default build/soak-DATE)")
    parser.add_argument("--concurrency", type=int, help="games at once (at most half the cores)")
    parser.add_argument("--opponents", help="comma-separated subset of: " +
                        ",".join(p[0] for p in PEERS))
    parser.add_argument("--tc", action="append", help="time controls (default 40/4 and 10+0.1)")
    parser.add_argument("--referee", help="the match referee's directory")
    parser.add_argument("--log", action="store_true", help="also keep every engine line")
    args = parser.parse_args()

    root = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
    if args.games < 2 or args.games % 2:
        print("GAMES must be even and at least 2", file=sys.stderr)
        return 2
    half = max(1, (os.cpu_count() or 2) // 2)
    concurrency = min(args.concurrency or half, half)

    build = args.build or next((d for d in (os.path.join(root, "build", "release"),
                                            os.path.join(root, "build"))
                                if os.access(os.path.join(d, "tessovar"), os.X_OK)), None)
    if not build:
        print("no build with tessovar found; build first or give --build", file=sys.stderr)
        return 2
    ours = [(name, os.path.join(build, binary)) for name, binary in
            (("Tessovar", "tessovar"), ("Tessovar32", "tessovar32"))
            if os.access(os.path.join(build, binary), os.X_OK)]
    if len(ours) < 2:
        print(f"warning: only {', '.join(n for n, _ in ours)} found in {build}")

    wanted = set(args.opponents.split(",")) if args.opponents else None
    peers = []
    for name, argv, options in PEERS:
        if wanted is not None and name not in wanted:
            continue
        path = program(argv[0])
        if not path:
            print(f"warning: {argv[0]} not installed, {name} left out")
            continue
        peers.append(f"cmd={' '.join([path] + argv[1:])} name={name} {options}".strip())
    if not peers:
        print("no opponent available", file=sys.stderr)
        return 2

    referee_dir = find_referee(args.referee)
    if not referee_dir or not shutil.which("node"):
        print("the match referee (match.mjs) and node are needed: give --referee DIR",
              file=sys.stderr)
        return 2
    out = os.path.abspath(args.out or os.path.join(
        root, "build", "soak-" + datetime.datetime.now().strftime("%Y%m%d-%H%M%S")))
    os.makedirs(out, exist_ok=True)
    referee = prepare_referee(referee_dir, out)
    openings = os.path.join(referee, "openings.epd")

    print(f"{args.games} games per pairing, concurrency {concurrency}, results in {out}")
    results = []
    any_fault = False
    for name, binary in ours:
        for tc in args.tc or TIME_CONTROLS:
            stem = os.path.join(out, f"{name.lower()}-{tc.replace('/', 'in').replace('+', 'inc')}")
            argv = ["node", os.path.join(referee, "match.mjs"), "--gauntlet",
                    "--engine", f"cmd={binary} name={name}"]
            for p in peers:
                argv += ["--engine", p]
            argv += ["--each", "option.Hash=16 option.Threads=1", "--tc", tc,
                     "--games", str(args.games), "--concurrency", str(concurrency),
                     "--openings", openings, "--pgn", stem + ".pgn", "--strict"]
            if args.log:
                argv += ["--log", stem + ".log"]
            print(f"== {name} at {tc}: " + " ".join(argv[2:]), flush=True)
            with open(stem + ".txt", "w") as report:
                status = subprocess.run(argv, stdout=report, stderr=subprocess.STDOUT).returncode
            rows = tally(parse_pgn(stem + ".pgn"), name)
            results.append(((name, tc, status), rows))
            faults = sum(r[f] for r in rows.values() for f in FAULTS)
            any_fault = any_fault or faults > 0 or status not in (0, 1)
            print(f"   referee status {status}, {sum(r['games'] for r in rows.values())} games, "
                  f"{faults} faults of ours (report: {stem}.txt)", flush=True)

    text = table(results)
    with open(os.path.join(out, "results.md"), "w") as f:
        f.write(text + "\n")
    print(text)
    return 1 if any_fault else 0


if __name__ == "__main__":
    sys.exit(main())
