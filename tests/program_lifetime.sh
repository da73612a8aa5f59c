#!/usr/bin/env bash
# The real program on a virtual X screen with a window manager:
#  - SIGTERM and SIGHUP after a line was added: the line is in "Werbung.txt", exit code 0;
#  - SIGTERM while "Werbung.txt" cannot be written: no box waits for an answer, the program
#    ends, and the failure is on the error stream and in the report file beside the settings;
#  - a settings change (F7, the clock option) is in the settings file at once: killed with
#    SIGKILL, the next start finds it;
#  - absurd window bounds in the settings file: the console comes onto the screen, at most its
#    size, the program stays small and ends on SIGTERM;
#  - SIGTERM (and SIGHUP) while a start-up box is open (settings read in part, the resume
#    question, the hall folder that cannot be made): exit code 0, no crash, the settings file
#    whole;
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

settings=$XDG_CONFIG_HOME/Quorvane/Brantelo.json
report=$XDG_CONFIG_HOME/Quorvane/Brantelo-Fehler.txt

# Waits up to 30 s (a loaded machine) for process $1 to end; sets rc to its exit code, or to
# "hangs".
ended() {
  local pid=$1
  rc=0
  for _ in $(seq 300); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
  if kill -0 "$pid" 2>/dev/null; then kill -KILL "$pid"; wait "$pid" 2>/dev/null || true; rc=hangs; return; fi
  wait "$pid" || rc=$?
}

# An end nobody watches: the list cannot be written, and no box may wait for an answer.
rm -f Werbung.txt
mkdir Werbung.txt
"$exe" >"$work/out.unwatched" 2>&1 &
pid=$!
console_of "$pid" >/dev/null || fail "no console window (unwatched end)"
kill -TERM "$pid"
ended "$pid"
[ "$rc" = 0 ] || { cat "$work/out.unwatched" >&2; fail "SIGTERM with Werbung.txt not writable: $rc"; }
grep -q 'Werbung.txt' "$work/out.unwatched" || fail "the failure is not on the error stream"
grep -q '(SIGTERM): .*Werbung.txt' "$report" 2>/dev/null || fail "the failure is not in $report: $(cat "$report" 2>/dev/null)"
rmdir Werbung.txt
echo "ok: SIGTERM with a failing save ended at once and reported to the error stream and $report"

# A settings change survives a kill.
rm -f "$settings"
"$exe" >"$work/out.kill" 2>&1 &
pid=$!
id=$(console_of "$pid") || fail "no console window (settings change)"
xdotool windowactivate --sync "$id" 2>/dev/null || true
xdotool key F7
for _ in $(seq 200); do grep -q '"Clock": 0' "$settings" 2>/dev/null && break; sleep 0.1; done
kill -KILL "$pid"; wait "$pid" 2>/dev/null || true
grep -q '"Clock": 0' "$settings" 2>/dev/null || fail "the clock option is not in the settings file after a kill: $(cat "$settings" 2>/dev/null)"
"$exe" >"$work/out.again" 2>&1 &
pid=$!
console_of "$pid" >/dev/null || fail "no console window (start after the kill)"
kill -TERM "$pid"
ended "$pid"
[ "$rc" = 0 ] || fail "the start after the kill ended with $rc"
grep -q '"Clock": 0' "$settings" || fail "the next start did not take the clock option: $(cat "$settings")"
echo "ok: the clock option reached the settings file at once, and the start after a kill took it"

# Absurd bounds: the largest size and the smallest place a 32-bit value allows.
python3 - "$settings" <<'PY'
import json, sys
path = sys.argv[1]
values = json.load(open(path))
values.update({"L": -2147483648, "T": -2147483648, "W": 2147483647, "H": 2147483647})
json.dump(values, open(path, "w"), indent=4)
PY
"$exe" >"$work/out.bounds" 2>&1 &
pid=$!
id=$(console_of "$pid") || fail "no console window (absurd bounds)"
sleep 1
eval "$(xdotool getwindowgeometry --shell "$id")"
{ [ "$X" -ge 0 ] && [ "$Y" -ge 0 ] && [ "$WIDTH" -le 1920 ] && [ "$HEIGHT" -le 1080 ]; } \
  || fail "the console is at $X,$Y with $WIDTH x $HEIGHT, not on the 1920 x 1080 screen"
rss=$(awk '/^VmRSS/ {print $2}' "/proc/$pid/status")
[ "$rss" -lt 600000 ] || fail "absurd bounds: $rss kB resident"
kill -TERM "$pid"
ended "$pid"
[ "$rc" = 0 ] || fail "absurd bounds: SIGTERM gave $rc"
python3 - "$settings" <<'PY' || fail "absurd bounds were stored again: $(grep -E '"[LTWH]"' "$settings")"
import json, sys
v = json.load(open(sys.argv[1]))
sys.exit(0 if 0 <= v["L"] and 0 <= v["T"] and v["W"] <= 1920 and v["H"] <= 1080 else 1)
PY
echo "ok: absurd bounds gave a console of ${WIDTH}x${HEIGHT} at $X,$Y, $rss kB, ended on SIGTERM, stored on the screen"
rm -f "$settings"

# An end signal while a start-up box is open (neither window shows before it is answered):
# the program ends at once without a crash, and the settings file is whole.
box_of() {
  local pid=$1 ids
  for _ in $(seq 200); do
    ids=$(xdotool search --onlyvisible --pid "$pid" 2>/dev/null || true)
    if [ -n "$ids" ]; then echo "$ids" | head -n1; return 0; fi
    kill -0 "$pid" 2>/dev/null || return 1
    sleep 0.1
  done
  return 1
}
settings_whole() {
  python3 -c 'import json, sys; v = json.load(open(sys.argv[1])); sys.exit(0 if len(v) > 20 and "Speed" in v else 1)' "$settings"
}
"$exe" >"$work/out.plain" 2>&1 &
pid=$!
console_of "$pid" >/dev/null || fail "no console window (before the boxes)"
kill -TERM "$pid"
ended "$pid"
settings_whole || fail "no whole settings file to start from: $(cat "$settings")"

# A value deleted by hand: the box about settings read in part.
python3 - "$settings" <<'PY'
import json, sys
path = sys.argv[1]
values = json.load(open(path))
del values["Speed"]
json.dump(values, open(path, "w"), indent=4)
PY
"$exe" >"$work/out.partial" 2>&1 &
pid=$!
box_of "$pid" >/dev/null || fail "no box about the settings read in part"
sleep 0.5
kill -TERM "$pid"
ended "$pid"
[ "$rc" = 0 ] || { cat "$work/out.partial" >&2; fail "SIGTERM during the box about settings read in part: $rc"; }
settings_whole || fail "the settings file after SIGTERM in the box: $(cat "$settings")"
[ -f "$settings.partial" ] || fail "the file read in part was not kept as .partial"
echo "ok: SIGTERM during the box about settings read in part ended with 0, the settings whole"

# A match killed with SIGKILL: the resume question at the next start.
journal_lines() { cat "$(find "$HOME/.local/share" -name Spiel.journal 2>/dev/null | head -n1)" 2>/dev/null | wc -l; }
"$exe" >"$work/out.match" 2>&1 &
pid=$!
id=$(console_of "$pid") || fail "no console window (a match to resume)"
xdotool windowactivate --sync "$id" 2>/dev/null || true
xdotool key --clearmodifiers 1
for _ in $(seq 100); do [ "$(journal_lines)" -ge 2 ] && break; sleep 0.1; done
[ "$(journal_lines)" -ge 2 ] || fail "the point is not in the journal"
kill -KILL "$pid"; wait "$pid" 2>/dev/null || true
for sig in TERM HUP; do
  "$exe" >"$work/out.resume.$sig" 2>&1 &
  pid=$!
  box_of "$pid" >/dev/null || fail "no resume question (SIG$sig)"
  sleep 0.5
  kill -"$sig" "$pid"
  ended "$pid"
  [ "$rc" = 0 ] || { cat "$work/out.resume.$sig" >&2; fail "SIG$sig during the resume question: $rc"; }
  settings_whole || fail "the settings file after SIG$sig in the resume question: $(cat "$settings")"
  echo "ok: SIG$sig during the resume question ended with 0, the settings whole"
done
# Nobody answered the question: the unfinished match stays and is offered again.
"$exe" >"$work/out.again" 2>&1 &
pid=$!
box_of "$pid" >/dev/null || fail "the unfinished match is not offered again after the end signals"
sleep 0.5
kill -TERM "$pid"
ended "$pid"
[ "$rc" = 0 ] || fail "SIGTERM during the offered question again: $rc"
echo "ok: the unfinished match is offered again after end signals during its question"
rm -f "$settings.partial"
# The last round's match is not offered to the starts below.
find "$HOME/.local/share" -name 'Spiel*.journal' -delete

# The hall folder cannot be made (a file holds its name): its error box, then SIGTERM.
touch "$HOME/Brantelo"
"$exe" --hall-folder >"$work/out.hall" 2>&1 &
pid=$!
box=$(box_of "$pid") || fail "no box about the hall folder"
[ "$(xdotool getwindowname "$box")" = Brantelo ] || fail "the window open at the start is not the hall folder's box: $(xdotool getwindowname "$box")"
sleep 0.5
kill -TERM "$pid"
ended "$pid"
[ "$rc" = 0 ] || { cat "$work/out.hall" >&2; fail "SIGTERM during the box about the hall folder: $rc"; }
settings_whole || fail "the settings file after SIGTERM in the hall folder's box: $(cat "$settings")"
[ ! -e .Brantelo.lock ] || fail "the lock file stayed after SIGTERM in the hall folder's box"
rm -f "$HOME/Brantelo"
echo "ok: SIGTERM during the box about the hall folder ended with 0, the settings whole"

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
