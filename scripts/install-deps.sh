#!/usr/bin/env bash
# Installs the Debian 12 packages that building, testing and running the scoreboard need.
# With --packaging also what building and checking the .deb needs (scripts/check-package.sh).
# Safe to run again: only missing packages are installed.
set -euo pipefail

packages=(
  cmake g++ make pkg-config ccache
  qt6-base-dev qt6-base-dev-tools qt6-multimedia-dev libqt6multimediawidgets6 libqt6multimedia6
  qt6-qpa-plugins libqt6svg6
  gstreamer1.0-plugins-base gstreamer1.0-plugins-good gstreamer1.0-libav gstreamer1.0-tools
  fonts-liberation2 fontconfig
  libbenchmark-dev
  xvfb xauth xdotool strace
  openbox x11-utils x11-apps imagemagick python3
  qt6-httpserver-dev qt6-websockets-dev chromium
  poppler-utils
  # The rules check reads the feed's state (scripts/rules-check.sh).
  curl
  # The remote's pairing QR code.
  libqrencode-dev libqrencode4
  # The board over the desktop's panels under three window managers (tests/screen/board_over_panels.sh).
  xfwm4 xfce4-panel icewm dbus-daemon libxrandr2
  # Many courts: the MQTT client library, and a broker and its tools for the tests.
  libmosquitto-dev libmosquitto1 mosquitto mosquitto-clients
)
if [ "${1:-}" = "--packaging" ]; then
  # cpack's shared-library dependencies, the entry and metadata validators, a window manager
  # that closes windows the way a desktop does, and xprop to see it running.
  packages+=(dpkg-dev file desktop-file-utils appstream openbox x11-utils)
fi

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

sudo=""
if [ "$(id -u)" -ne 0 ]; then sudo="sudo"; fi
echo "Installing: ${missing[*]}"
$sudo env DEBIAN_FRONTEND=noninteractive apt-get update -qq
$sudo env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${missing[@]}"
