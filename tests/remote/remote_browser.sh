#!/usr/bin/env bash
# The remote in a real browser against the real program: run inside
# `xvfb-run -a -s '-screen 0 1920x1080x24' tests/remote/remote_browser.sh <Brantelo> <remote_driver>`.
# Pairs a headless Chromium page, taps "+1" three times and checks the board, the journal and
# the page; wrong keys are refused and change nothing; a second page sees the first one's
# points. Exits 77 (skipped) where Chromium is missing.
set -u
command -v chromium >/dev/null || command -v chromium-browser >/dev/null || command -v google-chrome >/dev/null \
    || { echo "no Chromium: skipped"; exit 77; }
source "$(cd "$(dirname "$0")" && pwd)/remote_program.sh"
start_remote_program "$1" "$2" || exit 1

"$driver" check --port "$port" --key "$key" --work "$work"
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
