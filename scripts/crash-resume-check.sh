#!/usr/bin/env bash
# The real program killed with SIGKILL in the middle of a set and started again, under a
# virtual X server: run inside `xvfb-run -a -s '-screen 0 1920x1080x24' scripts/crash-resume-check.sh
# <Brantelo> <yes|no> [screenshot folder]`. Needs xdotool, openbox and imagemagick's import.
# Exits non-zero when the restarted program does not show the question or the journal of the
# resumed match does not go on from the killed one.
set -eu
source "$(cd "$(dirname "$0")" && pwd)/start-openbox.sh"
exe=$1
answer=$2
shots=${3:-}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/home" "$work/data" "$work/run"
export HOME="$work/home" XDG_DATA_HOME="$work/data" XDG_CONFIG_HOME="$work/home" QT_QPA_PLATFORM=xcb
# The hall folder's own journal: <data>/Brantelo/Hallen/<hash of the folder>/Spiel.journal.
hall_journal() { find "$work/data/Brantelo/Hallen" -name Spiel.journal 2>/dev/null; }

start_openbox
cd "$work/run"

shot() { [ -n "$shots" ] && import -window root "$shots/$1.png" || true; }
keys() { for k in "$@"; do xdotool key --clearmodifiers "$k"; sleep 0.05; done; }

"$exe" >/dev/null 2>&1 &
pid=$!
sleep 2
# A set won by the right team, a side change, the serve marker, a timeout, 5 : 3 in set 2.
keys 1 1 F12 KP_Divide KP_Multiply alt+2 1 1 1 1 1 2 2 2
sleep 0.5
shot before-kill
keys ctrl+w
sleep 0.5
shot before-kill-scoreboard
kill -KILL "$pid"
wait "$pid" 2>/dev/null || true

"$exe" >/dev/null 2>&1 &
pid=$!
sleep 2
shot question
if [ "$answer" = yes ]; then keys Return; else keys Escape; fi
sleep 1
shot after-restart
keys ctrl+w
sleep 0.5
shot after-restart-scoreboard
keys ctrl+w
sleep 0.3
# One more point, then the program ends normally ("Game Over?" answered OK).
keys 2
sleep 0.3
xdotool key --clearmodifiers alt+F4
sleep 0.5
# Cancel is the default button: over to OK first.
keys shift+Tab space
sleep 1
kill "$pid" 2>/dev/null && echo "still running after Game Over" && exit 1
wait "$pid" 2>/dev/null || true
kill "$wm" 2>/dev/null || true

journal=$(hall_journal)
[ "$(echo "$journal" | wc -l)" = 1 ] && [ -f "$journal" ] || { echo "not one journal for the hall folder: $journal"; exit 1; }
last_state=$(tail -n 2 "$journal" | head -n 1)
echo "last command: $last_state"
case "$answer" in
yes) expected='"points":[5,4]' ;;
*) expected='"points":[0,1]' ;;
esac
echo "$last_state" | grep -qF "$expected" || { echo "expected $expected"; exit 1; }
tail -n 1 "$journal" | grep -q '"c":"end"' || { echo "journal not closed"; exit 1; }
echo "ok"
