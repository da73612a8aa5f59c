#!/usr/bin/env bash
# The real program on a virtual X server with the tournament switched on and a wrong password:
# the console's caption names the broker's refusal, and the board's running text keeps moving
# meanwhile (paint trace). Run inside `xvfb-run -a -s '-screen 0 1920x1080x24'
# tests/tournament/program_caption.sh <Brantelo>`. Needs mosquitto, mosquitto_passwd, xdotool,
# openbox and python3.
set -eu
source "$(cd "$(dirname "$0")/../.." && pwd)/scripts/start-openbox.sh"
exe=$(readlink -f "$1")
work=$(mktemp -d)
pids=()
cleanup() { for p in "${pids[@]}"; do kill "$p" 2>/dev/null || true; done; rm -rf "$work"; }
trap cleanup EXIT
mkdir -p "$work/home" "$work/data" "$work/run"
export HOME="$work/home" XDG_DATA_HOME="$work/data" XDG_CONFIG_HOME="$work/home" QT_QPA_PLATFORM=xcb

port=$(python3 -c 'import socket; s=socket.socket(); s.bind(("127.0.0.1",0)); print(s.getsockname()[1])')
mosquitto_passwd -b -c "$work/passwd" feld-1 richtig
printf 'listener %s 127.0.0.1\nallow_anonymous false\npassword_file %s\nuser %s\n' "$port" "$work/passwd" "$(id -un)" > "$work/m.conf"
mosquitto -c "$work/m.conf" 2>/dev/null & pids+=($!)

start_openbox
pids+=("$wm")
cd "$work/run"

# A first run writes a whole settings file; the tournament's values go into it.
"$exe" >"$work/first.log" 2>&1 & pid=$!
for _ in $(seq 100); do xdotool search --name '^Brantelo' >/dev/null 2>&1 && break; sleep 0.1; done
kill -TERM "$pid" 2>/dev/null || { echo "the first run ended by itself:" >&2; cat "$work/first.log" >&2; exit 1; }
wait "$pid" 2>/dev/null || true
settings="$work/home/Quorvane/Brantelo.json"
python3 - "$settings" "$port" <<'PY'
import json, sys
path, port = sys.argv[1], int(sys.argv[2])
s = json.load(open(path))
s.update({"MqttOn": 1, "MqttHost": "127.0.0.1", "MqttPort": port, "MqttTls": 0, "MqttUser": "feld-1",
          "MqttPassword": "falsch", "Tournament": "Pfingstturnier Süd", "Court": "Feld 1"})
json.dump(s, open(path, "w"), indent=4)
PY

printf 'Pfingstturnier Süd – Feld 1\r\n' > "$work/run/Werbung.txt"
trace="$work/paint.trace"
BRANTELO_PAINT_TRACE="$trace" "$exe" >/dev/null 2>&1 & pid=$!
pids+=("$pid")
refused='Turnier: Broker weist die Anmeldung ab'
found=
for _ in $(seq 150); do
    if xdotool search --name "$refused" >/dev/null 2>&1; then found=1; break; fi
    sleep 0.1
done
title=$(xdotool search --name '^Brantelo' getwindowname 2>/dev/null | head -n 1 || true)
[ -n "$found" ] || { echo "FAIL: the caption does not name the refusal: $title" >&2; exit 1; }
# From here on the broker keeps refusing; the start-up before it is not this test's business.
since=$(python3 -c 'import time; print(time.monotonic_ns())')
case "$title" in *falsch\"*|*richtig*) echo "FAIL: the caption shows a password: $title" >&2; exit 1 ;; esac
echo "caption: $(xdotool search --name "$refused" getwindowname | head -n 1)"
# For 5 s of refusal the user-interface thread was never busy for long: the trace
# logs every event over 8 ms; none may reach 100 ms.
sleep 5
kill -TERM "$pid"
wait "$pid" 2>/dev/null || true
longest=$(awk -v since="$since" '$1 == "busy" && $2 >= since && $3 > m { m = $3 } END { print m + 0 }' "$trace")
echo "paint trace: $(grep -c '^paint' "$trace" || true) paints, longest busy event after the refusal ${longest} ms"
awk -v m="$longest" 'BEGIN { exit !(m < 100) }' || { echo "FAIL: the board stalled for ${longest} ms" >&2; exit 1; }
echo "PASS"
