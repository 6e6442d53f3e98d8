#!/usr/bin/env python3
"""The engine as an xboard interface sees it through polyglot.

Plays complete games between polyglot (driving the engine over UCI, speaking xboard to this
script) and a peer engine that the script drives over UCI: Stockfish at a low skill level,
or GNU Chess (whose xboard mode holds its output back when it writes to a pipe). Every move of
ours is checked against the legal moves of the position, taken from Stockfish ("go perft 1")
and compared with the developer tool's own list; the clock is kept, and a missing move, an
ended process or a flag fall is a fault. A game ends only on a real result: the referee's
verdict on the position, a resignation, or a result line of polyglot's that the position bears
out. Every result line polyglot prints is read (after each game a ping flushes them), and one
the game does not bear out, a game that ends before its first move or one implausibly short
for its result is a fault. With --epd it then runs polyglot's epd-test on the positions of the
file (ones that take a real search: tests/clients/choose_tactics.py chose them) and requires
that many of them solved.

Standard library only. Exit status: 0 when every game and the test passed, 1 on a fault,
77 when polyglot or Stockfish is not installed (CTest reports the test as skipped).
"""

import argparse
import os
import queue
import random
import re
import shutil
import subprocess
import sys
import tempfile
import threading
import time

SKIPPED = 77
# Fewer plies than this after the opening are implausible for a game of these players, unless
# the referee sees the mate or stalemate on the board.
MIN_PLIES = 10
RESULT = re.compile(r"^(1-0|0-1|1/2-1/2) \{")


class Fault(Exception):
    """Something the engine must not do: an illegal move, a crash, a hang, a time loss."""


class PeerFailure(Exception):
    """The peer, not our engine, broke down: GNU Chess aborts now and then in the middle of a
    game. The game is abandoned and another played; a second breakdown is a fault."""


class Process:
    """A child process spoken to line by line, with a timeout on every read."""

    def __init__(self, argv, name, cwd=None, env=None):
        self.name = name
        self.proc = subprocess.Popen(
            argv, stdin=subprocess.PIPE, stdout=subprocess.PIPE, stderr=subprocess.STDOUT,
            text=True, bufsize=1, cwd=cwd, env=env)
        self.lines = queue.Queue()
        self.transcript = []
        # A sanitizer build of the engine reports on standard error, which polyglot passes on.
        self.sanitizer_reports = []
        self.reader = threading.Thread(target=self._read, daemon=True)
        self.reader.start()

    def _read(self):
        for line in self.proc.stdout:
            line = line.rstrip("\r\n")
            if "Sanitizer" in line or "runtime error:" in line:
                self.sanitizer_reports.append(line)
            self.lines.put(line)
        self.lines.put(None)

    def send(self, line):
        self.transcript.append("> " + line)
        try:
            self.proc.stdin.write(line + "\n")
            self.proc.stdin.flush()
        except (BrokenPipeError, OSError):
            raise Fault(f"{self.name} has gone (writing {line!r})")

    def read(self, timeout):
        """The next line, or None when nothing came in time; Fault when the process ended."""
        try:
            line = self.lines.get(timeout=max(timeout, 0.001))
        except queue.Empty:
            return None
        if line is None:
            raise Fault(f"{self.name} ended (status {self.proc.wait()})")
        self.transcript.append("< " + line)
        return line

    def read_until(self, predicate, timeout, what):
        deadline = time.monotonic() + timeout
        while True:
            line = self.read(deadline - time.monotonic())
            if line is None:
                raise Fault(f"{self.name}: no {what} within {timeout:.1f} s")
            if predicate(line):
                return line

    def close(self, timeout=5.0):
        """Ends the process: quit, then end of input, then a kill. Its exit status."""
        try:
            self.send("quit")
            self.proc.stdin.close()
        except (Fault, OSError):
            pass
        try:
            status = self.proc.wait(timeout=timeout)
        except subprocess.TimeoutExpired:
            self.proc.kill()
            self.proc.wait()
            status = None
        self.reader.join(timeout=2)
        return status

    def tail(self, n=12):
        return "\n".join(self.transcript[-n:])


class Referee:
    """Stockfish as the keeper of the rules: the position, check and the legal moves."""

    def __init__(self, path):
        self.engine = Process([path], "stockfish (referee)")
        self.engine.send("uci")
        self.engine.read_until(lambda l: l == "uciok", 10, "uciok")

    def position(self, moves):
        self.engine.send("position startpos moves " + " ".join(moves) if moves
                         else "position startpos")
        self.engine.send("d")
        fen = self.engine.read_until(lambda l: l.startswith("Fen: "), 10, "Fen")[5:]
        checkers = self.engine.read_until(lambda l: l.startswith("Checkers:"), 10, "Checkers")
        self.engine.send("go perft 1")
        legal = set()
        while True:
            line = self.engine.read_until(lambda l: True, 10, "perft lines")
            if line.startswith("Nodes searched"):
                break
            m = re.match(r"^([a-h][1-8][a-h][1-8][qrbn]?): 1$", line)
            if m:
                legal.add(m.group(1))
        return fen, checkers.split(":", 1)[1].strip() != "", legal

    def close(self):
        self.engine.close()


def tool_legal_moves(tool, fen):
    out = subprocess.run([tool, "perft", fen, "1", "divide"], capture_output=True, text=True,
                         timeout=30)
    return {line.split()[0] for line in out.stdout.splitlines()[:-1] if line.strip()}


def game_over(fen, in_check, legal, history):
    """Why the game has ended in this position, or None."""
    if not legal:
        return ("checkmate" if in_check else "stalemate")
    fields = fen.split()
    if int(fields[4]) >= 100:
        return "fifty-move rule"
    if history.count(" ".join(fields[:4])) >= 3:
        return "threefold repetition"
    pieces = sorted(c for c in fields[0] if c.isalpha() and c not in "kK")
    if not pieces or (len(pieces) == 1 and pieces[0] in "nNbB"):
        return "insufficient material"
    return None


class Clock:
    """MOVES moves in SECONDS, repeating, as xboard's "level MOVES MINUTES 0" sets. The periods
    count the game's move numbers, openings included, as xboard and polyglot count them."""

    def __init__(self, moves, seconds):
        self.moves, self.seconds = moves, seconds
        self.left = float(seconds)

    def spend(self, seconds, move_number):
        """Charges a move made at that full-move number; the time that was left after it."""
        self.left -= seconds
        after = self.left
        if move_number % self.moves == 0:
            self.left += self.seconds
        return after

    def centiseconds(self):
        return max(int(self.left * 100), 1)


class XboardPlayer:
    """An xboard engine: polyglot with our engine behind it, or GNU Chess."""

    def __init__(self, argv, name, level, ponder, cwd=None, env=None):
        self.name = name
        self.process = Process(argv, name, cwd=cwd, env=env)
        self.process.send("xboard")
        self.process.send("protover 2")
        self.process.read_until(lambda l: "done=1" in l, 20, "feature done=1")
        self.level, self.ponder = level, ponder
        self.playing = False
        self.pings = 0

    def sync(self, timeout=30):
        """Waits until polyglot has answered everything sent; the result lines it printed."""
        self.pings += 1
        self.process.send(f"ping {self.pings}")
        results = []
        while True:
            line = self.process.read_until(lambda l: True, timeout, f"pong {self.pings}")
            if line == f"pong {self.pings}":
                return results
            if RESULT.match(line):
                results.append(line)

    def new_game(self, opening):
        self.process.send("new")
        self.process.send("force")
        for m in opening:
            self.process.send("usermove " + m)
        moves, seconds = self.level
        self.process.send(f"level {moves} {seconds // 60}:{seconds % 60:02d} 0")
        self.process.send("post")
        self.process.send("hard" if self.ponder else "easy")
        self.playing = False
        stale = self.sync()
        if stale:
            raise Fault(f"polyglot printed {stale[0]!r} before the game began")

    def _await_move(self, timeout):
        """The move; "resign"; or "result ..." when polyglot ends the game itself."""
        line = self.process.read_until(
            lambda l: l.startswith("move ") or l.startswith("Illegal move")
            or l.startswith("resign") or RESULT.match(l) is not None,
            timeout, "move")
        if line.startswith("Illegal move"):
            raise Fault(f"{self.name} rejects a move the referee calls legal: {line}")
        if line.startswith("resign"):
            return "resign"
        if not line.startswith("move "):
            if "illegal" in line:
                raise Fault(f"illegal move, polyglot says: {line}")
            return "result " + line
        return line.split()[1].lower()

    def play(self, last_move, own, other, timeout):
        """Tells the opponent's last move (None at the start) and returns the reply."""
        self.process.send(f"time {own.centiseconds()}")
        self.process.send(f"otim {other.centiseconds()}")
        if last_move is not None and self.playing:
            self.process.send("usermove " + last_move)
        else:
            if last_move is not None:
                self.process.send("usermove " + last_move)
            self.process.send("go")
            self.playing = True
        return self._await_move(timeout)

    def end_game(self, result):
        """Tells the result; the result lines polyglot printed since our engine's last move."""
        printed = self.sync()
        self.process.send(f"result {result}")
        self.process.send("force")
        self.sync()
        return printed

    def close(self):
        return self.process.close()


class UciPlayer:
    """A peer engine driven over UCI by this script, a fixed time per move."""

    def __init__(self, argv, name, options, movetime_ms):
        self.name = name
        self.process = Process(argv, name)
        self.process.send("uci")
        self.process.read_until(lambda l: l == "uciok", 10, "uciok")
        for option, value in options:
            self.process.send(f"setoption name {option} value {value}")
        self.movetime = movetime_ms

    def new_game(self, opening):
        self.process.send("ucinewgame")
        self.process.send("isready")
        self.process.read_until(lambda l: l == "readyok", 10, "readyok")

    def play_position(self, moves, timeout):
        self.process.send("position startpos moves " + " ".join(moves) if moves
                          else "position startpos")
        self.process.send(f"go movetime {self.movetime}")
        try:
            line = self.process.read_until(lambda l: l.startswith("bestmove "), timeout,
                                           "bestmove")
        except Fault as fault:
            raise PeerFailure(str(fault)) from None
        return line.split()[1]

    def end_game(self, result):
        return []

    def close(self):
        return self.process.close()


def claim_holds(result, reason, fen, history):
    """Whether a result polyglot gives before our engine moves is borne out by the position
    (polyglot counts repetitions and the fifty moves itself, a little ahead of the referee)."""
    if result != "1/2-1/2":
        return False
    fields = fen.split()
    if "repetition" in reason.lower():
        return history.count(" ".join(fields[:4])) >= 2
    if "50" in reason or "fifty" in reason.lower():
        return int(fields[4]) >= 99
    if "material" in reason.lower():
        return sum(c.isalpha() and c not in "kK" for c in fields[0]) <= 2
    return False


def check_length(number, reason, made):
    """A game that ends before its first move, or too soon for how it ended, is a fault."""
    if made == 0:
        raise Fault(f"game {number} ended before its first move ({reason})")
    if made < MIN_PLIES and reason not in ("checkmate", "stalemate"):
        raise Fault(f"game {number} ended after {made} plies ({reason}): implausibly short")


def play_game(number, ours, peer, our_white, referee, tool, rng, level, max_plies):
    """One game; returns (result, reason, plies). Raises Fault on a fault of ours."""
    moves = []
    history = []
    fen, in_check, legal = referee.position(moves)
    history.append(" ".join(fen.split()[:4]))
    # A few random plies first, so that the games differ.
    for _ in range(rng.choice([2, 3, 4])):
        m = rng.choice(sorted(legal))
        moves.append(m)
        fen, in_check, legal = referee.position(moves)
        history.append(" ".join(fen.split()[:4]))
    opening = list(moves)
    ours.new_game(opening)
    peer.new_game(opening)
    clocks = {True: Clock(*level), False: Clock(*level)}  # by "is ours"
    last = None
    reason = None
    while reason is None and len(moves) < max_plies:
        white_to_move = fen.split()[1] == "w"
        move_number = int(fen.split()[5])
        our_turn = white_to_move == our_white
        clock = clocks[our_turn]
        start = time.monotonic()
        if our_turn:
            limit = clock.left + 10.0
            move = ours.play(last, clocks[True], clocks[False], limit)
            spent = time.monotonic() - start
            if move == "resign":
                reason = f"{ours.name} resigns"
                check_length(number, reason, len(moves) - len(opening))
                return ("0-1" if our_white else "1-0"), reason, len(moves)
            if move.startswith("result "):
                # Polyglot may end the game by a rule of its own before our engine moves.
                result, _, claim = move[7:].partition(" ")
                claim = claim.strip("{}")
                if not claim_holds(result, claim, fen, history):
                    raise Fault(f"game {number}: polyglot ends the game with {move[7:]!r} "
                                f"in {fen}, which is not over")
                check_length(number, "polyglot: " + claim, len(moves) - len(opening))
                return result, "polyglot: " + claim, len(moves)
            if move not in legal:
                raise Fault(f"game {number}: illegal move {move} in {fen} "
                            f"(legal: {' '.join(sorted(legal))})")
            # Polyglot and the pipes take their share of the clock: half a second of grace.
            left = clock.spend(spent, move_number)
            if left < -0.5:
                raise Fault(f"game {number}: lost on time at {fen} ({-left:.2f} s over)")
        else:
            move = peer.play_position(moves, 30)
            clock.spend(time.monotonic() - start, move_number)
            if move == "resign":
                check_length(number, f"{peer.name} resigns", len(moves) - len(opening))
                return ("1-0" if our_white else "0-1"), f"{peer.name} resigns", len(moves)
            if move not in legal:
                raise RuntimeError(f"the peer played {move}, not legal in {fen}")
        moves.append(move)
        last = move
        fen, in_check, legal = referee.position(moves)
        history.append(" ".join(fen.split()[:4]))
        ours_legal = tool_legal_moves(tool, fen)
        if ours_legal != legal:
            raise Fault(f"game {number}: the engine's move generation differs in {fen}: "
                        f"missing {sorted(legal - ours_legal)}, extra {sorted(ours_legal - legal)}")
        reason = game_over(fen, in_check, legal, history)
    if reason is None:
        reason = f"stopped after {max_plies} plies"
        result = "1/2-1/2"
    elif reason == "checkmate":
        result = "0-1" if fen.split()[1] == "w" else "1-0"
    else:
        result = "1/2-1/2"
    printed = ours.end_game(f"{result} {{{reason}}}")
    peer.end_game(f"{result} {{{reason}}}")
    # When our engine's move ended the game polyglot says so; any other result line of its
    # (one after a move the game went on from, or a different result) is a fault.
    ours_last = (fen.split()[1] == "w") != our_white
    for line in printed:
        if not ours_last or not line.startswith(result + " "):
            last = "our engine's" if ours_last else "the peer's"
            raise Fault(f"game {number}: polyglot printed {line!r}, the referee says {result} "
                        f"({reason}) after {last} last move")
    check_length(number, reason, len(moves) - len(opening))
    return result, reason, len(moves)


def run_epd_test(polyglot, engine, epd, minimum, work, env):
    argv = [polyglot, "-noini", "-ec", engine, "epd-test", "-epd", epd, "-max-time", "5",
            "-min-depth", "6", "-min-time", "0.2", "-depth-delta", "2"]
    out = subprocess.run(argv, capture_output=True, text=True, cwd=work, env=env, timeout=600)
    print(out.stdout.rstrip())
    reports = [l for l in (out.stdout + out.stderr).splitlines()
               if "Sanitizer" in l or "runtime error:" in l]
    if reports:
        raise Fault("sanitizer report from the engine: " + "\n".join(reports[:5]))
    if out.returncode != 0:
        raise Fault(f"polyglot epd-test ended with status {out.returncode}: {out.stderr}")
    m = re.search(r"score=(\d+)/(\d+)", out.stdout)
    if not m:
        raise Fault("polyglot epd-test printed no score")
    solved, total = int(m.group(1)), int(m.group(2))
    needed = total if minimum is None else minimum
    if solved < needed:
        raise Fault(f"epd-test solved {solved} of {total} positions, {needed} needed")
    return solved, total


def find(explicit, name):
    if explicit:
        return explicit if os.access(explicit, os.X_OK) else None
    return shutil.which(name) or (f"/usr/games/{name}" if os.access(f"/usr/games/{name}",
                                                                  os.X_OK) else None)


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--engine", required=True, help="the engine program")
    parser.add_argument("--tool", required=True, help="tessovar-tool, for its move lists")
    parser.add_argument("--polyglot")
    parser.add_argument("--stockfish")
    parser.add_argument("--gnuchess", help="GNU Chess; without it every peer is Stockfish")
    parser.add_argument("--games", type=int, default=4)
    parser.add_argument("--level", default="40/8",
                        help="our clock: MOVES/SECONDS, repeating (default 40/8)")
    parser.add_argument("--max-plies", type=int, default=300)
    parser.add_argument("--epd", help="EPD file with bm opcodes for polyglot's epd-test")
    parser.add_argument("--epd-minimum", type=int, help="positions to solve (default all)")
    parser.add_argument("--seed", type=int)
    parser.add_argument("--polyglot-log", help="let polyglot log every line to this file")
    args = parser.parse_args()

    polyglot = find(args.polyglot, "polyglot")
    stockfish = find(args.stockfish, "stockfish")
    gnuchess = find(args.gnuchess, "gnuchess")
    if not polyglot or not stockfish:
        print("skipped: polyglot and stockfish are needed "
              "(Debian: apt-get install polyglot stockfish)")
        return SKIPPED
    seed = args.seed if args.seed is not None else random.randrange(1 << 30)
    rng = random.Random(seed)
    level = tuple(int(x) for x in args.level.split("/"))
    print(f"engine {args.engine}, seed {seed}, our clock {level[0]} moves in {level[1]} s")

    work = tempfile.mkdtemp(prefix="polyglot-games-")
    # polyglot keeps settings under $HOME; a scratch home keeps the user's out of the test.
    env = dict(os.environ, HOME=work)
    status = 0
    referee = ours = None
    peers = {}
    try:
        referee = Referee(stockfish)
        logging = ["-log", "true", "-lf", os.path.abspath(args.polyglot_log)] \
            if args.polyglot_log else []
        ours = XboardPlayer([polyglot, "-noini", "-ec", os.path.abspath(args.engine),
                             "-pg", "Book=false"] + logging, "tessovar (polyglot)", level,
                            False, cwd=work, env=env)
        played = abandoned = number = 0
        while played < args.games:
            number += 1
            our_white = number % 2 == 1
            ponder = number % 4 in (2, 3)
            use_gnuchess = gnuchess and number % 4 in (3, 0)
            if use_gnuchess:
                key = "gnuchess"
                if key not in peers:
                    peers[key] = UciPlayer([gnuchess, "--uci"], "gnuchess", [], 40)
            else:
                key = "stockfish"
                if key not in peers:
                    peers[key] = UciPlayer([stockfish], "stockfish (skill 3)",
                                           [("Threads", 1), ("Skill Level", 3)], 40)
            peer = peers[key]
            ours.ponder = ponder
            begun = time.monotonic()
            try:
                result, reason, plies = play_game(number, ours, peer, our_white, referee,
                                                  args.tool, rng, level, args.max_plies)
            except PeerFailure as failure:
                print(f"game {number}: abandoned: {failure}; its last lines:\n"
                      + peer.process.tail(6))
                abandoned += 1
                if abandoned > 1:
                    raise Fault(f"a peer broke down in {abandoned} games") from None
                ours.end_game("* {the peer broke down}")
                peer.close()
                del peers[key]
                continue
            played += 1
            print(f"game {number}: tessovar {'white' if our_white else 'black'} vs {peer.name}"
                  f"{', pondering' if ponder else ''}: {result} ({reason}), {plies} plies,"
                  f" {time.monotonic() - begun:.1f} s")
        exit_status = ours.close()
        reports = ours.process.sanitizer_reports
        ours = None
        if exit_status != 0:
            raise Fault(f"polyglot ended with status {exit_status} after quit")
        if reports:
            raise Fault("sanitizer report from the engine: " + "\n".join(reports[:5]))
        if args.epd:
            solved, total = run_epd_test(polyglot, os.path.abspath(args.engine),
                                         os.path.abspath(args.epd), args.epd_minimum, work, env)
            print(f"epd-test: {solved} of {total} solved")
    except Fault as fault:
        print(f"FAULT: {fault}")
        if ours is not None:
            print("last lines with polyglot:\n" + ours.process.tail())
        status = 1
    finally:
        if ours is not None:
            ours.close()
        for peer in peers.values():
            peer.close()
        if referee is not None:
            referee.close()
        shutil.rmtree(work, ignore_errors=True)
    print("passed" if status == 0 else "failed")
    return status


if __name__ == "__main__":
    sys.exit(main())
