#!/usr/bin/env bash
# The sprites against SDL2's renderers as a user meets them: one process a
# renderer, the sides in turn, every sprite moving every frame, counts from 500 to
# 64,000; first headless (SDL's offscreen driver), then in a window under Xvfb,
# where the X server's CPU is counted too. Prints each run's tables
# (benchmarks/sprite_process_benchmark.cpp says what they hold).
#
#   scripts/sprite-peer.sh [ARGUMENTS...]     passed on to the benchmark, such as
#                                             --rounds=5 --seconds=3 --fractional
#
# QUARN_PEER_BINARY names the benchmark (build/release/bin/sprite_process_benchmark
# by default, a Release build); QUARN_PEER_DISPLAY the display number (79 by default).
set -euo pipefail
cd "$(dirname "$0")/.."

binary=${QUARN_PEER_BINARY:-build/release/bin/sprite_process_benchmark}
display=":${QUARN_PEER_DISPLAY:-79}"

[[ -x "$binary" ]] || { echo "sprite-peer: no program at $binary (build it first)" >&2; exit 2; }
command -v Xvfb >/dev/null || { echo "sprite-peer: Xvfb is missing" >&2; exit 2; }

echo "== headless, load $(cut -d' ' -f1-3 /proc/loadavg)"
SDL_VIDEODRIVER=offscreen "$binary" "$@"

xvfb_pid=""
cleanup() { [[ -n "$xvfb_pid" ]] && kill "$xvfb_pid" 2>/dev/null && wait "$xvfb_pid" 2>/dev/null; true; }
trap cleanup EXIT
# Another server's display would count someone else's drawing.
[[ -e "/tmp/.X11-unix/X${display#:}" ]] && { echo "sprite-peer: display $display is taken" >&2; exit 2; }
Xvfb "$display" -screen 0 1280x800x24 -nolisten tcp >/dev/null 2>&1 &
xvfb_pid=$!
for _ in $(seq 50); do
    [[ -e "/tmp/.X11-unix/X${display#:}" ]] && break
    sleep 0.1
done
[[ -e "/tmp/.X11-unix/X${display#:}" ]] || { echo "sprite-peer: Xvfb did not start on $display" >&2; exit 2; }

echo
echo "== in a window, load $(cut -d' ' -f1-3 /proc/loadavg)"
env -u SDL_VIDEODRIVER DISPLAY="$display" "$binary" --x-server="$xvfb_pid" "$@"
