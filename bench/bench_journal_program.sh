#!/bin/bash
# The real program on a slow disk: under Xvfb at 1920 x 1080 with openbox, the running text
# on, xdotool giving a point every 0.5 s (20 points), once as it is and once with every
# fdatasync and fsync of the program delayed by 50 ms (strace's fault injection, as on an SD
# card, a USB stick or a busy hard disk). Prints one row per run: the running-text paint gaps
# over 20 ms and the largest gap, read from the program's paint trace (BRANTELO_PAINT_TRACE),
# and how many entries the match journal got.
#
#   bench/bench_journal_program.sh <path of the built Brantelo> [another Brantelo ...]
#
# Several programs (for example one built before a change and one after) are measured one
# after the other, each with and without the delay. BENCH_DELAYS="0 traced 50" adds a run
# under strace without a delay (what the tracer alone costs). Builds nothing. Needs xvfb-run, openbox,
# xdotool and strace (scripts/install-deps.sh installs them).
set -euo pipefail
source "$(cd "$(dirname "$0")" && pwd)/../scripts/start-openbox.sh"

if [[ "${1:-}" == --inner ]]; then
    exe=$2
    delay=$3
    cd "$BENCH_DIR"
    start_openbox
    trace="$BENCH_DIR/paint.log"
    run=(env BRANTELO_PAINT_TRACE="$trace" BRANTELO_PAINT_TRACE_BUSY_MS=2 "$exe")
    if [[ "$delay" != 0 ]]; then
        # Only the two syncs stop the program for strace (seccomp filter); every other system
        # call runs untraced. "traced" traces them without a delay: what strace alone costs.
        inject=()
        [[ "$delay" != traced ]] && inject=(-e "inject=fdatasync:delay_exit=${delay}000" -e "inject=fsync:delay_exit=${delay}000")
        run=(strace -f -qq -o "$BENCH_DIR/strace.log" --seccomp-bpf -e trace=fdatasync,fsync "${inject[@]}" "${run[@]}")
    fi
    "${run[@]}" >"$BENCH_DIR/program.log" 2>&1 &
    pid=$!
    trap 'kill "$pid" 2>/dev/null || true; kill "$wm" 2>/dev/null || true' EXIT
    for _ in $(seq 100); do
        [[ -s "$trace.widgets" ]] && grep -q '^OBA ' "$trace.widgets" && break
        sleep 0.1
    done
    if ! grep -q '^OBA ' "$trace.widgets" 2>/dev/null; then
        echo "the console did not appear" >&2
        cat "$BENCH_DIR/program.log" >&2
        exit 1
    fi
    # One xdotool for all keys: a new one per key costs round trips that could stall the board.
    mkfifo "$BENCH_DIR/xdo" "$BENCH_DIR/idle"
    xdotool - <"$BENCH_DIR/xdo" >"$BENCH_DIR/xdotool.log" 2>&1 &
    exec 7>"$BENCH_DIR/xdo" 8<>"$BENCH_DIR/idle"
    xdo() { echo "$*" >&7; }
    pause() { read -r -t "$1" -u 8 || true; }
    console_window=$(xdotool search --name '^Brantelo 0\.92$' | head -n 1)
    read -r _ x y w h < <(grep '^OBA ' "$trace.widgets")
    # The running text: all lines, again and again.
    xdo mousemove $((x + w / 2)) $((y + h / 2)) click 1
    pause 2
    xdo windowactivate --sync "$console_window"
    pause 0.5
    t0=${EPOCHREALTIME/./}
    for _ in $(seq 20); do
        xdo key 1
        pause 0.5
    done
    pause 0.5
    t1=${EPOCHREALTIME/./}
    exec 7>&-
    kill -TERM "$pid"
    for _ in $(seq 100); do
        kill -0 "$pid" 2>/dev/null || break
        sleep 0.1
    done
    journal=$(find "$BENCH_DIR/data" -name Spiel.journal | head -n 1)
    entries=$(( $(wc -l <"${journal:-/dev/null}") - 1 ))
    awk '$1 == "paint" { print $2 }' "$trace" >"$BENCH_DIR/paints"
    if [[ -s "$BENCH_DIR/strace.log" ]]; then
        # The first line's process is the program's main (user-interface) thread.
        main=$(awk 'NR == 1 { print $1 }' "$BENCH_DIR/strace.log")
        echo "syncs by thread (the first is the user-interface thread $main):" \
            $(awk '{ n[$1]++ } END { for (t in n) print t ":" n[t] }' "$BENCH_DIR/strace.log")
    fi
    grep '^busy ' "$trace" >"$BENCH_DIR/busy" || true
    python3 - "$BENCH_DIR/paints" "${t0}000" "${t1}000" "$delay" "$entries" "$BENCH_DIR/busy" <<'PY'
import sys, time
paints = [int(x) for x in open(sys.argv[1])]
offset = time.time_ns() - time.monotonic_ns()  # the trace's clock is CLOCK_MONOTONIC
lo, hi = int(sys.argv[2]) - offset, int(sys.argv[3]) - offset
paints = [p for p in paints if lo <= p <= hi]
gaps = [(b - a) / 1e6 for a, b in zip(paints, paints[1:])]
if not gaps:
    print("no paints of the running text were logged"); sys.exit(1)
print(f"sync delay {sys.argv[4]:>3} ms | paints {len(paints):5d} | gaps over 20 ms {sum(g > 20 for g in gaps):3d} "
      f"| largest gap {max(gaps):6.1f} ms | journal entries {sys.argv[5]}")
# The point commands themselves: the longest key event on the user-interface thread (events
# under 2 ms are not logged). A gap the machine's load makes shows here as a slow paint instead.
keys = [float(l.split()[2]) for l in open(sys.argv[6])
        if lo <= int(l.split()[1]) <= hi and any(k in l for k in (":KeyPress", ":Shortcut", ":KeyRelease"))]
print(f"    key events over 2 ms: {len(keys)}, longest {max(keys, default=0):.1f} ms")
PY
    exit 0
fi

if [[ $# -lt 1 ]]; then
    echo "usage: $0 <path of the built Brantelo> [another Brantelo ...]" >&2
    exit 64
fi
for exe in "$@"; do
    exe=$(readlink -f "$exe")
    echo "$exe"
    for delay in ${BENCH_DELAYS:-0 50}; do
        BENCH_DIR=$(mktemp -d)
        printf '%s\r\n' \
            'Grüße aus Köln – Bäckerei Müller – Autohaus Brenner – Stadtwerke Nordhausen' \
            'Nächstes Heimspiel: Samstag, 19:30 Uhr – Eintritt frei für Kinder unter 12 Jahren' >"$BENCH_DIR/Werbung.txt"
        mkdir -p "$BENCH_DIR/home"
        HOME="$BENCH_DIR/home" XDG_CONFIG_HOME="$BENCH_DIR/config" XDG_DATA_HOME="$BENCH_DIR/data" BENCH_DIR="$BENCH_DIR" \
            xvfb-run -a -s '-screen 0 1920x1080x24' "$(readlink -f "$0")" --inner "$exe" "$delay" || true
        rm -rf "$BENCH_DIR"
    done
done
