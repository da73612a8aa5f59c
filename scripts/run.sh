#!/usr/bin/env bash
# Installs what is missing, builds, and starts the scoreboard from the current folder.
set -euo pipefail
here=$(pwd)
root="$(cd "$(dirname "$0")/.." && pwd)"
bash "$root/scripts/install-deps.sh"
bash "$root/scripts/build.sh"
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ] && [ -z "${QT_QPA_PLATFORM:-}" ]; then
  echo "There is no display here (neither DISPLAY nor WAYLAND_DISPLAY is set)." >&2
  echo "Run it on a virtual screen instead:  xvfb-run -a -s '-screen 0 1920x1080x24' bash scripts/run.sh" >&2
  exit 2
fi
cd "$here"
exec "$root/build/Brantelo"
