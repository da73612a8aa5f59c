#!/bin/bash
# The floor this machine sets under the evening's figures: how evenly can anything tick every
# 10 ms here? Runs, one after the other, `floor_bar --sleep` (a loop that only wakes; no X
# server) and `floor_bar` (a minimal Qt window moving a 4K-wide running-text bar under Xvfb at
# 3840 x 2160 with openbox), and prints for each the gaps between consecutive wake-ups or
# paints: median, 99th percentile, maximum and how many were over 20 ms. Set them beside
# `BENCH_QUIET_S=<seconds> bash bench/bench_evening.sh build/Brantelo`, run in between: a
# figure the minimal bar misses on this machine, the program cannot be shown to meet here.
#
#   bench/bench_floor.sh <path of the built floor_bar> [seconds, default 80]
#
# Builds nothing. Needs xvfb-run and openbox.
set -euo pipefail

if [[ "${1:-}" == --inner ]]; then
    source "$(dirname "$(readlink -f "$0")")/../scripts/start-openbox.sh"
    start_openbox
    trap 'kill "$wm" 2>/dev/null || true' EXIT
    "$2" "$3" "$4"
    exit 0
fi

if [[ $# -lt 1 || ! -x "$1" ]]; then
    echo "usage: $0 <path of the built floor_bar> [seconds]" >&2
    exit 64
fi
exe=$(readlink -f "$1")
seconds=${2:-80}
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT

gaps() {
    # The first 3 s (start, first paints) and the last second (the end) are left out.
    python3 - "$1" "$2" <<'PY'
import sys
label, path = sys.argv[1], sys.argv[2]
times = [int(line.split()[1]) for line in open(path) if line.startswith("paint ")]
if len(times) < 3:
    print(f"{label}: too few wake-ups logged"); sys.exit(1)
times = [t for t in times if times[0] + 3e9 <= t <= times[-1] - 1e9]
gaps = sorted((b - a) / 1e6 for a, b in zip(times, times[1:]))
pct = lambda q: gaps[min(len(gaps) - 1, int(q * len(gaps)))]
print(f"{label}: {len(gaps)} gaps, median {pct(0.5):.2f} ms, p99 {pct(0.99):.2f} ms, "
      f"max {gaps[-1]:.2f} ms, over 20 ms: {sum(g > 20 for g in gaps)}")
PY
}

"$exe" "$dir/sleep.log" "$seconds" --sleep
gaps "wake-ups alone (no X server)" "$dir/sleep.log"
xvfb-run -a -s '-screen 0 3840x2160x24' "$(readlink -f "$0")" --inner "$exe" "$dir/bar.log" "$seconds" \
    >"$dir/bar.out" 2>&1 || { cat "$dir/bar.out" >&2; exit 1; }
gaps "minimal Qt bar at 3840 x 2160" "$dir/bar.log"
