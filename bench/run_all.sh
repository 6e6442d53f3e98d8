#!/usr/bin/env bash
# Every comparison one after the other (about 20 minutes), then the charts. Extra arguments,
# e.g. --core 5 or --runs 3, go to each script.
set -euo pipefail
cd "$(dirname "$0")"
python3 perft_speed.py "$@"
python3 search_speed.py "$@"
python3 startup_memory.py "$@"
python3 builds_32_64.py "$@"
/usr/bin/python3 plot_results.py
