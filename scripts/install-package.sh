#!/usr/bin/env bash
# Builds the .deb (unless one is given) and installs it with apt-get, which also installs what
# it depends on; through sudo when not run as root, so the same line works on a desktop and
# on a minimal system without sudo.
#
#   bash scripts/install-package.sh [path of a brantelo_*.deb]
set -euo pipefail
# A package named on the command line counts from the folder the script was started in.
given=
if [ $# -ge 1 ]; then given=$(readlink -f "$1"); fi
cd "$(dirname "$0")/.."
sudo=""
if [ "$(id -u)" -ne 0 ]; then sudo="sudo"; fi

if [ -n "$given" ]; then
  deb=$given
else
  bash scripts/install-deps.sh --packaging
  bash scripts/build.sh
  rm -f build/brantelo_*.deb
  (cd build && cpack -G DEB >/dev/null)
  debs=(build/brantelo_*.deb)
  deb=$(readlink -f "${debs[0]}")
fi
[ -f "$deb" ] || { echo "no package at $deb" >&2; exit 1; }
echo "Installing $deb"
$sudo env DEBIAN_FRONTEND=noninteractive apt-get install -y --no-install-recommends "$deb"
