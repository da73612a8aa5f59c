#!/usr/bin/env bash
# What the scorer's page shows during a match under the rules, in a real browser against the
# real program: run inside `xvfb-run -a -s '-screen 0 1920x1080x24' tests/remote/remote_page.sh
# <Brantelo> <remote_driver> [folder for the pictures]`. The program starts with the rule set
# "Halle" and a 45-character team name with umlauts and ß; the driver plays a set and a set ball
# through the page (see remote_driver's "shots"). Exits 77 (skipped) where Chromium is missing.
set -u
command -v chromium >/dev/null || command -v chromium-browser >/dev/null || command -v google-chrome >/dev/null \
    || { echo "no Chromium: skipped"; exit 77; }
source "$(cd "$(dirname "$0")" && pwd)/remote_program.sh"
export REMOTE_SETTINGS='"Monitor": 0, "Comanda1": "TSV Grün-Weiß Mühlhausen-Ehrenfriedersdorf II", "Comanda2": "SC Gästedorf", "Rules": "Halle", "CNames": "TSV Grün-Weiß Mühlhausen-Ehrenfriedersdorf II - SC Gästedorf", "Title": "Regionalliga Süd"'
# The running text's lines, so the page has one to name.
before_remote_start() {
    printf '%s\r\n' 'Grüße aus Köln – Bäckerei Müller – Autohaus Brenner' 'Nächstes Heimspiel: Samstag, 19:30 Uhr' >"$1/Werbung.txt"
}
start_remote_program "$1" "$2" || exit 1
shots=${3:-$work/shots}
mkdir -p "$shots"

"$driver" shots --port "$port" --key "$key" --out "$shots"
status=$?
if ! kill -0 "$pid" 2>/dev/null; then
    echo "the program ended on the way"
    status=1
fi
if [[ $status -ne 0 ]]; then
    echo "--- program log"
    cat "$work/program.log"
fi
exit $status
