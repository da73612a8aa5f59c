#!/usr/bin/env bash
# The real program on a virtual X screen with a window manager:
#  - SIGTERM and SIGHUP after a line was added: the line is in "Werbung.txt", exit code 0;
#  - a second start in the same folder ends at once, one copy runs, its console in front.
# Usage: program_lifetime.sh <path of Brantelo>   (starts its own Xvfb through xvfb-run)
set -euo pipefail
source "$(cd "$(dirname "$0")" && pwd)/../scripts/start-openbox.sh"
exe=$(readlink -f "$1")

if [ -z "${DISPLAY:-}" ]; then
  exec xvfb-run -a -s '-screen 0 1920x1080x24' bash "$0" "$exe"
fi

work=$(mktemp -d)
wm=
cleanup() {
  for p in $(jobs -p); do kill "$p" 2>/dev/null || true; done
  rm -rf "$work"
}
trap cleanup EXIT
export HOME=$work/home XDG_CONFIG_HOME=$work/home/.config
mkdir -p "$HOME" "$work/run"
cd "$work/run"

fail() { echo "FAIL: $*" >&2; exit 1; }

start_openbox

# Waits up to 20 s for the console of process $1 (both windows carry its caption; the console
# is the narrower one); prints its window id.
console_of() {
  local pid=$1 id ids best bestw
  for _ in $(seq 200); do
    ids=$(xdotool search --onlyvisible --pid "$pid" --name '^Brantelo 0\.92$' 2>/dev/null || true)
    if [ "$(echo "$ids" | grep -c .)" -ge 2 ]; then
      best= bestw=
      for id in $ids; do
        eval "$(xdotool getwindowgeometry --shell "$id")"
        if [ -z "$bestw" ] || [ "$WIDTH" -lt "$bestw" ]; then best=$id bestw=$WIDTH; fi
      done
      echo "$best"; return 0
    fi
    kill -0 "$pid" 2>/dev/null || return 1
    sleep 0.1
  done
  return 1
}

# Types a line into the line editor of console $1 and adds it with Enter.
add_line() {
  local id=$1 text=$2 w h before now
  # Until the window manager's frame is known the console still moves and resizes itself:
  # wait until its geometry holds still, in front.
  before=
  for _ in $(seq 50); do
    xdotool windowactivate --sync "$id" 2>/dev/null || true
    now=$(xdotool getwindowgeometry --shell "$id")
    [ "$now" = "$before" ] && [ "$(xdotool getactivewindow 2>/dev/null)" = "$id" ] && break
    before=$now
    sleep 0.3
  done
  eval "$now"
  w=$WIDTH; h=$HEIGHT
  # The editor sits at (4, 4) in the 122-pixel bottom panel of the 414-pixel centre column.
  xdotool mousemove --sync --window "$id" $(((w - 414) / 2 + 4 + 100)) $((h - 122 + 4 + 11))
  xdotool click 1
  sleep 0.3
  xdotool key --clearmodifiers ctrl+a
  xdotool type --delay 5 "$text"
  xdotool key Return
  sleep 0.3
}

for sig in TERM HUP; do
  rm -f Werbung.txt
  "$exe" >"$work/out.$sig" 2>&1 &
  pid=$!
  id=$(console_of "$pid") || fail "no console window ($sig)"
  add_line "$id" "Zeile vor SIG$sig"
  kill -"$sig" "$pid"
  rc=0
  for _ in $(seq 100); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
  wait "$pid" || rc=$?
  [ "$rc" -eq 0 ] || { cat "$work/out.$sig" >&2; fail "SIG$sig: exit code $rc"; }
  grep -q "Zeile vor SIG$sig" Werbung.txt || fail "SIG$sig: the added line is not in Werbung.txt: $(cat Werbung.txt 2>/dev/null)"
  echo "ok: SIG$sig saved the added line, exit code 0"
done

# One copy per folder.
"$exe" >"$work/out.first" 2>&1 &
first=$!
console=$(console_of "$first") || fail "no console window (first copy)"
board=$(xdotool search --onlyvisible --pid "$first" 2>/dev/null | grep -vx "$console" | head -n1 || true)
[ -n "$board" ] || fail "no scoreboard window"
xdotool windowactivate --sync "$board"
[ "$(xdotool getactivewindow)" = "$board" ] || fail "could not put the scoreboard in front"

rc=0
timeout 20 "$exe" >"$work/out.second" 2>&1 || rc=$?
[ "$rc" -eq 0 ] || fail "the second start ended with $rc"
kill -0 "$first" 2>/dev/null || fail "the first copy is gone"
front=
for _ in $(seq 50); do
  front=$(xdotool getactivewindow 2>/dev/null || true)
  [ "$front" = "$console" ] && break
  sleep 0.1
done
[ "$front" = "$console" ] || fail "the first copy's console is not in front"
echo "ok: second start ended, the first copy runs on, its console in front"

kill -TERM "$first"
wait "$first" || fail "first copy: exit code $?"
[ ! -e .Brantelo.lock ] || fail "the lock file stayed"
echo "ok: all"
