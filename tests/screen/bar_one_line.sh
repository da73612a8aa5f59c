#!/usr/bin/env bash
# The scoreboard's bottom bar shows the running line once while the console sits almost
# wholly below the screen's lower edge under a window manager, the console's frame edge then
# crossing the line's glyphs.
#
#   tests/screen/bar_one_line.sh <path of the built Brantelo>
#
# Runs the program under xvfb-run (one screen 1920x1080) with openbox, presses F10 on the
# console, moves the console to (-700, 1063) and grabs the whole screen several times, each
# grab one GetImage request of the root window (ImageMagick's import), so it shows one moment
# of the screen. In each grab the rows of the line just below the frame's top edge must
# continue the rows just above it in place, not shifted sideways.
#
# Do not judge this situation by `xwd`: with more than one window in the grabbed area it
# reads every window's visible rectangles one GetImage at a time and pastes them together.
# The rows above the frame's edge come first (one 1920 x 1023 request of about 8 MB); by the
# time the rows below it are read the line has moved on, so its lower half appears a second
# time further left (BRANTELO_GRAB=xwd runs this check with such grabs; it then fails). The
# probe's self-check pairs rows of two grabs taken a moment apart, as such a paste does, and
# must see two lines in them.
#
# Exit 77 (skipped) when a tool is missing. BRANTELO_SHOTS=<folder> keeps the grabs' bars.
set -euo pipefail
source "$(cd "$(dirname "$0")" && pwd)/../../scripts/start-openbox.sh"

# Bar of the 1920 x 1080 board: the running text spans x 0..1367 and y 972..1079 (the
# layout gives the bottom bar 10 % of the height and the badge 28.75 % of the width). The
# console's frame covers x < 115 below its top edge, so the probe looks right of it.
readonly probe_left=120 probe_right=1360 bar_top=972 bar_bottom=1079
readonly band=3

if [[ "${1:-}" == --inner ]]; then
    exe=$2
    work=$3
    cd "$work/run"

    program=
    wm=
    trap 'kill $program 2>/dev/null || true; kill $wm 2>/dev/null || true' EXIT
    start_openbox "$work/openbox.log"

    "$exe" >"$work/program.log" 2>&1 &
    program=$!
    console=
    for _ in $(seq 100); do
        console=$(xdotool search --name '^Brantelo 0\.92$' 2>/dev/null | head -n 1 || true)
        [[ -n "$console" ]] && break
        sleep 0.1
    done
    if [[ -z "$console" ]]; then
        echo "the console window did not appear" >&2
        cat "$work/program.log" >&2
        exit 1
    fi
    sleep 0.5
    xdotool windowactivate --sync "$console" >/dev/null 2>&1 || true
    xdotool key F10
    xdotool windowmove "$console" -700 1063

    # Where the frame's top edge ended up: the client's top less the frame's top extent.
    frame_top=
    for _ in $(seq 50); do
        client_top=$(xwininfo -id "$console" | awk '/Absolute upper-left Y/ { print $4 }')
        extents=$(xprop -id "$console" _NET_FRAME_EXTENTS 2>/dev/null | sed -n 's/.*= *//p' | tr -d ' ')
        if [[ -n "$extents" && "$client_top" -gt 1000 ]]; then
            frame_top=$((client_top - $(cut -d, -f3 <<<"$extents")))
            break
        fi
        sleep 0.05
    done
    if [[ -z "$frame_top" ]]; then
        echo "the console did not move below the screen's edge" >&2
        exit 1
    fi
    sleep 0.3

    grab() {
        if [[ "${BRANTELO_GRAB:-import}" == xwd ]]; then
            xwd -root -silent | convert xwd:- "$work/$1.png"
        else
            import -window root "$work/$1.png"
        fi
    }
    # The probed strip's rows y..y+band-1 as a black-and-white picture (ink = the line's
    # yellow), printed as one line of 0s and 1s, row after row.
    bits() {
        convert "$work/$1.png" -crop "$((probe_right - probe_left))x$band+$probe_left+$2" +repage \
            -fuzz 25% -fill black +opaque '#ffff00' -fill white +opaque black -negate -compress none pbm:- |
            tr -s ' \n' '  ' | cut -d' ' -f4-
    }
    # How far the rows below the edge lie from those above it: the horizontal shift that
    # best lays the inked columns of one band over the other, and how well they then match
    # (shared inked columns over all inked columns). One line drawn once gives a shift of 0
    # and a match of about 0.7; its lower half pasted from another moment gives neither.
    offset() {
        { bits "$1" $((frame_top - band)); bits "$2" "$frame_top"; } | awk -v w=$((probe_right - probe_left)) '
            { n = split($0, b, " "); for (i = 1; i <= n; i++) if (b[i] == 1) ink[NR, (i - 1) % w] = 1 }
            END {
                best = -1; at = 0
                for (s = -150; s <= 150; s++) {
                    both = 0; any = 0
                    for (x = 0; x < w; x++) {
                        y = x + s
                        if (y < 0 || y >= w) continue
                        u = ((1, x) in ink); l = ((2, y) in ink)
                        both += u && l; any += u || l
                    }
                    if (any >= 50 && both / any > best) { best = both / any; at = s }
                }
                if (best < 0) print "none"; else printf "%d %.2f\n", at, best
            }'
    }
    # "one line" when the lower rows continue the upper ones where they stand.
    verdict() {
        local shift match
        read -r shift match <<<"$1"
        if [[ "$shift" == none ]]; then
            echo "no ink"
        elif ((shift >= -2 && shift <= 2)) && awk -v m="$match" 'BEGIN { exit !(m >= 0.5) }'; then
            echo "one line"
        else
            echo "two lines"
        fi
    }

    grab first
    # The edge must run through the glyphs, or this is not the situation in question.
    line=$(convert "$work/first.png" -crop "$((probe_right - probe_left))x$((bar_bottom - bar_top + 1))+$probe_left+$bar_top" +repage \
        -fuzz 25% -fill black +opaque '#ffff00' -bordercolor black -border 1 -format '%@' info:)
    [[ "$line" =~ ^[0-9]+x([0-9]+)\+[0-9]+\+([0-9]+)$ ]] || { echo "no running text on the bar" >&2; exit 1; }
    ink_top=$((bar_top + BASH_REMATCH[2] - 1))
    ink_bottom=$((ink_top + BASH_REMATCH[1] - 1))
    echo "console frame's top edge at y=$frame_top; the line's ink spans y=$ink_top..$ink_bottom"
    if ((frame_top - band < ink_top || frame_top + band > ink_bottom)); then
        echo "the frame's edge does not cross the line's glyphs" >&2
        exit 1
    fi

    # All grabs first: the line leaves the strip about 8 s after F10.
    sleep 0.2
    grab second
    sleep 0.2
    grab third
    kill "$program" 2>/dev/null || true
    wait "$program" 2>/dev/null || true

    failed=0
    for shot in first second third; do
        result=$(offset "$shot" "$shot")
        echo "grab $shot: rows below the edge shifted by $result (pixels, match): $(verdict "$result")"
        [[ "$(verdict "$result")" == "one line" ]] || failed=1
    done

    # Self-check: the rows above the edge from one grab and those below it from a later
    # grab, as a piecewise reader pastes them, must not pass for one line.
    result=$(offset first third)
    echo "self-check, upper rows of the first grab over lower rows of the third: $result: $(verdict "$result")"
    if [[ "$(verdict "$result")" != "two lines" ]]; then
        echo "the probe does not see a line pasted from two moments; the check proves nothing" >&2
        failed=1
    fi

    if [[ -n "${BRANTELO_SHOTS:-}" ]]; then
        mkdir -p "$BRANTELO_SHOTS"
        for shot in first second third; do
            convert "$work/$shot.png" -crop "1920x$((bar_bottom - bar_top + 1))+0+$bar_top" +repage "$BRANTELO_SHOTS/bar-$shot.png"
        done
    fi
    exit "$failed"
fi

if [[ $# -lt 1 || ! -x "$1" ]]; then
    echo "usage: $0 <path of the built Brantelo>" >&2
    exit 64
fi
for tool in xvfb-run openbox xdotool xwininfo xprop import convert; do
    if ! command -v "$tool" >/dev/null; then
        echo "skipped: $tool is missing (scripts/install-deps.sh installs it)"
        exit 77
    fi
done
exe=$(readlink -f "$1")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/run" "$work/config"
printf '%s\r\n' 'Willkommen zum Heimspiel – Grüße an alle Fans!' >"$work/run/Werbung.txt"
export XDG_CONFIG_HOME="$work/config" HOME="$work/config"
xvfb-run -a -s '-screen 0 1920x1080x24' "$(readlink -f "$0")" --inner "$exe" "$work"
