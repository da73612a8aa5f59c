#!/usr/bin/env bash
# Builds the project with AddressSanitizer and UndefinedBehaviorSanitizer into ./build-asan
# and runs every test there; a memory error or undefined behaviour fails the test it hits.
set -euo pipefail
cd "$(dirname "$0")/.."
# Compiled objects are cached (ccache, when installed) by paths relative to the checkout, so a
# fresh clone elsewhere builds from the cache too.
export CCACHE_BASEDIR="${CCACHE_BASEDIR:-$PWD}" CCACHE_NOHASHDIR=1
bash scripts/install-deps.sh
cmake -S . -B build-asan -DCMAKE_BUILD_TYPE=Debug -DBRANTELO_SANITIZE=ON -DBRANTELO_WERROR=ON \
  -DBRANTELO_BENCHMARKS=OFF >/dev/null
cmake --build build-asan -j"$(nproc)"
# Leaks are not checked: Qt, fontconfig and the GPU-less GL stack keep caches to the end.
export ASAN_OPTIONS=detect_leaks=0:abort_on_error=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
cd build-asan
ctest --output-on-failure -j"$(nproc)"
