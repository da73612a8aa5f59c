#!/usr/bin/env bash
# Digits typed into text fields under a real X server: into the console's title strip and into
# a file dialog's name while its completion list shows. They must type there and change no
# score; once the field is left, the digit keys count again. Run inside
# `xvfb-run -a -s '-screen 0 1920x1080x24' tests/text_fields.sh <Brantelo> [screenshot folder]`;
# needs xdotool and openbox (and ImageMagick's import for screenshots).
set -u
source "$(cd "$(dirname "$0")" && pwd)/program_under_x.sh" "$1"
shots=${2:-}

shot() { [[ -n "$shots" ]] && import -window root "$shots/$1.png" || true; }
# The console's window: the program's visible window of that name.
console=
for _ in $(seq 300); do
    for w in $(xdotool search --onlyvisible --pid "$pid" 2>/dev/null); do
        [[ "$(xdotool getwindowname "$w")" = "Brantelo 0.92" ]] && console=$w
    done
    [[ -n "$console" ]] && break
    sleep 0.1
done
[[ -n "$console" ]] || { echo "no console"; cat "$work/program.log"; exit 1; }
active_is() {
    for _ in $(seq 100); do
        [[ "$(xdotool getactivewindow getwindowname 2>/dev/null)" = "$1" ]] && return 0
        sleep 0.1
    done
    echo "the active window is not \"$1\""
    return 1
}
active_is "Brantelo 0.92" || exit 1
await_first_point

failed=0
expect_points() {
    sleep 0.5
    local now
    now=$(journal_points)
    if [[ "$now" -eq "$1" ]]; then
        echo "ok   $2"
    else
        echo "FAIL $2: $((now - before)) points"
        failed=1
    fi
}

# The title strip: a click opens its editor (the console at its design size).
before=$(journal_points)
xdotool mousemove --window "$console" 405 13 click 1
sleep 0.5
xdotool type --delay 60 "Saison 2012"
shot title-typed
xdotool key Return
expect_points "$before" "typed into the title strip"

# The running-text list's file dialog (Ctrl+O in the list), a name typed with its
# completion list showing.
xdotool mousemove --window "$console" 405 372 click 1
sleep 0.3
xdotool key ctrl+o
active_is Open || exit 1
xdotool type --delay 100 "/us"
sleep 0.8
xdotool type "2"
sleep 0.3
shot file-name-typed
xdotool key Escape
sleep 0.3
xdotool key Escape
active_is "Brantelo 0.92" || exit 1
expect_points "$before" "typed into a file dialog's name"

# Out of the fields the digit counts again.
xdotool key 2
expect_points $((before + 1)) "2 outside the fields"

kill -0 "$pid" 2>/dev/null || { echo "the program ended"; cat "$work/program.log"; exit 1; }
exit "$failed"
