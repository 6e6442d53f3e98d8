#!/usr/bin/env bash
# Move-generation speed of tessovar-tool perft next to Stockfish's "go perft", by hand, not in
# CI. Every run is a whole process timed by the wall clock, start-up included; the programs
# take turns so that a change in machine load hits both alike.
#
#   bench/perft.sh [runs]        (default 5)
#
# TESSOVAR_TOOL (default build/tessovar-tool) and STOCKFISH (default /usr/games/stockfish)
# choose the programs. The table goes to standard output and bench/results/perft.csv.
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
tool=${TESSOVAR_TOOL:-$root/build/tessovar-tool}
stockfish=${STOCKFISH:-/usr/games/stockfish}
runs=${1:-5}
csv=$root/bench/results/perft.csv

for program in "$tool" "$stockfish"; do
    [[ -x $program ]] || { echo "not found: $program" >&2; exit 1; }
done

start_fen="rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1"
kiwipete_fen="r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1"

# name|fen|depth|published leaf count
positions=(
    "startpos|$start_fen|6|119060324"
    "kiwipete|$kiwipete_fen|5|193690690"
)

now() { date +%s.%N; }

# Each prints the leaf count the program reported.
run_tessovar() {
    local fen=$1 depth=$2
    "$tool" perft "$fen" "$depth" 2>/dev/null | tail -n 1
}

run_stockfish() {
    local fen=$1 depth=$2
    printf 'position fen %s\ngo perft %s\nquit\n' "$fen" "$depth" | "$stockfish" |
        sed -n 's/^Nodes searched: //p'
}

declare -A seconds
for ((run = 1; run <= runs; ++run)); do
    for entry in "${positions[@]}"; do
        IFS='|' read -r name fen depth expected <<<"$entry"
        for program in tessovar stockfish; do
            t0=$(now)
            leaves=$("run_$program" "$fen" "$depth")
            t1=$(now)
            if [[ $leaves != "$expected" ]]; then
                echo "$program $name depth $depth: $leaves leaves, expected $expected" >&2
                exit 1
            fi
            seconds[$program,$name,$run]=$(echo "$t1 - $t0" | bc -l)
            printf 'run %d  %-9s %-9s %8.3f s\n' "$run" "$program" "$name" \
                "${seconds[$program,$name,$run]}" >&2
        done
    done
done

median() { printf '%s\n' "$@" | sort -g | awk '{v[NR] = $1} END {
    if (NR % 2) print v[(NR + 1) / 2]; else print (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }

mkdir -p "$(dirname "$csv")"
header="position,depth,leaves,program"
for ((run = 1; run <= runs; ++run)); do header+=",run${run}_s"; done
header+=",median_s,median_leaves_per_s,ratio_to_stockfish"
echo "$header" >"$csv"

printf '\n%-9s %5s %11s %-9s %10s %14s %9s\n' position depth leaves program "median s" \
    "leaves/s" "tsv/sf"
for entry in "${positions[@]}"; do
    IFS='|' read -r name fen depth expected <<<"$entry"
    declare -A rate=()
    for program in stockfish tessovar; do
        times=()
        for ((run = 1; run <= runs; ++run)); do times+=("${seconds[$program,$name,$run]}"); done
        med=$(median "${times[@]}")
        rate[$program]=$(echo "$expected / $med" | bc -l)
    done
    for program in tessovar stockfish; do
        times=()
        for ((run = 1; run <= runs; ++run)); do times+=("${seconds[$program,$name,$run]}"); done
        med=$(median "${times[@]}")
        # The ratio compares leaves per second: below 1, tessovar is the slower.
        ratio=$(echo "${rate[$program]} / ${rate[stockfish]}" | bc -l)
        printf '%-9s %5d %11d %-9s %10.3f %14.0f %9.3f\n' "$name" "$depth" "$expected" \
            "$program" "$med" "${rate[$program]}" "$ratio"
        line="$name,$depth,$expected,$program"
        for t in "${times[@]}"; do line+=$(printf ',%.3f' "$t"); done
        line+=$(printf ',%.3f,%.0f,%.3f' "$med" "${rate[$program]}" "$ratio")
        echo "$line" >>"$csv"
    done
done
echo "written: $csv"
