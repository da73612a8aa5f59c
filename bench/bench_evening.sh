#!/bin/bash
# An operator's evening on a 4K scoreboard: the real program under Xvfb (one 3840 x 2160
# screen that the scoreboard and the console share) with openbox, the running text moving all
# the time, while xdotool plays points, timeouts, a double-clicked 24-megapixel JPEG, a team
# change, the settings dialog opened and closed, a video started and stopped and a side
# change. Prints the histogram of the time between consecutive paints of the running text
# (median, 99th percentile, maximum) and the program's CPU over the evening.
#
#   bench/bench_evening.sh <path of the built Brantelo> [rounds, default 2]
#
# With BENCH_QUIET_S set to a number of seconds, the driver plays nothing: the running text
# moves alone for that long. That is the floor the machine itself sets for the figures (timer
# wake-ups, the display server), to hold the evening's figures against.
#
# With BENCH_SHOTS naming a folder, a screenshot after each step lands there (to check that
# every step did what it should; the screenshots themselves cost the program time).
#
# Builds nothing. The program logs its paints and the screen places of its elements when
# BRANTELO_PAINT_TRACE names a file; every click is taken from those places. BENCH_BUSY_MS
# (default 8) is the time above which an event of the user-interface thread is listed; with
# BENCH_LOG naming a file, the program's output is copied there, its trace to "<file>.trace"
# and the steps' times to "<file>.marks". Needs xvfb-run,
# openbox, xdotool, gst-launch-1.0 (the clip and the JPEG are made here) and ImageMagick
# (the team's logo).
set -euo pipefail
source "$(cd "$(dirname "$0")" && pwd)/../scripts/start-openbox.sh"

if [[ "${1:-}" == --inner ]]; then
    exe=$2
    rounds=$3
    cd "$BENCH_DIR"
    start_openbox

    trace="$BENCH_DIR/paint.log"
    BRANTELO_PAINT_TRACE="$trace" BRANTELO_PAINT_TRACE_BUSY_MS="${BENCH_BUSY_MS:-8}" "$exe" >"$BENCH_DIR/program.log" 2>&1 &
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

    # The driver must not be what stalls the board: a new xdotool for every key starts with a
    # burst of round trips to the X server (and a fork), and on two cores that alone delayed
    # ticks of the running text. So one xdotool reads all commands from a pipe, and during the
    # evening this script starts no process: it sleeps with `read -t` and reads the element
    # list with `read`.
    mkfifo "$BENCH_DIR/xdo" "$BENCH_DIR/idle"
    xdotool - <"$BENCH_DIR/xdo" >"$BENCH_DIR/xdotool.log" 2>&1 &
    exec 7>"$BENCH_DIR/xdo" 8<>"$BENCH_DIR/idle"
    xdo() { echo "$*" >&7; }
    pause() { read -r -t "$1" -u 8 || true; }
    console_window=$(xdotool search --name '^Brantelo 0\.92$' | head -n 1)

    # The centre of a named element (or list row "List#entry") as the program reported it,
    # into $at (no subshell).
    centre() {
        local name x y w h
        while read -r name x y w h; do
            if [[ "$name" == "$1" ]]; then
                at="$((x + w / 2)) $((y + h / 2))"
                return 0
            fi
        done <"$trace.widgets"
        echo "no element $1 on the screen" >&2
        return 1
    }
    click() {
        centre "$1"
        xdo mousemove "$at" click 1
    }
    console() { xdo windowactivate --sync "$console_window"; }
    key() { xdo key --delay 60 "$@"; }
    now() { date +%s.%N; }
    cpu_ticks() { awk '{ print $14 + $15 }' "/proc/$1/stat"; }

    # All lines, again and again (the cyclic switch stays up).
    click OBA
    pause 2
    t0=$(now)
    c0=$(cpu_ticks "$pid")
    : >"$BENCH_DIR/marks"
    shots=0
    mark() {
        if [[ -n "${BENCH_SHOTS:-}" ]]; then
            shots=$((shots + 1))
            import -window root "$BENCH_SHOTS/$(printf %02d "$shots")-before-$1.png" 2>/dev/null || true
        fi
        echo "$1 ${EPOCHREALTIME/./}000" >>"$BENCH_DIR/marks"
    }
    wait_console_active() { pause 0.5; console; }

    if [[ -n "${BENCH_QUIET_S:-}" ]]; then
        rounds=0
        mark "quiet"
        pause "$BENCH_QUIET_S"
    fi
    for round in $(seq "$rounds"); do
        mark "points"
        console
        for k in 1 2 1 1 2 1 2 2 1 1; do key "$k"; pause 0.7; done
        mark "timeout"
        key alt+1
        pause 3
        mark "picture"
        console
        centre 'CheckListBox3JPG#111.jpg'
        xdo mousemove "$at" click --repeat 2 --delay 90 1
        pause 3
        mark "team"
        click cbCommand1
        pause 0.8
        key Down Return
        pause 2
        mark "settings"
        console
        key F2
        pause 1
        mark "settings open"
        pause 1
        key Escape
        wait_console_active
        pause 1
        mark "video"
        click bAviOpen
        pause 1.5
        # The dialog opens in the start folder. No digits: the point keys act in any window.
        xdo type --delay 20 abend.avi
        key Return
        wait_console_active
        pause 1.5
        click bAviPlay
        pause 2.5
        mark "video running"
        pause 2.5
        click bAviStop
        pause 1
        mark "side change"
        console
        key KP_Divide
        pause 2
        for k in 2 2 1 2; do key "$k"; pause 0.7; done
    done

    t1=$(now)
    c1=$(cpu_ticks "$pid")
    exec 7>&- # xdotool ends
    import -window root "$BENCH_DIR/last.png" 2>/dev/null || true
    kill -TERM "$pid"
    for _ in $(seq 100); do
        kill -0 "$pid" 2>/dev/null || break
        sleep 0.1
    done
    if [[ -n "${BENCH_LOG:-}" ]]; then
        cp "$BENCH_DIR/program.log" "$BENCH_LOG"
        cp "$trace" "$BENCH_LOG.trace"
        cp "$BENCH_DIR/marks" "$BENCH_LOG.marks"
    fi
    clk=$(getconf CLK_TCK)
    awk -v c="$((c1 - c0))" -v hz="$clk" -v t0="$t0" -v t1="$t1" 'BEGIN {
        wall = t1 - t0
        printf "evening: %.1f s; Brantelo CPU: %.1f %% of one core (%.2f s user+system)\n", wall, 100 * c / hz / wall, c / hz
    }'
    # Paint gaps inside the evening only.
    start_ns=$(awk -v t="$t0" 'BEGIN { printf "%.0f", t * 1e9 }')
    end_ns=$(awk -v t="$t1" 'BEGIN { printf "%.0f", t * 1e9 }')
    # The trace uses CLOCK_MONOTONIC, the marks the wall clock: both are turned into offsets.
    awk '$1 == "paint" { print $2 }' "$trace" >"$BENCH_DIR/paints"
    if [[ ! -s "$BENCH_DIR/paints" ]]; then
        echo "no paint of the running text was logged" >&2
        exit 1
    fi
    grep '^busy ' "$trace" >"$BENCH_DIR/busy" || true
    python3 - "$BENCH_DIR/paints" "$BENCH_DIR/marks" "$start_ns" "$end_ns" "$BENCH_DIR/busy" "${BENCH_BUSY_MS:-8}" <<'PY'
import sys
paints = [int(x) for x in open(sys.argv[1])]
start_wall, end_wall = int(sys.argv[3]), int(sys.argv[4])
import time
# CLOCK_MONOTONIC against the wall clock, measured now: the same offset held during the run.
offset = time.time_ns() - time.monotonic_ns()
lo, hi = start_wall - offset, end_wall - offset
paints = [p for p in paints if lo <= p <= hi]
gaps = sorted((b - a) / 1e6 for a, b in zip(paints, paints[1:]))
if not gaps:
    print("no paints during the evening"); sys.exit(1)
def pct(q):
    return gaps[min(len(gaps) - 1, int(q * len(gaps)))]
print(f"running-text paints: {len(paints)}, gaps: median {pct(0.5):.2f} ms, p99 {pct(0.99):.2f} ms, "
      f"max {gaps[-1]:.2f} ms, over 20 ms: {sum(g > 20 for g in gaps)}")
edges = [0, 5, 10, 12, 16, 20, 33, 50, 100, 1e9]
print("histogram of gaps (ms):")
for a, b in zip(edges, edges[1:]):
    n = sum(a <= g < b for g in gaps)
    label = f"{a:g}-{b:g}" if b < 1e9 else f">= {a:g}"
    print(f"  {label:>8}: {n:6d}")
# The largest gaps and what the script was doing then.
marks = [l.rsplit(" ", 1) for l in open(sys.argv[2]).read().splitlines()]
marks = [(name, int(t) - offset) for name, t in marks]
def step_at(at):
    return max((m for m in marks if m[1] <= at), key=lambda m: m[1], default=("start", 0))[0]
# A gap belongs to the step it ends in: an action starts right after its mark, often inside
# a gap that began before the mark.
by_step = {}
for a, b in zip(paints, paints[1:]):
    by_step.setdefault(step_at(b), []).append((b - a) / 1e6)
print("by step:  paints  median    p99      max  (ms)")
for name, g in by_step.items():
    g.sort()
    print(f"  {name:>14}: {len(g):5d} {g[len(g) // 2]:7.2f} {g[min(len(g) - 1, int(0.99 * len(g)))]:7.2f} {g[-1]:8.2f}")
pairs = sorted(((b - a) / 1e6, b) for a, b in zip(paints, paints[1:]))[-5:]
print("largest gaps:")
for g, at in reversed(pairs):
    print(f"  {g:7.2f} ms during '{step_at(at)}'")
# Events that kept the user-interface thread busy longer than the threshold.
limit = sys.argv[6]
busy = []
for line in open(sys.argv[5]):
    _, at, ms, *events = line.split()
    if lo <= int(at) <= hi:
        busy.append((float(ms), int(at), events))
print(f"events that kept the user-interface thread busy over {limit} ms: {len(busy)}")
for ms, at, events in sorted(busy, reverse=True)[:16]:
    print(f"  {ms:7.1f} ms during '{step_at(at)}': {' '.join(events)[:400]}")
kinds = {}
for ms, at, events in busy:
    k = kinds.setdefault(' '.join(events)[:120], [0, 0.0, 0.0])
    k[0] += 1; k[1] += ms; k[2] = max(k[2], ms)
if len(kinds) > 1:
    print("the same by receiver and event:  count  total  max (ms)")
    for name, (n, total, top) in sorted(kinds.items(), key=lambda kv: -kv[1][1])[:20]:
        print(f"  {n:5d} {total:8.1f} {top:6.1f}  {name}")
PY
    exit 0
fi

if [[ $# -lt 1 || ! -x "$1" ]]; then
    echo "usage: $0 <path of the built Brantelo> [rounds]" >&2
    exit 64
fi
exe=$(readlink -f "$1")
rounds=${2:-2}

BENCH_DIR=$(mktemp -d)
trap 'rm -rf "$BENCH_DIR"' EXIT
printf '%s\r\n' \
    'Grüße aus Köln – Bäckerei Müller – Autohaus Brenner – Stadtwerke Nordhausen' \
    'Nächstes Heimspiel: Samstag, 19:30 Uhr – Eintritt frei für Kinder unter 12 Jahren' >"$BENCH_DIR/Werbung.txt"
# The 24-megapixel picture of the first big-picture entry, and a clip of 10 s (GStreamer
# finds its type from its content, whatever the extension says).
gst-launch-1.0 -q videotestsrc num-buffers=1 pattern=smpte ! video/x-raw,width=6000,height=4000 \
    ! jpegenc quality=90 ! filesink location="$BENCH_DIR/111.jpg"
gst-launch-1.0 -q videotestsrc num-buffers=250 ! video/x-raw,width=640,height=360,framerate=25/1 \
    ! vp8enc ! webmmux ! filesink location="$BENCH_DIR/abend.avi"
# One team with a logo and pictures.
mkdir -p "$BENCH_DIR/Teams/Heim"
convert -size 800x600 gradient:navy-gold "BMP3:$BENCH_DIR/Teams/Heim/Heim.bmp"
for n in 1 2; do
    gst-launch-1.0 -q videotestsrc num-buffers=1 pattern=ball ! video/x-raw,width=1600,height=1200 \
        ! jpegenc ! filesink location="$BENCH_DIR/Teams/Heim/$n.jpg"
done
# The big-picture entries load from the left side's team folder: after the first round's team
# change and side change that is the team's, where the picture must be too, or the second
# round measures an error box (whose closing then swallows that round's team change).
ln "$BENCH_DIR/111.jpg" "$BENCH_DIR/Teams/Heim/111.jpg"
export XDG_CONFIG_HOME="$BENCH_DIR/config" XDG_DATA_HOME="$BENCH_DIR/data"
export BENCH_DIR

xvfb-run -a -s '-screen 0 3840x2160x24' "$(readlink -f "$0")" --inner "$exe" "$rounds"
