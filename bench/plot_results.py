#!/usr/bin/python3
"""Charts of the CSV files the comparison scripts left in bench/results: nodes per second and
time to depth per engine, perft leaves per second, start-up and memory, 32- against 64-bit.
A chart is skipped when its CSV is not there.

Needs Debian's matplotlib (apt-get install -y python3-matplotlib), hence Debian's python3.
"""

import csv
import os
import sys

try:
    import matplotlib
    matplotlib.use("Agg")
    import matplotlib.pyplot as plt
except ImportError:
    sys.exit(f"matplotlib is missing for {sys.executable}: apt-get install -y python3-matplotlib "
             "and run this with /usr/bin/python3")

RESULTS = os.path.join(os.path.dirname(os.path.abspath(__file__)), "results")
TESSOVAR_COLOUR = "#c0392b"
PEER_COLOUR = "#7f8c8d"


def read(name):
    path = os.path.join(RESULTS, name)
    if not os.path.exists(path):
        print(f"skipped {name}: not there")
        return None
    with open(path, newline="") as f:
        return list(csv.DictReader(f))


def colours(labels):
    return [TESSOVAR_COLOUR if label.startswith("tessovar") else PEER_COLOUR for label in labels]


def save(fig, ax, filename):
    ax.grid(axis="y", alpha=0.3)
    fig.tight_layout()
    path = os.path.join(RESULTS, filename)
    fig.savefig(path, dpi=110)
    plt.close(fig)
    print(f"wrote {os.path.relpath(path)}")


def bar_chart(filename, labels, values, title, ylabel, log=False, fmt="{:,.0f}", colour=None):
    fig, ax = plt.subplots(figsize=(max(6, 1.1 * len(labels)), 4.2))
    bars = ax.bar(range(len(labels)), values, color=colour or colours(labels))
    ax.set_xticks(range(len(labels)), labels, rotation=20, ha="right")
    ax.set_title(title)
    ax.set_ylabel(ylabel)
    if log:
        ax.set_yscale("log")
    for bar, value in zip(bars, values):
        ax.annotate(fmt.format(value), (bar.get_x() + bar.get_width() / 2, bar.get_height()),
                    ha="center", va="bottom", fontsize=8)
    save(fig, ax, filename)


def grouped_chart(filename, groups, series, title, ylabel, log=False):
    """series: (label, values per group) pairs, drawn side by side within each group."""
    fig, ax = plt.subplots(figsize=(max(7, 1.2 * len(groups)), 4.4))
    width = 0.8 / len(series)
    for i, (label, values) in enumerate(series):
        ax.bar([x + i * width for x in range(len(groups))], values, width, label=label)
    ax.set_xticks([x + width * (len(series) - 1) / 2 for x in range(len(groups))], groups,
                  rotation=20, ha="right")
    if log:
        ax.set_yscale("log")
    ax.set_ylabel(ylabel)
    ax.set_title(title)
    ax.legend()
    save(fig, ax, filename)


def number(text):
    return float(text) if text not in ("", None) else 0.0


def search_charts():
    rows = read("search.csv")
    if not rows:
        return
    common = [r for r in rows if r["common_depth"] == "True"]
    # An engine's own depth is its deepest row; with equal depths the common row serves.
    family = {}
    for r in rows:
        if r["engine"] not in family or int(r["depth"]) > int(family[r["engine"]]["depth"]):
            family[r["engine"]] = r
    family = list(family.values())
    grouped_chart("search_nps.png", [f"{r['engine']} d{r['depth']}" for r in family],
                  [("wall time", [number(r["nps"]) for r in family]),
                   ("processor time", [number(r["cpu_nps"]) for r in family])],
                  "Nodes per second, 30 bench positions, each engine at its own depth",
                  "nodes / s")
    if common:
        depth = common[0]["depth"]
        grouped_chart("time_to_depth.png", [r["engine"] for r in common],
                      [("wall", [number(r["time_s"]) for r in common]),
                       ("processor", [number(r["cpu_s"]) for r in common])],
                      f"Time to depth {depth}, sum over the 30 bench positions", "seconds",
                      log=True)
        bar_chart("nps_common_depth.png", [r["engine"] for r in common],
                  [number(r["nps"]) for r in common],
                  f"Nodes per second at depth {depth} (wall time)", "nodes / s")


def perft_chart():
    rows = read("perft.csv")
    if not rows:
        return
    positions = list(dict.fromkeys(r["position"] for r in rows))
    engines = list(dict.fromkeys(r["engine"] for r in rows))
    series = []
    for position in positions:
        depth = next(r["depth"] for r in rows if r["position"] == position)
        series.append((f"{position} depth {depth}",
                       [next(number(r["leaves_per_s"]) for r in rows
                             if r["engine"] == e and r["position"] == position)
                        for e in engines]))
    grouped_chart("perft.png", engines, series, "Perft speed (wall time)", "leaves / s",
                  log=True)


def startup_charts():
    rows = read("startup.csv")
    if not rows:
        return
    labels = [r["engine"] for r in rows]
    bar_chart("startup.png", labels, [float(r["readyok_ms"]) for r in rows],
              "Start-up: spawn to readyok, Hash 128 MB", "milliseconds", fmt="{:.1f}")
    bar_chart("memory.png", labels, [float(r["rss_search_mb"]) for r in rows],
              "Peak resident memory after a 1 s search, Hash 128 MB", "MB", fmt="{:.0f}")


def builds_chart():
    rows = read("builds.csv")
    if not rows:
        return
    labels = [f"{r['test']}\n{r['build']}" for r in rows]
    values = [float(r["per_s"]) for r in rows]
    bar_chart("builds.png", labels, values, "32-bit against 64-bit build",
              "nodes or leaves / s", log=True,
              colour=[TESSOVAR_COLOUR if r["build"] == "64-bit" else PEER_COLOUR for r in rows])


if __name__ == "__main__":
    search_charts()
    perft_chart()
    startup_charts()
    builds_chart()
