#!/usr/bin/env bash
# Measures what the game costs at rest, in a real window under Xvfb, beside its
# peer: SDL2_mixer playing the same music through the same output in a still
# window (music_peer, built beside the game). Each round starts the game from an
# empty save folder and measures the new player's name dialog with its blinking
# caret, then (a name typed, Return pressed) the main menu with nothing moving;
# and it runs the peer for as long. The rounds alternate which side goes first.
# Prints each measure's CPU over wall time split by thread (SDL's audio thread,
# the audio layer's decoding thread, the main thread, the others) and the X
# server's, then the medians over the rounds.
#
#   scripts/idle-cpu.sh [SECONDS] [BINARY]    SECONDS per screen (20 by default),
#                                             BINARY build/release/bin/velmora by default
#
# QUARN_IDLE_BASELINE names another build of the game (its pak beside it), measured
# in the same rounds as "baseline": before and after a change under the same load.
# QUARN_IDLE_ROUNDS sets the rounds (3); QUARN_IDLE_DISPLAY the display number (77);
# QUARN_IDLE_PEER the peer program (music_peer beside BINARY; "none" measures the
# game alone); QUARN_IDLE_MUSIC the music it plays (the menu's, as staged for the
# pak beside BINARY); QUARN_IDLE_SHOTS, a folder, keeps a screenshot of each screen
# after its measure. The sound goes to SDL_AUDIODRIVER when set (e.g. "disk" with
# SDL_DISKAUDIOFILE=/dev/null), else to SDL's choice where the machine has a sound
# device or server, else to SDL's dummy driver, which mixes alike; both sides use
# the same.
set -euo pipefail
cd "$(dirname "$0")/.."

seconds=${1:-20}
binary=${2:-build/release/bin/velmora}
display=":${QUARN_IDLE_DISPLAY:-77}"
settle=${QUARN_IDLE_SETTLE:-6}
rounds=${QUARN_IDLE_ROUNDS:-3}
peer=${QUARN_IDLE_PEER:-$(dirname "$binary")/music_peer}
music=${QUARN_IDLE_MUSIC:-$(dirname "$binary")/../content-build/sounds/menu_loop.ogg}

baseline=${QUARN_IDLE_BASELINE:-}
[[ -x "$binary" ]] || { echo "idle-cpu: no program at $binary (build it first)" >&2; exit 2; }
[[ -z "$baseline" || -x "$baseline" ]] || { echo "idle-cpu: no baseline program at $baseline" >&2; exit 2; }
for tool in Xvfb xdotool; do
    command -v "$tool" >/dev/null || { echo "idle-cpu: $tool is missing" >&2; exit 2; }
done
if [[ "$peer" != none ]]; then
    [[ -x "$peer" ]] || { echo "idle-cpu: no peer at $peer (build music_peer, or QUARN_IDLE_PEER=none)" >&2; exit 2; }
    [[ -f "$music" ]] || { echo "idle-cpu: no music at $music" >&2; exit 2; }
fi

work=$(mktemp -d)
xvfb_pid=""
pid=""
cleanup() {
    [[ -n "$pid" ]] && kill "$pid" 2>/dev/null && wait "$pid" 2>/dev/null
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

# A thread's time on a core in nanoseconds, counted exactly (clock ticks are
# sampled and overcount threads that a timer wakes), and the times it was put on one.
run_ns() { cut -d' ' -f1,3 "$1/schedstat" 2>/dev/null || echo 0 0; }
# "thread-id role name nanoseconds runs" for every thread of a process. Roles: audio
# (SDL's audio thread, which runs the mixer, and for the peer decodes too), decoder
# (the audio layer's decoding thread), main, other.
threads() {
    local process=$1 task id name role
    for task in /proc/"$process"/task/*; do
        id=$(basename "$task")
        name=$(cat "$task/comm" 2>/dev/null) || continue
        case "$name" in
        SDLAudio*) role=audio ;;
        audio-decode) role=decoder ;;
        *) [[ "$id" == "$process" ]] && role=main || role=other ;;
        esac
        echo "$id $role ${name// /_} $(run_ns "$task")"
    done
}

results="$work/results.txt"
# Measures the running process for SECONDS and files one line of cores by role
# under its name; prints it and the threads that ran.
measure() {
    local name=$1 t0 t1
    threads "$pid" >"$work/before.txt"
    threads "$xvfb_pid" >"$work/x_before.txt"
    t0=$(date +%s%N)
    sleep "$seconds"
    threads "$pid" >"$work/after.txt"
    threads "$xvfb_pid" >"$work/x_after.txt"
    t1=$(date +%s%N)
    awk -v n="$name" -v wall=$((t1 - t0)) -v out="$results" '
        FILENAME ~ /x_before/ { xb[$1] = $4; xr[$1] = $5; next }
        FILENAME ~ /x_after/ { x += $4 - xb[$1]; xruns += $5 - xr[$1]; next }
        FILENAME ~ /before/ { b[$1] = $4; r[$1] = $5; next }
        {
            spent = $4 - b[$1]; cores[$2] += spent
            if (spent >= 1000000)
                threads = threads sprintf("  %s %d ms %.0f/s", $3, spent / 1000000, ($5 - r[$1]) * 1e9 / wall)
        }
        END {
            music = cores["audio"] + cores["decoder"]
            rest = cores["main"] + cores["other"] + x
            line = sprintf("%-22s audio %.4f  decoder %.4f  main %.4f  other %.4f  X %.4f  together %.4f  music %.4f  rest %.4f",
                n, cores["audio"] / wall, cores["decoder"] / wall, cores["main"] / wall,
                cores["other"] / wall, x / wall, (music + rest) / wall, music / wall, rest / wall)
            print line
            key = n; gsub(/ /, "~", key)
            print key, substr(line, 23) >> out
            printf "    threads (time, runs a second):%s  X %d ms %.0f/s\n", threads, x / 1000000, xruns * 1e9 / wall
        }' "$work/before.txt" "$work/x_before.txt" "$work/x_after.txt" "$work/after.txt"
}

stop() {
    kill "$pid" 2>/dev/null || true
    wait "$pid" 2>/dev/null || true
    pid=""
}

shot() {
    [[ -n "${QUARN_IDLE_SHOTS:-}" ]] && import -window root "$QUARN_IDLE_SHOTS/$1.png"
    return 0
}

# Waits up to TRIES fifths of a second for the running process to write LINE to
# OUTPUT; false when it did not (or ended).
await() {
    local output=$1 line=$2 tries=$3
    for _ in $(seq "$tries"); do
        grep -q "$line" "$output" 2>/dev/null && return 0
        kill -0 "$pid" 2>/dev/null || return 1
        sleep 0.2
    done
    return 1
}

# Runs the game BINARY, its measures named after SIDE.
run_game() {
    local program=$1 side=$2 saves
    saves=$(mktemp -d -p "$work")
    QUARN_WORK_DIR="$saves" "$program" >"$work/out.txt" 2>&1 &
    pid=$!
    # The menu's first frame, then the name dialog's swing and the music's fade-in.
    await "$work/out.txt" "Scene Menu entered" 600 || true
    grep -q "Video driver: x11" "$work/out.txt" || { echo "idle-cpu: the game has no X11 window" >&2; cat "$work/out.txt" >&2; exit 1; }
    grep -q "Scene Menu entered" "$work/out.txt" || { echo "idle-cpu: the menu never came" >&2; cat "$work/out.txt" >&2; exit 1; }
    sleep "$settle"
    measure "$side name dialog"
    shot "${side}_name_dialog"

    local window
    window=$(xdotool search --sync --pid "$pid" --onlyvisible 2>/dev/null | head -n1)
    xdotool windowfocus --sync "$window" 2>/dev/null || true
    xdotool type --delay 60 "Idle"
    xdotool key Return
    # The pointer rests away from every button, as a player's hand leaves the mouse.
    xdotool mousemove --window "$window" 5 5
    sleep "$settle"
    measure "$side main menu"
    shot "${side}_main_menu"
    stop
}

run_peer() {
    "$peer" "$music" >"$work/peer.txt" 2>&1 &
    pid=$!
    await "$work/peer.txt" "music_peer: playing" 50 || { echo "idle-cpu: the peer did not play" >&2; cat "$work/peer.txt" >&2; exit 1; }
    sleep "$settle"
    measure "peer (SDL2_mixer)"
    shot peer
    stop
}

echo "sound driver: $audio; load $(cut -d' ' -f1-3 /proc/loadavg); $(nproc) cores; ${seconds} s a measure; $rounds rounds"
sides=(game)
[[ -n "$baseline" ]] && sides+=(baseline)
[[ "$peer" != none ]] && sides+=(peer)
for round in $(seq "$rounds"); do
    echo "round $round"
    # Each round starts with the next side.
    for i in $(seq 0 $((${#sides[@]} - 1))); do
        case "${sides[(round - 1 + i) % ${#sides[@]}]}" in
        game) run_game "$binary" game ;;
        baseline) run_game "$baseline" baseline ;;
        peer) run_peer ;;
        esac
    done
done

echo "load $(cut -d' ' -f1-3 /proc/loadavg); medians over $rounds rounds, cores:"
awk '
    {
        name = $1; gsub(/~/, " ", name)
        if (!(name in seen)) { seen[name] = 1; order[++names] = name }
        for (i = 2; i <= NF; ++i)
            if ($i ~ /^(audio|decoder|main|other|X|together|music|rest)$/)
                values[name, $i, ++count[name, $i]] = $(i + 1)
    }
    function median(name, key,    n, i, j, t, a) {
        n = count[name, key]
        for (i = 1; i <= n; ++i) a[i] = values[name, key, i]
        for (i = 2; i <= n; ++i)
            for (j = i; j > 1 && a[j - 1] > a[j]; --j) { t = a[j]; a[j] = a[j - 1]; a[j - 1] = t }
        return n % 2 ? a[(n + 1) / 2] : (a[n / 2] + a[n / 2 + 1]) / 2
    }
    END {
        # music: the audio and decoding threads; rest: main, other threads and X.
        printf "%-22s %8s %8s %8s %8s %8s %9s %8s %8s\n", "", "audio", "decoder", "main", "other", "X",
            "together", "music", "rest"
        for (k = 1; k <= names; ++k) {
            n = order[k]
            printf "%-22s %8.4f %8.4f %8.4f %8.4f %8.4f %9.4f %8.4f %8.4f\n", n, median(n, "audio"),
                median(n, "decoder"), median(n, "main"), median(n, "other"), median(n, "X"),
                median(n, "together"), median(n, "music"), median(n, "rest")
        }
    }' "$results"
exit 0
