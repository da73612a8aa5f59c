# Sourced by the tests that drive the real program under an X server: starts openbox, then the
# program named by the first argument in a throwaway home and working folder of its own. Sets
# `exe`, `work` and `pid`; on exit the program and the window manager are ended and the folder
# removed.
source "$(cd "$(dirname "${BASH_SOURCE[0]}")/../scripts" && pwd)/start-openbox.sh"
exe=$(realpath "$1")
work=$(mktemp -d)
pid=
cleanup() {
    if [[ -n "$pid" ]]; then
        kill -KILL "$pid" 2>/dev/null
        wait "$pid" 2>/dev/null
    fi
    [[ -n "${wm:-}" ]] && kill "$wm" 2>/dev/null
    rm -rf "$work"
}
trap cleanup EXIT
mkdir -p "$work/home" "$work/data" "$work/run"
export HOME="$work/home" XDG_DATA_HOME="$work/data" XDG_CONFIG_HOME="$work/home" QT_QPA_PLATFORM=xcb

start_openbox
cd "$work/run"
"$exe" >"$work/program.log" 2>&1 &
pid=$!

# The number of point commands in the program's match journal (in its hall's own place).
journal_points() {
    local file
    file=$(find "$work" -name Spiel.journal -print -quit)
    [[ -n "$file" ]] || { echo 0; return; }
    grep -c '"c":"point"' "$file" || true
}
# Presses "2" until a first point reaches the journal: from then on the program takes keys.
await_first_point() {
    for _ in $(seq 50); do
        [[ "$(journal_points)" -gt 0 ]] && break
        xdotool key 2
        sleep 0.2
    done
    [[ "$(journal_points)" -gt 0 ]] || { echo "no key reached the program"; exit 1; }
    sleep 0.3
}
