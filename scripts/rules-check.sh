#!/usr/bin/env bash
# The real program with the rules "Halle" under a virtual X server: points to 25:23, the
# proposal bar appears, Enter confirms the set end (0:0, sets 1:0, set 2 in the journal),
# Ctrl+B writes the match report into "Berichte". Then a set ended during a technical timeout's
# countdown leaves the feed's clock a clock; killed at a match ball, the resumed program shows
# the ball and the match-end proposal again, and the closed match takes no stray points. Run inside
# `xvfb-run -a -s '-screen 0 1920x1080x24' scripts/rules-check.sh <Brantelo> [screenshot folder]`.
# Needs xdotool, openbox, curl and imagemagick's import.
set -eu
source "$(cd "$(dirname "$0")" && pwd)/start-openbox.sh"
exe=$1
shots=${2:-}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/home/Quorvane" "$work/data" "$work/run"
export HOME="$work/home" XDG_DATA_HOME="$work/data" XDG_CONFIG_HOME="$work/home" QT_QPA_PLATFORM=xcb
# A settings file with nothing but the rule set and the board's line for it: everything else
# keeps its default.
# The feed on a loopback port of its own, to read what it shows.
port=$((20000 + $$ % 20000))
printf '{\n    "Rules": "Halle",\n    "RulesBoard": 1,\n    "FeedOn": 1,\n    "FeedPort": %d\n}\n' "$port" \
  >"$work/home/Quorvane/Brantelo.json"

start_openbox
cd "$work/run"

shot() { [ -n "$shots" ] && import -window root "$shots/$1.png" || true; }
keys() { for k in "$@"; do xdotool key --clearmodifiers "$k"; sleep 0.04; done; }
# The hall folder's own journal, under <data>/Brantelo/Hallen/<hash of the folder>/.
last() {
  local journal
  journal=$(find "$work/data/Brantelo" -name Spiel.journal -print -quit 2>/dev/null)
  [ -n "$journal" ] && tail -n 1 "$journal"
}
# Waits until the journal's last entry holds the text (the program may lag under load).
await() {
  for _ in $(seq 1 100); do
    last | grep -qF "$1" && return 0
    sleep 0.1
  done
  echo "expected $1 in: $(last)"
  cat "$work/log"
  return 1
}

feed() { curl -s --max-time 2 "http://127.0.0.1:$port/api/state" || true; }
# Waits until the feed's state holds the text.
await_feed() {
  for _ in $(seq 1 100); do
    feed | grep -qF "$1" && return 0
    sleep 0.1
  done
  echo "expected $1 in the feed: $(feed)"
  return 1
}
start() {
  "$exe" >>"$work/log" 2>&1 &
  pid=$!
  # Up once the console shows (a busy machine may take a while).
  for _ in $(seq 1 300); do
    xdotool search --onlyvisible --name '^Brantelo' >/dev/null 2>&1 && break
    sleep 0.1
  done
  sleep 1
}

start
shot started
for _ in $(seq 1 24); do keys 1; done
for _ in $(seq 1 23); do keys 2; done
await '"points":[24,23]'
sleep 0.3
shot ball
keys 1
await '"points":[25,23]'
sleep 0.5
shot bar
# The bar does not block: Enter confirms from the scoreboard as well.
keys ctrl+w
sleep 0.3
keys Return
# The set end, and the end of the technical timeout's countdown with it.
await '"sets":[1,0]'
await '"points":[0,0]'
last | grep -qF '"sets":[1,0]' || { echo "sets not 1:0: $(last)"; exit 1; }
last | grep -qF '"set":2,' || { echo "set number not 2: $(last)"; exit 1; }
last | grep -qF '"history":[[25,23]]' || { echo "no set history: $(last)"; exit 1; }
sleep 0.5
shot confirmed
keys ctrl+w
sleep 0.3
keys ctrl+b
for _ in $(seq 1 50); do
  # the worker writes the PDF, the CSV, then the JSON
  ls "$work/run/Berichte/"*.json >/dev/null 2>&1 && break
  sleep 0.2
done
ls "$work/run/Berichte/"*.pdf "$work/run/Berichte/"*.csv "$work/run/Berichte/"*.json >/dev/null || { echo "no report"; exit 1; }

# Set 2 to 25:0 while the technical timeout of 16 counts down: after Enter the feed shows no
# countdown any more.
for _ in $(seq 1 25); do keys 1; done
await '"points":[25,0]'
feed | grep -qF '"countdown":null' && { echo "no countdown running at 25:0: $(feed)"; exit 1; }
keys Return
await '"c":"countdown-end"'
await_feed '"countdown":null'
shot feed-clock

# Set 3 to the match ball, then killed and started again: the resumed match shows the ball,
# and its last point the match-end proposal.
for _ in $(seq 1 24); do keys 1; done
await '"points":[24,0]'
await_feed '"ball":"MATCHBALL"'
kill -KILL "$pid"
wait "$pid" 2>/dev/null || true
start
keys Return # "Spielstand wiederherstellen?" Yes
sleep 1
await_feed '"points":24'
await_feed '"ball":"MATCHBALL"'
shot resumed-ball
keys 1
await_feed '"proposal":"Spiel beendet'
keys Return
await '"sets":[3,0]'
await_feed '"proposal":null'
shot closed

# The closed match: stray points, a set won by key and the next set change nothing.
lines=$(wc -l <"$(find "$work/data/Brantelo" -name Spiel.journal -print -quit)")
keys 1 1 1 F12 F6 alt+1
sleep 1
[ "$(wc -l <"$(find "$work/data/Brantelo" -name Spiel.journal -print -quit)")" = "$lines" ] \
  || { echo "the closed match took a command: $(last)"; exit 1; }
feed | grep -qF '"points":0' || { echo "points after the match end: $(feed)"; exit 1; }

xdotool key --clearmodifiers alt+F4
sleep 0.5
keys shift+Tab space
sleep 1
kill "$pid" 2>/dev/null && echo "still running after Game Over" && exit 1
wait "$pid" 2>/dev/null || true
kill "$wm" 2>/dev/null || true
echo "ok"
