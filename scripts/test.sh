#!/usr/bin/env bash
# Builds and runs every test: the 64-bit and 32-bit engines, the sanitizer builds and the
# formatting check. Installs the system packages it needs when they are missing and it runs as
# root; otherwise it names them.
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
jobs=$(nproc 2>/dev/null || echo 2)

packages=(cmake g++ g++-multilib googletest clang clang-format libclang-rt-14-dev)
missing=()
for p in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if ((${#missing[@]})); then
    if [ "$(id -u)" = 0 ] && command -v apt-get >/dev/null; then
        echo "== installing ${missing[*]}"
        export DEBIAN_FRONTEND=noninteractive
        apt-get update -qq || true
        apt-get install -y -qq "${missing[@]}" >/dev/null
    else
        echo "missing packages: ${missing[*]} (install them with: sudo apt-get install ${missing[*]})" >&2
        exit 1
    fi
fi

step() { echo; echo "== $*"; }

step "formatting"
unformatted=$(git ls-files '*.cpp' '*.h' | xargs clang-format --dry-run 2>&1 | grep -c 'warning:' || true)
if [ "$unformatted" != 0 ]; then
    git ls-files '*.cpp' '*.h' | xargs clang-format --dry-run 2>&1 | grep 'warning:' | cut -d: -f1 | sort -u >&2
    echo "clang-format: the files above are not formatted (run clang-format -i on them)" >&2
    exit 1
fi

step "release build: tessovar and tessovar32, warnings as errors"
cmake -S . -B build/release -DCMAKE_BUILD_TYPE=Release -DTESSOVAR_WERROR=ON >/dev/null
cmake --build build/release -j "$jobs"
step "release tests (both builds)"
ctest --test-dir build/release -j "$jobs" --output-on-failure --timeout 900

step "address and undefined-behaviour sanitizers"
cmake -S . -B build/asan -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTESSOVAR_WERROR=ON \
    -DTESSOVAR_SANITIZE=address,undefined -DTESSOVAR_BUILD_32=OFF >/dev/null
cmake --build build/asan -j "$jobs"
ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
    ctest --test-dir build/asan -j "$jobs" --output-on-failure --timeout 900

step "thread sanitizer: the concurrency tests"
cmake -S . -B build/tsan -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTESSOVAR_WERROR=ON \
    -DTESSOVAR_SANITIZE=thread -DTESSOVAR_BUILD_32=OFF >/dev/null
cmake --build build/tsan -j "$jobs"
TSAN_OPTIONS=halt_on_error=1:second_deadlock_stack=1 \
    ctest --test-dir build/tsan -j "$jobs" --output-on-failure --timeout 900 -R 'Concurrency'

step "all tests passed"
