#!/usr/bin/env bash
# The scoreboard stays over the desktop's panels on its monitor whichever window has the
# focus, while the console on the other monitor stays usable and its dialogs show.
#
#   tests/screen/board_over_panels.sh <path of the built Brantelo> <openbox|icewm|xfwm4>
#
# One Xvfb screen of 3200 x 1080 split into two RandR monitors (tests/screen/two-monitors.py):
# the board's 1920 x 1080 on the left, the console's 1280 x 1024 on the right. Xvfb has one
# output, so the second monitor has none: Qt, openbox and icewm see both monitors, while GTK
# (xfwm4, xfce4-panel) leaves a monitor without an output out and sees only the first; xfwm4
# then keeps the console's left edge on it (x 1896) and puts dialogs there. The window
# manager runs with xfce4-panel (a top panel and a bottom dock on the first monitor; icewm
# brings its own task bar too). With the console focused, the board's title band and bottom
# bar must show where the panels are, read back from the screen with ImageMagick's import;
# the same after the settings dialog (F2) was shown over the console and closed, and after
# Ctrl+W went to the board and back.
#
# Exit 77 (skipped) when the window manager or another tool is missing.
# BRANTELO_SHOTS=<folder> keeps the screenshots (<wm>-console-focused.png, ...).
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)

# Colours of the board at its first start: the title band teal, the bottom bar grey.
readonly title_colour='#008080' bar_colour='#808080'

if [[ "${1:-}" == --inner ]]; then
    exe=$2
    wmname=$3
    work=$4
    cd "$work/run"
    board=
    console=
    fail() {
        echo "FAIL ($wmname): $*" >&2
        for w in $board $console; do
            echo "window $w \"$(xdotool getwindowname "$w" 2>/dev/null)\": $(xprop -id "$w" _NET_WM_STATE 2>/dev/null)" >&2
            xwininfo -id "$w" 2>/dev/null | grep -E 'Absolute|Width|Height' | tr '\n' ' ' >&2
            echo >&2
        done
        [[ -n "${BRANTELO_SHOTS:-}" ]] && import -window root "$BRANTELO_SHOTS/$wmname-failed.png" || true
        exit 1
    }

    pids=()
    trap 'for p in "${pids[@]}"; do kill "$p" 2>/dev/null || true; done' EXIT
    python3 "$here/two-monitors.py" 1920x1080+0+0 1280x1024+1920+0 >"$work/monitors.out" 2>&1 &
    pids+=($!)
    for _ in $(seq 100); do grep -q ready "$work/monitors.out" && break; sleep 0.1; done
    grep -q ready "$work/monitors.out" || fail "the two monitors were not set up: $(cat "$work/monitors.out")"

    # The window manager, restarted while the X server does not yet take connections.
    wm=
    for _ in $(seq 100); do
        if [[ -z "$wm" ]] || ! kill -0 "$wm" 2>/dev/null; then
            case $wmname in
            openbox) openbox --sm-disable >>"$work/wm.log" 2>&1 & ;;
            icewm) icewm >>"$work/wm.log" 2>&1 & ;;
            xfwm4) xfwm4 --compositor=off --sm-client-disable >>"$work/wm.log" 2>&1 & ;;
            esac
            wm=$!
        fi
        xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && break
        sleep 0.1
    done
    pids+=("$wm")
    xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' || fail "$wmname did not come up"

    xfce4-panel --disable-wm-check >"$work/panel.log" 2>&1 &
    pids+=($!)
    # The panels are up once a dock reserves the top of the first monitor.
    panel_up=
    for _ in $(seq 150); do
        for w in $(xdotool search --class xfce4-panel 2>/dev/null || true); do
            if xprop -id "$w" _NET_WM_STRUT_PARTIAL 2>/dev/null | grep -q '= 0, 0, [1-9]'; then
                panel_up=$w
            fi
        done
        [[ -n "$panel_up" ]] && break
        sleep 0.1
    done
    [[ -n "$panel_up" ]] || fail "xfce4-panel did not come up: $(tail -5 "$work/panel.log")"
    eval "$(xdotool getwindowgeometry --shell "$panel_up")"
    panel_bottom=$((Y + HEIGHT - 1))
    echo "top panel: ${WIDTH}x${HEIGHT} at ${X},${Y}"
    sleep 1

    "$exe" >"$work/program.log" 2>&1 &
    program=$!
    pids+=("$program")
    console=
    board=
    for _ in $(seq 200); do
        for id in $(xdotool search --onlyvisible --pid "$program" 2>/dev/null || true); do
            eval "$(xdotool getwindowgeometry --shell "$id")"
            if ((WIDTH == 1920 && HEIGHT == 1080 && X == 0 && Y == 0)); then board=$id; fi
            [[ "$(xdotool getwindowname "$id")" == "Brantelo 0.92" && $WIDTH -lt 1500 ]] && console=$id
        done
        [[ -n "$console" && -n "$board" ]] && break
        sleep 0.1
    done
    [[ -n "$console" ]] || fail "the console did not appear: $(cat "$work/program.log")"
    [[ -n "$board" ]] || fail "the board does not cover the first monitor: $(xdotool search --onlyvisible --pid "$program" | while read -r w; do xdotool getwindowgeometry "$w"; done)"
    # The window manager may place the console more than once before it stays.
    for _ in $(seq 50); do
        eval "$(xdotool getwindowgeometry --shell "$console")"
        ((X + WIDTH / 2 >= 1920)) && break
        sleep 0.1
    done
    ((X + WIDTH / 2 >= 1920)) || fail "the console is not on the second monitor (x=$X)"

    # The colour of one pixel of the screen, as #rrggbb.
    pixel() {
        convert "$work/screen.png" -crop "1x1+$1+$2" +repage -depth 8 -format '#%[hex:p{0,0}]' info: |
            tr 'A-F' 'a-f' | cut -c1-7
    }
    # check <name> <console|board>: that window has the focus, and the board covers the
    # panels' places on its monitor. icewm raises a full-screen window over its docks only
    # while it has the focus and keeps a stays-on-top window under them (its layer rules
    # leave no other way for a normal window): there the board is checked for both states
    # while the console has the focus, and over the panels while it has the focus itself.
    check() {
        local what=$1 expected=$2 active want
        sleep 1
        want=$console
        [[ $expected == board ]] && want=$board
        active=$(xdotool getactivewindow 2>/dev/null || true)
        [[ "$active" == "$want" ]] || fail "$what: the $expected does not have the focus (active: $active)"
        import -window root "$work/screen.png"
        [[ -n "${BRANTELO_SHOTS:-}" ]] && cp "$work/screen.png" "$BRANTELO_SHOTS/$wmname-$what.png"
        if [[ $wmname == icewm && $expected == console ]]; then
            local state
            state=$(xprop -id "$board" _NET_WM_STATE)
            echo "$what: $state"
            [[ $state == *_NET_WM_STATE_ABOVE* && $state == *_NET_WM_STATE_FULLSCREEN* ]] ||
                fail "$what: the board is not full screen and on top"
            return 0
        fi
        local top bottom
        top=$(pixel 40 $((panel_bottom / 2)))
        bottom=$(pixel 40 1075)
        echo "$what: the screen shows $top where the top panel is, $bottom at the bottom of the board"
        [[ "$top" == "$title_colour" ]] || fail "$what: the top panel covers the board's title band ($top)"
        [[ "$bottom" == "$bar_colour" ]] || fail "$what: the board's bottom bar is covered ($bottom)"
        for y in 1040 1060; do
            for x in $(seq 700 40 1220); do
                local p
                p=$(pixel "$x" "$y")
                [[ "$p" == "$bar_colour" ]] || fail "$what: the dock covers the board's bottom bar at $x,$y ($p)"
            done
        done
    }

    xdotool windowactivate --sync "$console" >/dev/null 2>&1 || true
    xdotool mousemove --window "$console" 400 300 click 1
    check console-focused console

    # The settings dialog opens over the console, on top, and closes again: where it stands,
    # the screen shows something else than before. (xfwm4 knows only the first monitor here,
    # see below, and puts the dialog there: the board then must step back behind it.)
    cp "$work/screen.png" "$work/before-dialog.png"
    xdotool key --clearmodifiers F2
    dialog=
    for _ in $(seq 100); do
        dialog=$(xdotool search --all --onlyvisible --pid "$program" --name '^Einstellungen$' 2>/dev/null | head -n 1 || true)
        [[ -n "$dialog" ]] && break
        sleep 0.1
    done
    [[ -n "$dialog" ]] || fail "the settings dialog did not appear"
    sleep 1
    eval "$(xdotool getwindowgeometry --shell "$dialog")"
    import -window root "$work/screen.png"
    [[ -n "${BRANTELO_SHOTS:-}" ]] && cp "$work/screen.png" "$BRANTELO_SHOTS/$wmname-settings-dialog.png"
    area="$((WIDTH / 2))x$((HEIGHT / 2))+$((X + WIDTH / 4))+$((Y + HEIGHT / 4))"
    convert "$work/before-dialog.png" -crop "$area" +repage "$work/a.png"
    convert "$work/screen.png" -crop "$area" +repage "$work/b.png"
    changed=$(compare -metric AE "$work/a.png" "$work/b.png" null: 2>&1 || true)
    echo "settings dialog: ${WIDTH}x${HEIGHT} at ${X},${Y}; $changed of $((WIDTH / 2 * (HEIGHT / 2))) pixels in its middle changed"
    ((${changed%%.*} > WIDTH / 2 * (HEIGHT / 2) / 4)) || fail "the settings dialog does not show"
    xdotool key --clearmodifiers Escape
    for _ in $(seq 50); do
        xdotool search --all --onlyvisible --pid "$program" --name '^Einstellungen$' >/dev/null 2>&1 || break
        sleep 0.1
    done
    if [[ $wmname == xfwm4 ]]; then
        # The dialog stood on the first monitor here (see above), and xfwm4 gives the focus
        # back to the window under it, the board: the operator clicks the console.
        sleep 0.5
        xdotool windowactivate --sync "$console" >/dev/null 2>&1 || true
    fi
    check after-settings-dialog console

    # To the board and back.
    xdotool key --clearmodifiers ctrl+w
    check board-focused board
    xdotool key --clearmodifiers ctrl+w
    check after-ctrl-w console
    exit 0
fi

if [[ $# -lt 2 || ! -x "$1" ]]; then
    echo "usage: $0 <path of the built Brantelo> <openbox|icewm|xfwm4>" >&2
    exit 64
fi
wmname=$2
tools=(xvfb-run xdotool xprop import convert python3 xfce4-panel dbus-run-session "$wmname")
for tool in "${tools[@]}"; do
    if ! command -v "$tool" >/dev/null; then
        echo "skipped: $tool is missing (scripts/install-deps.sh installs it)"
        exit 77
    fi
done
exe=$(readlink -f "$1")
work=$(mktemp -d)
# Daemons of the desktop session may still write into the home for a moment.
trap 'rm -rf "$work" 2>/dev/null || true' EXIT
mkdir -p "$work/run" "$work/home/.config/Quorvane"
# The console on the second monitor, the board on the first.
cat >"$work/home/.config/Quorvane/Brantelo.json" <<'JSON'
{
    "Monitor": 0, "Comanda1": "", "Comanda2": "", "TitelType": 1, "TitelType1": "", "TitelType2": "",
    "L": 2100, "T": 150, "W": 816, "H": 574, "Speed": 3, "TimeBlinkT": 5, "TimeBlinkL": 25, "TimeOut": 30,
    "SoundFileT": "Auszeit.wav", "Clock": 1, "Hpole": 323, "MaxSet": 3
}
JSON
export HOME="$work/home" XDG_CONFIG_HOME="$work/home/.config" XDG_DATA_HOME="$work/home/.local/share"
export XDG_CACHE_HOME="$work/home/.cache" QT_QPA_PLATFORM=xcb
unset DBUS_SESSION_BUS_ADDRESS SESSION_MANAGER
xvfb-run -a -s '-screen 0 3200x1080x24' \
    dbus-run-session -- bash "$(readlink -f "$0")" --inner "$exe" "$wmname" "$work"
