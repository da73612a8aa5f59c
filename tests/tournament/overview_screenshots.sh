#!/usr/bin/env bash
# Screenshots of the overview page with 3 and with 16 courts (docs/screenshot-tournament-*.png):
# a mosquitto of its own on a free loopback port, retained court states as the courts publish
# them, BranteloTurnier, and headless Chromium at 1920 x 1080.
#   tests/tournament/overview_screenshots.sh build/BranteloTurnier docs
set -euo pipefail
overview=$1
out=${2:-docs}
work=$(mktemp -d)
pids=()
cleanup() { for p in "${pids[@]}"; do kill "$p" 2>/dev/null || true; done; rm -rf "$work"; }
trap cleanup EXIT

port=$(python3 -c 'import socket; s=socket.socket(); s.bind(("127.0.0.1",0)); print(s.getsockname()[1])')
printf 'listener %s 127.0.0.1\nallow_anonymous true\n' "$port" > "$work/m.conf"
mosquitto -c "$work/m.conf" 2>/dev/null & pids+=($!)
for _ in $(seq 50); do (exec 3<>/dev/tcp/127.0.0.1/"$port") 2>/dev/null && break; sleep 0.1; done

shot() {
    local courts=$1 file=$2 tournament=$3
    python3 - "$courts" "$tournament" > "$work/states" <<'PY'
import json, sys, random
random.seed(7)
n = int(sys.argv[1]); tournament = sys.argv[2]
teams = ["TSV Ulm", "VfB Jena", "SC Ülzen", "MTV Zwickau", "TV Rottenburg", "SV Lohhof", "USC Münster",
         "Dresdner SC", "VC Olympia", "TuS Kriftel", "BBSC Berlin", "SSC Schwerin", "VCO Dresden",
         "TV Bühl", "FT Freiburg", "ASV Dachau", "DJK Karbach", "TSG Solingen", "VV Grimma",
         "SWD Düren", "TG Bad Soden", "Volley Leipzig", "TSV Haching", "VfL Potsdam",
         "Eintracht Spontent", "SV Warnemünde", "TV Dingolfing", "Blau-Weiß Dresden", "TSV Giesen",
         "SCU Emlichheim", "ETV Hamburg", "VC Neuwied"]
topic = "".join(c if c.isalnum() else "-" for c in tournament.lower().replace("ü", "ue"))
for i in range(n):
    court = "Feld %d" % (i + 1)
    s1, s2 = random.randint(0, 2), random.randint(0, 2)
    p1, p2 = random.randint(0, 24), random.randint(0, 24)
    serve = random.choice([1, 2])
    state = {"tournament": tournament, "court": court, "match": "%08x" % random.getrandbits(32), "seq": p1 + p2 + 3,
             "title": "", "set": s1 + s2 + 1, "history": [], "proposal": None, "countdown": None, "clock": None,
             "ticker": {"text": "", "moving": False},
             "left": {"name": teams[2 * i % len(teams)], "points": p1, "sets": s1, "timeouts": random.randint(0, 2), "serving": serve == 1, "ball": None, "logo": None},
             "right": {"name": teams[(2 * i + 1) % len(teams)], "points": p2, "sets": s2, "timeouts": random.randint(0, 2), "serving": serve == 2, "ball": None, "logo": None}}
    online = "0" if i == n - 1 and n > 3 else "1"
    print("brantelo/%s/feld-%d/state\t%s" % (topic, i + 1, json.dumps(state, ensure_ascii=False)))
    print("brantelo/%s/feld-%d/online\t%s" % (topic, i + 1, online))
PY
    while IFS=$'\t' read -r t m; do mosquitto_pub -p "$port" -r -q 1 -t "$t" -m "$m"; done < "$work/states"
    "$overview" --broker "127.0.0.1:$port" --tournament "$tournament" --port 0 > "$work/url" 2>/dev/null & local opid=$!
    pids+=($opid)
    for _ in $(seq 50); do grep -q http "$work/url" && break; sleep 0.1; done
    local url; url=$(grep -o 'http://[^ ]*' "$work/url")
    sleep 1
    chromium --headless=new --no-sandbox --disable-gpu --hide-scrollbars --user-data-dir="$work/chrome" \
        --window-size=1920,1080 --virtual-time-budget=4000 --screenshot="$file" "$url" >/dev/null 2>&1
    kill "$opid"
}
shot 3 "$out/screenshot-tournament-3.png" "Pfingstturnier Süd"
shot 16 "$out/screenshot-tournament-16.png" "Beach-Cup Warnemünde"
echo "written: $out/screenshot-tournament-3.png $out/screenshot-tournament-16.png"
