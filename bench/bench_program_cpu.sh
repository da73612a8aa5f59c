#!/bin/bash
# CPU of the real program while the running text runs on a 1920 x 1080 scoreboard.
#
#   bench/bench_program_cpu.sh <path of the built Brantelo> [seconds, default 10]
#
# Builds nothing. Starts the program under xvfb-run (screen 1920x1080x24) in a fresh
# temporary working directory holding a "Werbung.txt" of a few lines, clicks "A" (Start All;
# with the cyclic switch up it runs forever), lets it settle, and reads the process's
# utime + stime from /proc/<pid>/stat over the measuring time. Prints the share of one core.
# Needs xvfb-run and xdotool; xwd (x11-apps), when present, confirms that the text still
# moves at the end of the measurement.
set -euo pipefail

if [[ "${1:-}" == --inner ]]; then
    exe=$2
    seconds=$3
    cd "$BENCH_DIR"

    "$exe" >"$BENCH_DIR/program.log" 2>&1 &
    pid=$!
    # Ended and waited for (10 s at most): it writes its settings as it ends, and the folder
    # they go to is removed right after.
    stop_program() {
        kill "$pid" 2>/dev/null || return 0
        for _ in $(seq 100); do
            kill -0 "$pid" 2>/dev/null || return 0
            sleep 0.1
        done
    }
    trap stop_program EXIT

    # The console appears once the message loop runs.
    wid=
    for _ in $(seq 100); do
        wid=$(xdotool search --name '^Brantelo 0\.92$' 2>/dev/null | head -n 1 || true)
        [[ -n "$wid" ]] && break
        sleep 0.1
    done
    if [[ -z "$wid" ]]; then
        echo "the console window did not appear" >&2
        cat "$BENCH_DIR/program.log" >&2
        exit 1
    fi
    sleep 1
    eval "$(xdotool getwindowgeometry --shell "$wid")"
    # "A" (OBA) in the console's running-text bar: the centre column (414 wide) is centred
    # in the window; the bar is the lowest 34 pixels of the 323 high score area, and the
    # button's centre lies at (78, 17) in it.
    oba_x=$((X + (WIDTH - 414) / 2 + 78))
    oba_y=$((Y + 323 - 34 + 17))
    xdotool mousemove "$oba_x" "$oba_y" click 1
    sleep 2 # past the start of the first pass

    clk=$(getconf CLK_TCK)
    cpu_ticks() { awk '{ print $14 + $15 }' "/proc/$1/stat"; }
    now() { date +%s.%N; }
    # The X server draws what the program sends; shown for information.
    xvfb_pid=
    for p in /proc/[0-9]*; do
        if tr '\0' ' ' <"$p/cmdline" 2>/dev/null | grep -q "^Xvfb $DISPLAY "; then
            xvfb_pid=${p#/proc/}
            break
        fi
    done

    t0=$(now)
    c0=$(cpu_ticks "$pid")
    x0=$([[ -n "$xvfb_pid" ]] && cpu_ticks "$xvfb_pid" || echo 0)
    sleep "$seconds"
    t1=$(now)
    c1=$(cpu_ticks "$pid")
    x1=$([[ -n "$xvfb_pid" ]] && cpu_ticks "$xvfb_pid" || echo 0)

    moving=unknown
    if command -v xwd >/dev/null; then
        a=$(xwd -root -silent | md5sum)
        sleep 0.3
        b=$(xwd -root -silent | md5sum)
        [[ "$a" != "$b" ]] && moving=yes || moving=no
    fi

    awk -v c="$((c1 - c0))" -v x="$((x1 - x0))" -v hz="$clk" -v t0="$t0" -v t1="$t1" -v m="$moving" -v xv="$xvfb_pid" 'BEGIN {
        wall = t1 - t0
        printf "wall time: %.2f s\n", wall
        printf "Brantelo CPU: %.1f %% of one core (%.2f s user+system)\n", 100 * c / hz / wall, c / hz
        if (xv != "")
            printf "Xvfb CPU (information): %.1f %% of one core\n", 100 * x / hz / wall
        printf "text still moving at the end: %s\n", m
    }'
    if [[ "$moving" == no ]]; then
        echo "the running text had stopped: the figure does not describe a running text" >&2
        exit 2
    fi
    exit 0
fi

if [[ $# -lt 1 || ! -x "$1" ]]; then
    echo "usage: $0 <path of the built Brantelo> [seconds]" >&2
    exit 64
fi
exe=$(readlink -f "$1")
seconds=${2:-10}

BENCH_DIR=$(mktemp -d)
trap 'rm -rf "$BENCH_DIR"' EXIT
# A few lines with umlauts, as the operator keeps them (CR LF, UTF-8).
printf '%s\r\n' \
    'Grüße aus Köln – Bäckerei Müller' \
    'Öffnungszeiten: täglich 6–18 Uhr' \
    'Süßwaren & Eis: Ärger gibt es hier nicht!' \
    'Nächstes Heimspiel: Samstag, 19:30 Uhr' >"$BENCH_DIR/Werbung.txt"
# No settings of the user's own: the program's defaults.
export XDG_CONFIG_HOME="$BENCH_DIR/config"
export BENCH_DIR

xvfb-run -a -s '-screen 0 1920x1080x24' "$(readlink -f "$0")" --inner "$exe" "$seconds"
