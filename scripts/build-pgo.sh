#!/usr/bin/env bash
# Builds tessovar and tessovar-tool with link-time and profile-guided optimisation in
# build/pgo (or the directory given): a first build that records a profile, a training run
# (benchmark searches and perft counts), then the build that uses the profile. The result
# searches exactly like the default build (same node counts); it is only meant to be faster.
# The default build stays portable and needs none of this.
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
dir=${1:-$root/build/pgo}
jobs=${JOBS:-$(nproc 2>/dev/null || echo 2)}
profile="$dir/profile"

rm -rf "$profile"
cmake -S "$root" -B "$dir" -DCMAKE_BUILD_TYPE=Release -DTESSOVAR_LTO=ON -DTESSOVAR_PGO=generate \
    -DTESSOVAR_PGO_DIR="$profile" -DTESSOVAR_TESTS=OFF -DTESSOVAR_BUILD_32=OFF >/dev/null
cmake --build "$dir" -j "$jobs" --target tessovar tessovar-tool
"$dir/tessovar-tool" bench 8 >/dev/null
"$dir/tessovar-tool" perft "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1" 4 \
    >/dev/null 2>&1
printf 'position startpos\nperft 4\nquit\n' | "$dir/tessovar" >/dev/null
cmake -S "$root" -B "$dir" -DTESSOVAR_PGO=use >/dev/null
cmake --build "$dir" -j "$jobs" --target tessovar tessovar-tool
echo "built $dir/tessovar and $dir/tessovar-tool"
