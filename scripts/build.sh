#!/usr/bin/env bash
# Configures and builds the project into ./build (BRANTELO_WERROR=1 makes warnings errors).
set -euo pipefail
cd "$(dirname "$0")/.."
werror=OFF
case "${BRANTELO_WERROR:-0}" in 1|ON|on|true) werror=ON ;; esac
cmake -S . -B build -DBRANTELO_WERROR="$werror" >/dev/null
cmake --build build -j"$(nproc)"
