"""Shared pieces of the comparison scripts: the engines, a UCI driver, core pinning, medians
and the table/CSV output.

Python 3 standard library only; the plot script alone needs matplotlib.
"""

import csv
import datetime
import os
import platform
import queue
import re
import resource
import statistics
import subprocess
import sys
import threading
import time

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
RESULTS = os.path.join(ROOT, "bench", "results")
BUILD = os.path.join(ROOT, "build")

START_FEN = "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1"
KIWIPETE_FEN = "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1"

# Debian's engines. "family_depth" is a fixed depth at which the 30 benchmark positions take
# seconds: a nominal depth means very different trees in different engines, so the nps
# comparison uses each family's own depth and the time-to-depth comparison a common one.
PEERS = [
    {"name": "stockfish", "cmd": ["/usr/games/stockfish"], "family_depth": 16},
    {"name": "ethereal", "cmd": ["/usr/games/ethereal-chess"], "family_depth": 14},
    {"name": "glaurung", "cmd": ["/usr/games/glaurung"], "family_depth": 11},
    {"name": "toga2", "cmd": ["/usr/games/toga2"], "family_depth": 10},
    # GNU Chess would otherwise answer from its opening book, without searching.
    {"name": "gnuchess", "cmd": ["/usr/games/gnuchess", "--uci"], "family_depth": 9,
     "options": {"OwnBook": "false"}},
]


def benchmark_positions():
    """The positions of the tool's bench, read from the engine source so that the peers get
    exactly the same ones."""
    path = os.path.join(ROOT, "src", "uci", "benchmark.cpp")
    with open(path) as f:
        text = f.read()
    body = text[text.index("benchmarkPositions()"):]
    body = body[:body.index("};")]
    fens = re.findall(r'"([^"]+)"', body)
    if len(fens) < 10 or any(len(f.split()) != 6 for f in fens):
        sys.exit(f"could not read the benchmark positions from {path}")
    return fens


def tessovar_engine(build=BUILD, suffix=""):
    return {"name": "tessovar" + suffix, "cmd": [os.path.join(build, "tessovar" + suffix)],
            "family_depth": 9}


def tessovar_modern_engine(build=BUILD, suffix=""):
    """The same program with its modern search chosen: a row of its own beside the peers."""
    return {"name": "tessovar-modern" + suffix, "cmd": [os.path.join(build, "tessovar" + suffix)],
            "family_depth": 12, "options": {"Search": "Modern"}}


def tool_path(build=BUILD, suffix=""):
    return os.path.join(build, "tessovar-tool" + suffix)


REFEREE_LOG_LINE = re.compile(r"^([\d.]+) (\S+) ([<>]) (.*)$")


def referee_log(path, name):
    """(seconds, game slot, ">" or "<", text) of every line the referee's log shows between
    itself and the engine called name, in every game slot ("name#slot")."""
    with open(path, errors="replace") as f:
        for raw in f:
            m = REFEREE_LOG_LINE.match(raw.rstrip("\n"))
            if m and m.group(2).split("#")[0] == name:
                yield float(m.group(1)), m.group(2), m.group(3), m.group(4)


def require_files(paths):
    missing = [p for p in paths if not os.path.exists(p)]
    if missing:
        sys.exit("missing: " + ", ".join(missing) +
                 "\nbuild first: cmake -S . -B build && cmake --build build -j8"
                 "\npeers: apt-get install -y stockfish ethereal-chess glaurung toga2 gnuchess")


def select_engines(engines, wanted):
    if not wanted:
        return engines
    names = set(wanted.split(","))
    chosen = [e for e in engines if e["name"] in names]
    unknown = names - {e["name"] for e in chosen}
    if unknown:
        sys.exit("unknown engine(s): " + ", ".join(sorted(unknown)))
    return chosen


# --- cores -------------------------------------------------------------------------------

def _cpu_times():
    times = {}
    with open("/proc/stat") as f:
        for line in f:
            fields = line.split()
            if fields[0].startswith("cpu") and fields[0][3:].isdigit():
                values = [int(v) for v in fields[1:]]
                times[int(fields[0][3:])] = (sum(values), values[3] + values[4])
    return times


def busy_percent_per_core(seconds=1.0):
    before = _cpu_times()
    time.sleep(seconds)
    after = _cpu_times()
    busy = {}
    for core, (total, idle) in after.items():
        dt = total - before[core][0]
        busy[core] = 100.0 * (1.0 - (idle - before[core][1]) / dt) if dt else 0.0
    return busy


def idlest_core(exclude=()):
    """The machine is shared: pick the core that was least busy over the last second, among
    those this process may run on."""
    allowed = os.sched_getaffinity(0)
    busy = busy_percent_per_core()
    candidates = [c for c in sorted(busy) if c in allowed and c not in exclude]
    # Core 0 takes most interrupts; prefer others when they are as idle.
    return min(candidates, key=lambda c: (round(busy[c] / 5), c == 0, c))


def pinned(cmd, core):
    return ["taskset", "-c", str(core)] + list(cmd)


def run_child(cmd):
    """Runs a command to its end: its output, wall time and processor time."""
    before = resource.getrusage(resource.RUSAGE_CHILDREN)
    start = time.perf_counter()
    done = subprocess.run(cmd, capture_output=True, text=True, check=True)
    wall = time.perf_counter() - start
    after = resource.getrusage(resource.RUSAGE_CHILDREN)
    cpu = (after.ru_utime - before.ru_utime) + (after.ru_stime - before.ru_stime)
    return done.stdout, done.stderr, wall, cpu


# --- UCI ---------------------------------------------------------------------------------

class EngineError(RuntimeError):
    pass


class UciEngine:
    """A UCI engine behind pipes. A reader thread timestamps each line as it arrives, so that
    wall times do not depend on when the caller gets round to reading."""

    def __init__(self, cmd, core=None):
        self.cmd = pinned(cmd, core) if core is not None else list(cmd)
        self.spawned = time.perf_counter()
        self.proc = subprocess.Popen(self.cmd, stdin=subprocess.PIPE, stdout=subprocess.PIPE,
                                     stderr=subprocess.DEVNULL, text=True, bufsize=1)
        self.lines = queue.Queue()
        self.reader = threading.Thread(target=self._read, daemon=True)
        self.reader.start()
        self.options = {}

    def _read(self):
        for line in self.proc.stdout:
            self.lines.put((time.perf_counter(), line.rstrip("\n")))
        self.lines.put((time.perf_counter(), None))

    def send(self, text):
        self.proc.stdin.write(text + "\n")
        self.proc.stdin.flush()
        return time.perf_counter()

    def wait_for(self, predicate, timeout=600.0):
        """Lines up to and including the first one for which predicate holds, each as
        (arrival time, text)."""
        deadline = time.perf_counter() + timeout
        seen = []
        while True:
            remaining = deadline - time.perf_counter()
            if remaining <= 0:
                raise EngineError(f"{self.cmd}: timed out; last lines {seen[-3:]}")
            try:
                stamp, line = self.lines.get(timeout=remaining)
            except queue.Empty:
                continue
            if line is None:
                raise EngineError(f"{self.cmd}: exited; last lines {seen[-3:]}")
            seen.append((stamp, line))
            if predicate(line):
                return seen

    def handshake(self, options=None):
        """uci, the options whose default differs from the wanted value, isready. Returns the
        arrival times of uciok and readyok."""
        self.send("uci")
        seen = self.wait_for(lambda l: l.strip() == "uciok", timeout=60)
        for _, line in seen:
            m = re.match(r"option name (.+?) type (\w+)(?: default (\S*))?", line)
            if m:
                self.options[m.group(1)] = m.group(3)
        uciok = seen[-1][0]
        for name, value in (options or {}).items():
            if name in self.options and self.options[name] != str(value):
                self.send(f"setoption name {name} value {value}")
        self.send("isready")
        seen = self.wait_for(lambda l: l.strip() == "readyok", timeout=120)
        return uciok, seen[-1][0]

    def sync(self):
        self.send("isready")
        self.wait_for(lambda l: l.strip() == "readyok", timeout=120)

    def search_depth(self, fen, depth, timeout=600):
        """ucinewgame, the position, go depth; the last info line's nodes, the engine's own
        time and the wall time from go to bestmove."""
        self.send("ucinewgame")
        self.sync()
        self.send(f"position fen {fen}")
        start = self.send(f"go depth {depth}")
        seen = self.wait_for(lambda l: l.startswith("bestmove"), timeout=timeout)
        wall = seen[-1][0] - start
        nodes = engine_ms = reached = None
        for _, line in seen:
            fields = line.split()
            if not fields or fields[0] != "info":
                continue
            values = info_fields(fields)
            if "nodes" in values:
                nodes = values["nodes"]
                engine_ms = values.get("time", engine_ms)
            if "depth" in values and "pv" in fields:
                reached = values["depth"]
        if nodes is None:
            raise EngineError(f"{self.cmd}: no node count for {fen}")
        return {"nodes": nodes, "engine_ms": engine_ms, "wall_s": wall, "depth_reached": reached}

    def cpu_seconds(self):
        """Processor time the engine has used so far, its finished threads included. On a
        shared machine this stays honest when the core is taken away now and then, which wall
        time does not."""
        with open(f"/proc/{self.proc.pid}/stat") as f:
            fields = f.read().rsplit(")", 1)[1].split()
        return (int(fields[11]) + int(fields[12])) / os.sysconf("SC_CLK_TCK")

    def peak_rss_kb(self):
        """VmHWM of the engine process (taskset execs the engine, so it is the same pid)."""
        try:
            with open(f"/proc/{self.proc.pid}/status") as f:
                for line in f:
                    if line.startswith("VmHWM:"):
                        return int(line.split()[1])
        except OSError:
            pass
        return None

    def close(self):
        try:
            self.send("quit")
        except (BrokenPipeError, OSError):
            pass
        try:
            self.proc.wait(timeout=10)
        except subprocess.TimeoutExpired:
            self.proc.kill()
            self.proc.wait()


def info_fields(fields):
    values = {}
    for key in ("depth", "nodes", "time"):
        if key in fields:
            i = fields.index(key)
            if i + 1 < len(fields) and fields[i + 1].isdigit():
                values[key] = int(fields[i + 1])
    return values


def peer_options(engine, hash_mb):
    options = {"Threads": 1, "Hash": hash_mb}
    options.update(engine.get("options", {}))
    return options


# --- figures and output ------------------------------------------------------------------

def median(values):
    values = [v for v in values if v is not None]
    return statistics.median(values) if values else None


def ratio(a, b):
    return a / b if a is not None and b else None


def paired_ratio(runs_a, runs_b, key):
    """The median over repetitions of a / b, each taken within one repetition. The machine's
    speed drifts by tens of percent over minutes when it is shared; engines measured seconds
    apart in the same repetition see much the same machine, so their ratio drifts far less
    than a ratio of two medians would."""
    b_by_run = {r["run"]: r[key] for r in runs_b}
    return median([ratio(r[key], b_by_run[r["run"]]) for r in runs_a if r["run"] in b_by_run])


def fmt(value, digits=0):
    if value is None:
        return "-"
    if isinstance(value, str):
        return value
    if digits == 0:
        return f"{value:,.0f}"
    return f"{value:,.{digits}f}"


def print_table(headers, rows):
    widths = [max(len(str(h)), *(len(str(r[i])) for r in rows)) for i, h in enumerate(headers)]
    line = "  ".join(h.ljust(w) if i == 0 else h.rjust(w)
                     for i, (h, w) in enumerate(zip(headers, widths)))
    print(line)
    print("-" * len(line))
    for r in rows:
        print("  ".join(str(c).ljust(w) if i == 0 else str(c).rjust(w)
                        for i, (c, w) in enumerate(zip(r, widths))))


def write_csv(name, fieldnames, rows):
    os.makedirs(RESULTS, exist_ok=True)
    path = os.path.join(RESULTS, name)
    with open(path, "w", newline="") as f:
        writer = csv.DictWriter(f, fieldnames=fieldnames, extrasaction="ignore")
        writer.writeheader()
        writer.writerows(rows)
    print(f"wrote {os.path.relpath(path, ROOT)}")
    return path


def git_commit():
    try:
        return subprocess.run(["git", "-C", ROOT, "rev-parse", "--short", "HEAD"],
                              capture_output=True, text=True, check=True).stdout.strip()
    except (OSError, subprocess.CalledProcessError):
        return "unknown"


def describe_run(script, core, extra=""):
    """One line per run in results/runs.log: what was measured where, so that figures from a
    shared machine can be read with their circumstances."""
    model = platform.processor() or "?"
    try:
        with open("/proc/cpuinfo") as f:
            model = next(l.split(":", 1)[1].strip() for l in f if l.startswith("model name"))
    except (OSError, StopIteration):
        pass
    load = " ".join(f"{x:.2f}" for x in os.getloadavg())
    text = (f"{datetime.datetime.now().isoformat(timespec='seconds')} {script} commit "
            f"{git_commit()} core {core} cpu '{model}' loadavg {load} {extra}").strip()
    os.makedirs(RESULTS, exist_ok=True)
    with open(os.path.join(RESULTS, "runs.log"), "a") as f:
        f.write(text + "\n")
    print(text)


def rotate(items, k):
    """Interleaving: each repetition starts with a different engine, so that a slow patch on
    the machine does not always hit the same one."""
    k %= len(items)
    return items[k:] + items[:k]
