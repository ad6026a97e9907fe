#!/usr/bin/env bash
# Measures what the game costs at rest, in a real window under Xvfb, from an
# empty save folder: first the new player's name dialog with its blinking caret,
# then (a name typed, Return pressed) the main menu with nothing moving. Prints
# each screen's process CPU over wall time for the game and for the X server,
# and the game's threads.
#
#   scripts/idle-cpu.sh [SECONDS] [BINARY]    SECONDS per screen (20 by default),
#                                             BINARY build/release/bin/velmora by default
#
# QUARN_IDLE_DISPLAY picks the display number (77 by default); QUARN_IDLE_SHOTS, a
# folder, keeps a screenshot of each screen after its measure. The sound goes to
# SDL_AUDIODRIVER when set, else to SDL's choice where the machine has a sound
# device or server, else to SDL's dummy driver, which decodes and mixes alike.
set -euo pipefail
cd "$(dirname "$0")/.."

seconds=${1:-20}
binary=${2:-build/release/bin/velmora}
display=":${QUARN_IDLE_DISPLAY:-77}"
settle=${QUARN_IDLE_SETTLE:-6}

[[ -x "$binary" ]] || { echo "idle-cpu: no program at $binary (build it first)" >&2; exit 2; }
for tool in Xvfb xdotool; do
    command -v "$tool" >/dev/null || { echo "idle-cpu: $tool is missing" >&2; exit 2; }
done

work=$(mktemp -d)
xvfb_pid=""
game_pid=""
cleanup() {
    [[ -n "$game_pid" ]] && kill "$game_pid" 2>/dev/null && wait "$game_pid" 2>/dev/null
    [[ -n "$xvfb_pid" ]] && kill "$xvfb_pid" 2>/dev/null && wait "$xvfb_pid" 2>/dev/null
    rm -rf "$work"
}
trap cleanup EXIT

# Another server's display would measure someone else's screen.
[[ -e "/tmp/.X11-unix/X${display#:}" ]] && { echo "idle-cpu: display $display is taken" >&2; exit 2; }
Xvfb "$display" -screen 0 1280x800x24 -nolisten tcp >/dev/null 2>&1 &
xvfb_pid=$!
export DISPLAY="$display"
for _ in $(seq 50); do
    xdotool getmouselocation >/dev/null 2>&1 && break
    sleep 0.1
done
xdotool getmouselocation >/dev/null 2>&1 || { echo "idle-cpu: Xvfb did not start on $display" >&2; exit 2; }

audio=${SDL_AUDIODRIVER:-}
if [[ -z "$audio" ]]; then
    if [[ -e /dev/snd ]] || command -v pulseaudio >/dev/null 2>&1 || command -v pipewire >/dev/null 2>&1; then
        audio="(SDL's choice)"
    else
        audio=dummy
        export SDL_AUDIODRIVER=dummy
    fi
fi

# Clock ticks of user and system time of a process.
ticks() { awk '{ sub(/.*\) /, ""); print $12 + $13 }' "$1"; }
hz=$(getconf CLK_TCK)
# A thread's time on a core in nanoseconds, counted exactly (ticks are sampled and
# overcount threads that a timer wakes).
run_ns() { cut -d' ' -f1 "$1/schedstat" 2>/dev/null || echo 0; }

measure() {
    local name=$1
    local g0 x0 t0 g1 x1 t1
    declare -A before
    for task in /proc/"$game_pid"/task/*; do
        before[$(basename "$task")]=$(run_ns "$task")
    done
    g0=$(ticks /proc/"$game_pid"/stat)
    x0=$(ticks /proc/"$xvfb_pid"/stat)
    t0=$(date +%s.%N)
    sleep "$seconds"
    g1=$(ticks /proc/"$game_pid"/stat)
    x1=$(ticks /proc/"$xvfb_pid"/stat)
    t1=$(date +%s.%N)
    awk -v n="$name" -v g=$((g1 - g0)) -v x=$((x1 - x0)) -v w="$(echo "$t1 - $t0" | bc)" -v hz="$hz" \
        'BEGIN { printf "%-14s game %.4f cores   X server %.4f cores   together %.4f   (%.1f s wall)\n",
                 n, g / hz / w, x / hz / w, (g + x) / hz / w, w }'
    for task in /proc/"$game_pid"/task/*; do
        local id now spent
        id=$(basename "$task")
        now=$(run_ns "$task")
        spent=$(((now - ${before[$id]:-0}) / 1000000))
        ((spent > 0)) && printf '    thread %-16s %5d ms\n' "$(cat "$task/comm" 2>/dev/null)" "$spent"
    done
    return 0
}

QUARN_WORK_DIR="$work" "$binary" >"$work/out.txt" 2>&1 &
game_pid=$!
echo "sound driver: $audio; load $(cut -d' ' -f1-3 /proc/loadavg); ${seconds} s a screen"
# The menu's first frame, then the name dialog's swing and the music's fade-in.
for _ in $(seq 600); do
    grep -q "Scene Menu entered" "$work/out.txt" 2>/dev/null && break
    kill -0 "$game_pid" 2>/dev/null || break
    sleep 0.2
done
grep -q "Video driver: x11" "$work/out.txt" || { echo "idle-cpu: the game has no X11 window" >&2; cat "$work/out.txt" >&2; exit 1; }
grep -q "Scene Menu entered" "$work/out.txt" || { echo "idle-cpu: the menu never came" >&2; cat "$work/out.txt" >&2; exit 1; }
sleep "$settle"
measure "name dialog"
[[ -n "${QUARN_IDLE_SHOTS:-}" ]] && import -window root "$QUARN_IDLE_SHOTS/name_dialog.png"

window=$(xdotool search --sync --pid "$game_pid" --onlyvisible 2>/dev/null | head -n1)
xdotool windowfocus --sync "$window" 2>/dev/null || true
xdotool type --delay 60 "Idle"
xdotool key Return
# The pointer rests away from every button, as a player's hand leaves the mouse.
xdotool mousemove --window "$window" 5 5
sleep "$settle"
measure "main menu"
[[ -n "${QUARN_IDLE_SHOTS:-}" ]] && import -window root "$QUARN_IDLE_SHOTS/main_menu.png"
exit 0
