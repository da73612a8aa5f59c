#!/usr/bin/env bash
# Held match keys under a real X server: each key is held down for 1.2 s (the X server repeats
# it the way a keyboard does) and released, in the console and in the scoreboard; the match
# journal must hold exactly one command per hold. Run inside
# `xvfb-run -a -s '-screen 0 1920x1080x24' tests/held_keys.sh <Brantelo>`; needs xdotool and
# openbox. Exits non-zero on the first key that counted more or less than once.
set -u
source "$(cd "$(dirname "$0")" && pwd)/program_under_x.sh" "$1"

journal() { find "$work" -name Spiel.journal -print -quit; }
# How many entries of one command the journal holds ("c":"point" and so on, with an optional
# argument such as "tag":3, which ends the line: the journal writes its keys sorted).
count() {
    local file
    file=$(journal)
    [[ -n "$file" ]] || { echo 0; return; }
    local ending=
    [[ -n "${2:-}" ]] && ending=",$2}\$"
    grep "\"c\":\"$1\"" "$file" | grep -c -- "$ending" || true
}

# The console is up when it has a window.
for _ in $(seq 300); do
    xdotool search --pid "$pid" --name 'Brantelo' >/dev/null 2>&1 && break
    sleep 0.1
done
sleep 1
kill -0 "$pid" 2>/dev/null || { echo "the program did not start"; cat "$work/program.log"; exit 1; }
# Num Lock on: the keypad's digits are digits.
xdotool key Num_Lock
await_first_point

failed=0
# hold <where> <xdotool key> <journal command> [argument]
hold() {
    local where=$1 key=$2 command=$3 argument=${4:-}
    local before after
    before=$(count "$command" "$argument")
    xdotool keydown "$key"
    sleep 1.2
    xdotool keyup "$key"
    # The journal gets the command at once; give a late repeat the chance to show up too.
    for _ in $(seq 20); do
        after=$(count "$command" "$argument")
        [[ "$after" -gt "$before" ]] && break
        sleep 0.1
    done
    sleep 0.3
    after=$(count "$command" "$argument")
    if [[ $((after - before)) -eq 1 ]]; then
        echo "ok   $key held in the $where: one $command"
    else
        echo "FAIL $key held in the $where: $((after - before)) × $command"
        failed=1
        return 1
    fi
}

for where in console scoreboard; do
    if [[ "$where" = scoreboard ]]; then
        xdotool key --clearmodifiers ctrl+w
        sleep 0.5
    fi
    hold "$where" 1 point '"tag":1'
    hold "$where" 2 point '"tag":3'
    hold "$where" KP_1 point '"tag":1'
    hold "$where" KP_2 point '"tag":3'
    hold "$where" ctrl+1 point '"tag":2'
    hold "$where" ctrl+2 point '"tag":4'
    hold "$where" alt+1 timeout '"tag":1'
    hold "$where" alt+2 timeout '"tag":2'
    hold "$where" KP_Multiply serve
    hold "$where" KP_Divide side
    hold "$where" F6 set
    hold "$where" F11 won '"tag":1'
    hold "$where" F12 won '"tag":2'
    hold "$where" ctrl+z undo
    hold "$where" ctrl+y redo
done

# Reset: one question however long F8 is held; OK (Cancel is the default button: over to OK).
(hold scoreboard F8 reset) &
held=$!
sleep 1.4
xdotool key --clearmodifiers shift+Tab space
wait "$held" || failed=1
# No second question waits: the next key acts.
hold scoreboard 1 point '"tag":1'

# A key pressed again after its release counts again.
before=$(count point '"tag":3')
for _ in 1 2 3; do
    xdotool keydown 2
    sleep 0.1
    xdotool keyup 2
    sleep 0.2
done
sleep 0.3
after=$(count point '"tag":3')
if [[ $((after - before)) -eq 3 ]]; then
    echo "ok   three presses of 2: three points"
else
    echo "FAIL three presses of 2: $((after - before)) points"
    failed=1
fi

kill -0 "$pid" 2>/dev/null || { echo "the program ended"; cat "$work/program.log"; exit 1; }
exit "$failed"
