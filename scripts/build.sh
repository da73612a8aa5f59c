#!/usr/bin/env bash
# Configures and builds the project into ./build (BRANTELO_WERROR=1 makes warnings errors).
# Without arguments it builds everything (the program, the tests, the benchmarks); with
# arguments only those targets, e.g. `bash scripts/build.sh Brantelo`.
set -euo pipefail
cd "$(dirname "$0")/.."
# Compiled objects are cached (ccache, when installed) by paths relative to the checkout, so a
# fresh clone elsewhere builds from the cache too.
export CCACHE_BASEDIR="${CCACHE_BASEDIR:-$PWD}" CCACHE_NOHASHDIR=1
werror=OFF
case "${BRANTELO_WERROR:-0}" in 1|ON|on|true) werror=ON ;; esac
cmake -S . -B build -DBRANTELO_WERROR="$werror" >/dev/null
if [ $# -eq 0 ]; then
  cmake --build build -j"$(nproc)"
else
  cmake --build build -j"$(nproc)" --target "$@"
fi
