#!/usr/bin/env bash
# The remote page in headless Chromium against the real program (under Xvfb at 1920 x 1080
# with openbox, the remote on, loopback only):
#
#   bench/bench_remote.sh latency <Brantelo> <remote_driver> [taps]
#       from a tap on the page to the board's repaint of the new score (the program's paint
#       trace, BRANTELO_PAINT_TRACE, on the same monotonic clock): median and p95 (200 taps);
#       then as many calls of `POST /api/command` with the same device's key, from the call
#       to the repaint, in the same run.
#   bench/bench_remote.sh load <Brantelo> <remote_driver> [seconds] [pages] [rate]
#       20 paired pages sending 100 commands a second between them for 60 s, the running text
#       on: commands sent, acked and journaled, the running text's paint gaps without and with
#       the load, and the program's resident memory at the start, middle and end.
#   bench/bench_remote.sh shots <Brantelo> <remote_driver> [folder]
#       docs/screenshot-remote-phone.png (390 x 844, scale 3) and
#       docs/screenshot-remote-tablet.png (1024 x 768, scale 2), and the smallest button.
#
# <remote_driver> is build/tests/remote/remote_driver. Builds nothing; needs chromium,
# xvfb-run and openbox (scripts/install-deps.sh installs them).
set -uo pipefail
here=$(cd "$(dirname "$0")" && pwd)

if [[ "${1:-}" != --inner ]]; then
    [[ $# -ge 3 ]] || { sed -n '2,18p' "$0" >&2; exit 64; }
    mode=$1
    out=
    [[ "$mode" == shots ]] && out=$(realpath "${4:-$here/../docs}")
    exec xvfb-run -a -s '-screen 0 1920x1080x24' bash "$0" --inner "$mode" "$(realpath "$2")" "$(realpath "$3")" "${4:-}" \
        "${5:-}" "${6:-}" "$out"
fi
mode=$2
source "$here/../tests/remote/remote_program.sh"
trace_dir=$(mktemp -d)
trace="$trace_dir/paint.log"
trap 'remote_cleanup; rm -rf "$trace_dir"' EXIT
# The running text's lines (the load run starts it from the page).
before_remote_start() {
    printf '%s\r\n' \
        'Grüße aus Köln – Bäckerei Müller – Autohaus Brenner – Stadtwerke Nordhausen' \
        'Nächstes Heimspiel: Samstag, 19:30 Uhr – Eintritt frei für Kinder unter 12 Jahren' >"$1/Werbung.txt"
}
# The pictures show a match under the rules with a long team name (as tests/remote/remote_page.sh).
[[ "$mode" == shots ]] && export REMOTE_SETTINGS='"Monitor": 0, "Comanda1": "TSV Grün-Weiß Mühlhausen-Ehrenfriedersdorf II", "Comanda2": "SC Gästedorf", "Rules": "Halle", "CNames": "TSV Grün-Weiß Mühlhausen-Ehrenfriedersdorf II - SC Gästedorf", "Title": "Regionalliga Süd"'
start_remote_program "$3" "$4" BRANTELO_PAINT_TRACE="$trace" || exit 1
case "$mode" in
    latency)
        "$driver" latency --port "$port" --key "$key" --trace "$trace" --taps "${5:-200}"
        ;;
    load)
        "$driver" load --port "$port" --key "$key" --work "$work" --trace "$trace" --pid "$pid" ${BENCH_BASELINE:+--baseline "$BENCH_BASELINE"} \
            --seconds "${5:-60}" --pages "${6:-20}" --rate "${7:-100}"
        ;;
    shots)
        "$driver" shots --port "$port" --key "$key" --out "$8"
        ;;
    *)
        echo "unknown mode $mode" >&2
        exit 64
        ;;
esac
status=$?
kill -0 "$pid" 2>/dev/null || { echo "the program ended on the way"; tail -20 "$work/program.log"; status=1; }
exit $status
