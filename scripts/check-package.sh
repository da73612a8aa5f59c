#!/usr/bin/env bash
# Builds the .deb and checks it as a hall PC would use it: installs it on this machine,
# validates its desktop entry and AppStream metadata, starts the installed program under
# Xvfb with the command of its desktop entry in a throwaway home, sees both windows, ends it
# through "Game Over?" with OK, finds "Werbung.txt" written into ~/Brantelo, and removes the
# package again. Needs root or sudo (apt-get). Builds into ./build like scripts/build.sh.
set -euo pipefail
source "$(cd "$(dirname "$0")" && pwd)/start-openbox.sh"

app_id=io.github.quorvane.Brantelo

if [[ "${1:-}" == --inner ]]; then
    # Runs inside xvfb-run: $HOME is the throwaway home, the rest of the command line is the
    # desktop entry's command.
    shift
    out=$CHECK_OUT
    wm=
    trap 'kill "$wm" 2>/dev/null || true' EXIT
    start_openbox "$out/openbox.log"

    # A desktop starts its programs in the user's home.
    cd "$HOME"
    "$@" >"$out/program.log" 2>&1 &
    pid=$!

    visible() { xdotool search --onlyvisible --pid "$pid" 2>/dev/null | sort || true; }
    console=
    windows=
    for _ in $(seq 150); do
        console=$(xdotool search --onlyvisible --name '^Brantelo 0\.92$' 2>/dev/null | head -n 1 || true)
        windows=$(visible)
        [[ -n "$console" && $(wc -l <<<"$windows") -ge 2 ]] && break
        sleep 0.1
    done
    if [[ -z "$console" || $(wc -l <<<"$windows") -lt 2 ]]; then
        echo "FAIL: the console and the scoreboard did not both appear" >&2
        cat "$out/program.log" >&2
        exit 1
    fi
    echo "both windows are up:"
    for w in $windows; do
        eval "$(xdotool getwindowgeometry --shell "$w")"
        echo "  \"$(xdotool getwindowname "$w")\" ${WIDTH}x${HEIGHT} at ${X},${Y}"
    done
    sleep 1
    if command -v import >/dev/null; then
        import -window root "$out/screen.png" && echo "screenshot: $out/screen.png"
    fi

    # Close the console as an operator does (Alt+F4, the window manager asks it to close),
    # then answer "Game Over?": Cancel is its default button, so Tab moves to OK and Enter
    # presses it.
    xdotool windowactivate --sync "$console"
    xdotool key --clearmodifiers alt+F4
    box=
    for _ in $(seq 100); do
        box=$(comm -13 <(printf '%s\n' "$windows") <(visible) | head -n 1)
        [[ -n "$box" ]] && break
        sleep 0.1
    done
    if [[ -z "$box" ]]; then
        echo "FAIL: closing the console showed no question" >&2
        exit 1
    fi
    echo "question box: \"$(xdotool getwindowname "$box")\""
    xdotool windowactivate --sync "$box"
    sleep 0.3
    xdotool key --clearmodifiers Tab Return

    code=0
    for _ in $(seq 100); do
        kill -0 "$pid" 2>/dev/null || break
        sleep 0.1
    done
    if kill -0 "$pid" 2>/dev/null; then
        echo "FAIL: the program did not end after OK" >&2
        kill "$pid"
        exit 1
    fi
    wait "$pid" || code=$?
    echo "exit code: $code"
    [[ $code -eq 0 ]] || { cat "$out/program.log" >&2; exit 1; }
    exit 0
fi

cd "$(dirname "$0")/.."
root=$(pwd)
sudo=""
if [ "$(id -u)" -ne 0 ]; then sudo="sudo"; fi

bash scripts/install-deps.sh --packaging
bash scripts/build.sh
rm -f build/brantelo_*.deb
(cd build && cpack -G DEB >/dev/null)
debs=(build/brantelo_*.deb)
deb=${debs[0]}
echo "package: $deb"
dpkg-deb --field "$deb" Package Version Depends Recommends
# Shared libraries come in through the package's computed dependencies, the QR code's too.
dpkg-deb --field "$deb" Depends | grep -q '\blibqrencode4\b' \
    || { echo "FAIL: the package does not depend on libqrencode4" >&2; exit 1; }

out=$root/build/check-package
rm -rf "$out"
mkdir -p "$out"
home=$(mktemp -d)
installed=0
cleanup() {
    rm -rf "$home"
    if [[ $installed -eq 1 ]]; then
        $sudo env DEBIAN_FRONTEND=noninteractive apt-get remove -y -qq brantelo >/dev/null || true
    fi
}
trap cleanup EXIT

$sudo env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "./$deb" >/dev/null
installed=1

desktop=/usr/share/applications/$app_id.desktop
for f in "$desktop" /usr/share/metainfo/$app_id.metainfo.xml \
         /usr/share/icons/hicolor/256x256/apps/$app_id.png /usr/share/icons/hicolor/16x16/apps/$app_id.png \
         /usr/share/brantelo/manual/index.html /usr/share/doc/brantelo/README.md /usr/bin/Brantelo; do
    [[ -e "$f" ]] || { echo "FAIL: the package did not install $f" >&2; exit 1; }
done
# The tournament's overview comes with the scoreboard, its libraries resolved by the package.
for f in /usr/bin/BranteloTurnier /usr/share/doc/brantelo/tournament.schema.json \
         /usr/share/doc/brantelo/tournament-mosquitto.conf /usr/share/doc/brantelo/tournament-mosquitto.acl; do
    [[ -e "$f" ]] || { echo "FAIL: the package did not install $f" >&2; exit 1; }
done
/usr/bin/BranteloTurnier --version >/dev/null || { echo "FAIL: BranteloTurnier does not start" >&2; exit 1; }
desktop-file-validate "$desktop"
appstreamcli validate --no-net "/usr/share/metainfo/$app_id.metainfo.xml"

# The desktop entry's command, without field codes (%f, %U, ...: no files are passed here).
exec_line=$(sed -n 's/^Exec=//p' "$desktop" | head -n 1)
read -r -a command <<<"$(sed -E 's/(^| )%[fFuUdDnNickvm]//g' <<<"$exec_line")"
echo "desktop entry command: ${command[*]}"

# No settings, no hall folder: the first start on a fresh account.
env -u XDG_CONFIG_HOME HOME="$home" CHECK_OUT="$out" \
    xvfb-run -a -s '-screen 0 1920x1080x24' bash "$root/scripts/check-package.sh" --inner "${command[@]}"

if [[ ! -f "$home/Brantelo/Werbung.txt" ]]; then
    echo "FAIL: no Werbung.txt in ~/Brantelo after the end" >&2
    ls -la "$home" "$home/Brantelo" >&2 || true
    exit 1
fi
if [[ -e "$home/Werbung.txt" ]]; then
    echo "FAIL: Werbung.txt was written into the home instead of ~/Brantelo" >&2
    exit 1
fi
echo "written at the end: ~/Brantelo/Werbung.txt, ~/.config/Quorvane/$(ls "$home/.config/Quorvane" 2>/dev/null | tr '\n' ' ')"

$sudo env DEBIAN_FRONTEND=noninteractive apt-get remove -y -qq brantelo >/dev/null
installed=0
if [[ -e /usr/bin/Brantelo || -e "$desktop" ]]; then
    echo "FAIL: files remain after removing the package" >&2
    exit 1
fi
echo "package check passed"
