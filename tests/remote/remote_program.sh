# Sourced by the remote's test and benchmarks, inside xvfb-run: `start_remote_program
# <Brantelo> <remote_driver> [VAR=value ...]` starts openbox, then the program in a throwaway
# home and working folder of its own with the remote on (a settings file written before the
# start: RemoteOn 1, the key below, a free port; the feed itself off, loopback only).
# A function `before_remote_start <start folder>`, where defined, runs just before the start.
# The values given are set in the program's environment. `REMOTE_SETTINGS`, where set, holds
# more members of the settings file (`"Rules": "Halle"`). Sets `exe`, `driver`, `work`, `port`,
# `key` and `pid`; on exit the program and the window manager are ended and the folder removed.
source "$(cd "$(dirname "${BASH_SOURCE[0]}")/../../scripts" && pwd)/start-openbox.sh"
key=00112233445566778899aabbccddeeff
pid=
work=
remote_cleanup() {
    if [[ -n "$pid" ]]; then
        kill -KILL "$pid" 2>/dev/null
        wait "$pid" 2>/dev/null
    fi
    [[ -n "${wm:-}" ]] && kill "$wm" 2>/dev/null
    [[ -n "$work" ]] && rm -rf "$work"
}
trap remote_cleanup EXIT

start_remote_program() {
    exe=$(realpath "$1")
    driver=$(realpath "$2")
    shift 2
    work=$(mktemp -d)
    mkdir -p "$work/home/Quorvane" "$work/data" "$work/run"
    export HOME="$work/home" XDG_DATA_HOME="$work/data" XDG_CONFIG_HOME="$work/home" QT_QPA_PLATFORM=xcb
    port=$("$driver" free-port) || { echo "no free port"; return 1; }
    printf '{"FeedOn": 0, "FeedPort": %d, "FeedLan": 0, "RemoteOn": 1, "RemoteKey": "%s"%s}\n' "$port" "$key" \
        "${REMOTE_SETTINGS:+, $REMOTE_SETTINGS}" >"$work/home/Quorvane/Brantelo.json"
    chmod 600 "$work/home/Quorvane/Brantelo.json"
    # A caller's files for the start folder ("Werbung.txt").
    if declare -F before_remote_start >/dev/null; then before_remote_start "$work/run"; fi
    start_openbox "$work/openbox.log" || return 1
    cd "$work/run" || return 1
    env "$@" "$exe" >"$work/program.log" 2>&1 &
    pid=$!
}
