#!/usr/bin/env bash
# Builds and runs every test: the 64-bit and 32-bit engines, the sanitizer builds and the
# formatting check. Installs the system packages it needs when they are missing and it runs as
# root; otherwise it names them.
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
# JOBS caps the parallel builds and tests on a shared machine.
jobs=${JOBS:-$(nproc 2>/dev/null || echo 2)}

installed() { dpkg-query -W -f='${Status}' "$1" 2>/dev/null | grep -q "install ok installed"; }
# Installs the missing ones among the packages when root, otherwise names them and stops.
need() {
    local missing=() p
    for p in "$@"; do installed "$p" || missing+=("$p"); done
    ((${#missing[@]})) || return 0
    if [ "$(id -u)" = 0 ] && command -v apt-get >/dev/null; then
        echo "== installing ${missing[*]}"
        export DEBIAN_FRONTEND=noninteractive
        apt-get update -qq || true
        apt-get install -y -qq "${missing[@]}" >/dev/null
    else
        echo "missing packages: ${missing[*]} (install them with: sudo apt-get install ${missing[*]})" >&2
        exit 1
    fi
}
# git for the formatting check's file list, make for CMake's builds; polyglot, stockfish,
# gnuchess and python3 for the games through polyglot (tests/clients); dpkg-dev for the
# Debian package (dpkg-shlibdeps works out its dependencies); python3-torch for the network
# trainer's small training run (tools/network).
need cmake make git g++ g++-multilib googletest clang clang-format python3 polyglot stockfish \
    gnuchess dpkg-dev python3-torch
# The sanitizer and libFuzzer runtimes come in a package per clang version: the one of the
# clang that is installed.
clang_major=$(clang -dumpversion | cut -d. -f1)
need "libclang-rt-$clang_major-dev"

step() { echo; echo "== $*"; }

# Each CTest run writes a JUnit report, from which the skipped tests and their reasons are
# printed after the run and once more, per build, at the end.
skips=build/skipped-tests.txt
mkdir -p build && : >"$skips"
run_ctest() {
    local name=$1 dir=$2
    shift 2
    local status=0
    ctest --test-dir "$dir" --output-junit "$root/$dir/ctest-report.xml" "$@" || status=$?
    python3 scripts/skipped_tests.py "$name" "$dir/ctest-report.xml" | tee -a "$skips"
    return "$status"
}

step "formatting"
# The files under version control; in a copy without .git (an unpacked archive) every C++ file
# of the source directories instead, so that the check never passes having checked nothing.
if [ "$(git rev-parse --show-toplevel 2>/dev/null)" = "$root" ]; then
    mapfile -t sources < <(git ls-files '*.cpp' '*.h')
else
    echo "no git checkout here: checking every .cpp and .h file under src, tests, tools and bench"
    mapfile -t sources < <(find src tests tools bench -name '*.cpp' -o -name '*.h' | sort)
fi
if ((${#sources[@]} == 0)); then
    echo "formatting: no C++ files found to check" >&2
    exit 1
fi
unformatted=$(clang-format --dry-run "${sources[@]}" 2>&1 | grep 'warning:' | cut -d: -f1 | sort -u || true)
if [ -n "$unformatted" ]; then
    echo "$unformatted" >&2
    echo "clang-format: the files above are not formatted (run clang-format -i on them)" >&2
    exit 1
fi
echo "${#sources[@]} files formatted"

step "release build: tessovar and tessovar32, warnings as errors"
cmake -S . -B build/release -DCMAKE_BUILD_TYPE=Release -DTESSOVAR_WERROR=ON -DTESSOVAR_TESTS=ON >/dev/null
cmake --build build/release -j "$jobs"
step "release tests (both builds)"
run_ctest release build/release -j "$jobs" --output-on-failure --timeout 900

step "installation and the Debian package"
scratch=$(mktemp -d)
cmake --install build/release --prefix "$scratch/prefix" >/dev/null
installs=(games/tessovar games/tessovar-tool share/man/man6/tessovar.6.gz)
[ -x build/release/tessovar32 ] && installs+=(games/tessovar32)
for f in "${installs[@]}"; do
    [ -f "$scratch/prefix/$f" ] || { echo "cmake --install did not install $f" >&2; exit 1; }
done
rm -f build/release/tessovar_*.deb
(cd build/release && cpack -G DEB >/dev/null)
deb=$(ls build/release/tessovar_*.deb)
files=$(dpkg-deb -c "$deb" | awk '{print $6}' | grep -v '/$' | sort | tr '\n' ' ')
expected="./usr/games/tessovar ./usr/games/tessovar-tool ./usr/share/man/man6/tessovar.6.gz "
if [ "$files" != "$expected" ]; then
    echo "$deb holds $files; expected $expected" >&2
    exit 1
fi
dpkg -x "$deb" "$scratch/root"
printf 'uci\nquit\n' | "$scratch/root/usr/games/tessovar" | grep -qx uciok ||
    { echo "the engine unpacked from $deb does not answer uci" >&2; exit 1; }
echo "$deb: $files; its engine answers uci"
rm -rf "$scratch"

step "link-time and profile-guided optimisation build: the same searches"
JOBS=$jobs bash scripts/build-pgo.sh build/pgo
for search in classic modern; do
    expected=$(build/release/tessovar-tool bench --search $search 6 | awk '/^nodes/ {print $2}')
    optimised=$(build/pgo/tessovar-tool bench --search $search 6 | awk '/^nodes/ {print $2}')
    echo "bench 6 nodes ($search search): release $expected, optimised $optimised"
    if [ -z "$expected" ] || [ "$expected" != "$optimised" ]; then
        echo "the optimised build's $search search differs from the release build's" >&2
        exit 1
    fi
done
printf 'position startpos\nperft 4\nquit\n' | build/pgo/tessovar | grep -qx 'info Finished perft: 197281'
# The network built into the optimised tool scores as the Release build's does.
kiwipete="r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1"
expected=$(build/release/tessovar-tool neteval "$kiwipete")
optimised=$(build/pgo/tessovar-tool neteval "$kiwipete")
echo "network score of Kiwipete: release $expected, optimised $optimised"
if [ -z "$expected" ] || [ "$expected" != "$optimised" ]; then
    echo "the optimised build's network scores differently" >&2
    exit 1
fi

step "address and undefined-behaviour sanitizers"
cmake -S . -B build/asan -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTESSOVAR_WERROR=ON \
    -DTESSOVAR_SANITIZE=address,undefined -DTESSOVAR_BUILD_32=OFF -DTESSOVAR_CLIENT_GAMES=2 \
    -DTESSOVAR_TESTS=ON >/dev/null
cmake --build build/asan -j "$jobs"
ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
    run_ctest asan build/asan -j "$jobs" --output-on-failure --timeout 900

step "thread sanitizer: the concurrency tests"
cmake -S . -B build/tsan -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTESSOVAR_WERROR=ON \
    -DTESSOVAR_SANITIZE=thread -DTESSOVAR_BUILD_32=OFF -DTESSOVAR_TESTS=ON >/dev/null
cmake --build build/tsan -j "$jobs"
TSAN_OPTIONS=halt_on_error=1:second_deadlock_stack=1 \
    run_ctest tsan build/tsan -j "$jobs" --output-on-failure --timeout 900 -R 'Concurrency'

step "fuzzing: each target for ${TESSOVAR_FUZZ_SECONDS:-60} s, all at once"
CXX=clang++ cmake -S . -B build/fuzz -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTESSOVAR_WERROR=ON \
    -DTESSOVAR_FUZZ=ON -DTESSOVAR_TESTS=OFF >/dev/null
targets=(fen_fuzzer move_list_fuzzer command_loop_fuzzer network_file_fuzzer)
cmake --build build/fuzz -j "$jobs" --target "${targets[@]}"
mkdir -p build/fuzz/runs
pids=()
for target in "${targets[@]}"; do
    # New inputs go to a scratch corpus; the seed corpus (with every earlier finding) is read
    # only, and runs first.
    rm -rf "build/fuzz/runs/$target" && mkdir -p "build/fuzz/runs/$target"
    options=(-max_total_time="${TESSOVAR_FUZZ_SECONDS:-60}" -timeout=10 -rss_limit_mb=3072
        -print_final_stats=1 -artifact_prefix="build/fuzz/runs/$target-")
    [ -f "tests/fuzz/$target.dict" ] && options+=(-dict="tests/fuzz/$target.dict")
    "build/fuzz/$target" "${options[@]}" "build/fuzz/runs/$target" "tests/fuzz/corpus/$target" \
        >"build/fuzz/runs/$target.log" 2>&1 &
    pids+=($!)
done
failed=0
for i in "${!targets[@]}"; do
    target=${targets[$i]}
    if wait "${pids[$i]}"; then
        echo "$target: $(grep -h '^stat::number_of_executed_units' "build/fuzz/runs/$target.log" |
            cut -d: -f4 | tr -d ' ') executions, no finding"
    else
        echo "$target: FINDING (inputs in build/fuzz/runs/$target-*)" >&2
        grep -v '^#' "build/fuzz/runs/$target.log" | tail -40 >&2
        failed=1
    fi
done
[ "$failed" = 0 ]

step "skipped tests"
cat "$skips"

step "all tests passed"
