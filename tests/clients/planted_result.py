#!/usr/bin/env python3
"""Shows that polyglot_games.py fails on a result line the game does not bear out.

Run with the arguments of polyglot_games.py (--engine, --tool), it plays one game through
polyglot_games.py with itself in polyglot's place: as the relay (PLANTED_RESULT_RELAY set) it
starts the real polyglot and passes every line on, and after the engine's first move it adds
"1-0 {White mates}", as polyglot prints after a mate, though the game goes on. The check
passes when polyglot_games.py fails and names the planted line. Exit status 77 (skipped) when
polyglot or Stockfish is missing, as for the games themselves.
"""

import os
import shutil
import subprocess
import sys

PLANTED = "1-0 {White mates}"
RELAY = "PLANTED_RESULT_RELAY"


def relay():
    polyglot = os.environ[RELAY]
    child = subprocess.Popen([polyglot] + sys.argv[1:], stdout=subprocess.PIPE, text=True,
                             bufsize=1)
    planted = False
    for line in child.stdout:
        sys.stdout.write(line)
        if not planted and line.startswith("move "):
            sys.stdout.write(PLANTED + "\n")
            planted = True
        sys.stdout.flush()
    return child.wait()


def check():
    polyglot = shutil.which("polyglot") or "/usr/games/polyglot"
    if not os.access(polyglot, os.X_OK):
        print("skipped: polyglot is needed")
        return 77
    games = os.path.join(os.path.dirname(os.path.abspath(__file__)), "polyglot_games.py")
    env = dict(os.environ, **{RELAY: polyglot})
    run = subprocess.run([sys.executable, games, "--polyglot", os.path.abspath(__file__),
                          "--games", "1", "--seed", "1"] + sys.argv[1:],
                         capture_output=True, text=True, env=env, timeout=600)
    print(run.stdout.rstrip())
    if run.returncode == 77:
        return 77
    if run.returncode == 1 and "FAULT" in run.stdout and PLANTED in run.stdout:
        print("the planted result line was caught")
        return 0
    print(f"the planted result line went unnoticed (status {run.returncode})")
    return 1


if __name__ == "__main__":
    sys.exit(relay() if os.environ.get(RELAY) else check())
