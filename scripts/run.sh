#!/usr/bin/env bash
# Starts the scoreboard: checks for a display first, installs what is missing, builds only the
# program (the tests and benchmarks are built by scripts/test.sh), and starts it.
# Started from inside the repository it works in run/ there (ignored by git), so the files it
# writes ("Werbung.txt", ...) stay out of the sources; started from any other folder it works
# in that folder (a hall folder, for example).
set -euo pipefail
here=$(pwd)
root="$(cd "$(dirname "$0")/.." && pwd)"
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ] && [ -z "${QT_QPA_PLATFORM:-}" ]; then
  echo "There is no display here (neither DISPLAY nor WAYLAND_DISPLAY is set)." >&2
  echo "Run it on a virtual screen instead (scripts/install-deps.sh installs xvfb-run):" >&2
  echo "  xvfb-run -a -s '-screen 0 1920x1080x24' bash scripts/run.sh" >&2
  exit 2
fi
bash "$root/scripts/install-deps.sh"
bash "$root/scripts/build.sh" Brantelo
case "$here/" in
  "$root"/*) here="$root/run"; mkdir -p "$here" ;;
esac
cd "$here"
echo "Working folder: $here"
exec "$root/build/Brantelo"
