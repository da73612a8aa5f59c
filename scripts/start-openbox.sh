# Sourced by the scripts that drive the real program under xvfb-run. `start_openbox [log]`
# starts openbox and returns once it manages the screen, with $wm set to its process id.
# On a busy machine xvfb-run can hand over before the X server takes connections, and openbox
# then gives up at once ("Failed to open the display"): it is started again until it runs.
start_openbox() {
    local log=${1:-/dev/null}
    wm=
    for _ in $(seq 200); do
        if [[ -z "$wm" ]] || ! kill -0 "$wm" 2>/dev/null; then
            openbox --sm-disable >>"$log" 2>&1 &
            wm=$!
        fi
        xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && return 0
        sleep 0.1
    done
    echo "openbox did not come up (log: $log)" >&2
    return 1
}
