#!/usr/bin/env bash
# The program's peak resident memory (VmHWM) in a window under Xvfb, Release
# build, each figure the median of RUNS runs:
#   floor    gl_floor: SDL's window and GL context drawing a texture, nothing of
#            the engine (the GL driver's and SDL's share, which the game cannot change)
#   menu     the program from an empty save folder, to the main menu asking for
#            the first player's name
#   player   the program with a player (named through the keyboard by a first
#            run), to the main menu
#   path     menu -> the first level, played -> the shop after it (memory_path,
#            the real game object stepped frame by frame)
#
#   scripts/memory-peak.sh [RUNS] [FRAMES]     (defaults: 3 runs, 600 frames)
#
# Builds build/release (velmora, gl_floor, memory_path). Takes the display
# QUARN_MEMORY_DISPLAY (default 77) for its own Xvfb; CPUs from QUARN_MEMORY_CPUS
# (default: all).
set -euo pipefail
cd "$(dirname "$0")/.."

runs=${1:-3}
frames=${2:-600}
if ! [[ $runs =~ ^[1-9][0-9]*$ && $frames =~ ^[1-9][0-9]*$ ]]; then
  echo "memory-peak: RUNS and FRAMES must be whole numbers above 0" >&2
  exit 2
fi
display=:${QUARN_MEMORY_DISPLAY:-77}
pin=()
[[ -n ${QUARN_MEMORY_CPUS:-} ]] && pin=(taskset -c "$QUARN_MEMORY_CPUS")

export CCACHE_BASEDIR="$PWD"
export CCACHE_SLOPPINESS=pch_defines,time_macros,include_file_mtime,include_file_ctime
cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
"${pin[@]}" cmake --build build/release --target velmora gl_floor memory_path -j "${QUARN_BUILD_JOBS:-3}" >/dev/null
bin=$PWD/build/release/bin

work=$(mktemp -d)
"${pin[@]}" Xvfb "$display" -screen 0 1280x800x24 -nolisten tcp >/dev/null 2>&1 &
xvfb=$!
trap 'kill $xvfb 2>/dev/null; rm -rf "$work"' EXIT
export DISPLAY=$display SDL_AUDIODRIVER=dummy
for _ in $(seq 100); do
  xdpyinfo >/dev/null 2>&1 && break
  sleep 0.1
done
if ! xdpyinfo >/dev/null 2>&1; then
  echo "memory-peak: Xvfb did not start on $display" >&2
  exit 1
fi

# Runs a command and prints its peak resident KiB (the kernel's account of the
# child, the same as VmHWM).
peak_kib() {
  python3 -c '
import os, subprocess, sys
child = subprocess.Popen(sys.argv[1:], stdout=subprocess.DEVNULL, stderr=subprocess.PIPE)
errors = child.stderr.read()
_, status, usage = os.wait4(child.pid, 0)
if os.waitstatus_to_exitcode(status) != 0:
    sys.exit("memory-peak: %s failed (%d): %s" % (" ".join(sys.argv[1:]), os.waitstatus_to_exitcode(status), errors.decode(errors="replace")[-2000:]))
print(usage.ru_maxrss)' "$@"
}

median() { sort -n | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }

# A player named through the keyboard in the first-player dialog.
make_player() {
  local folder=$1
  QUARN_WORK_DIR=$folder "${pin[@]}" "$bin/velmora" --frames $((frames < 450 ? 900 : frames * 2)) >/dev/null 2>&1 &
  local game=$!
  local window=
  for _ in $(seq 300); do
    window=$(xdotool search --name Velmora 2>/dev/null | head -1) && [[ -n $window ]] && break
    sleep 0.1
  done
  sleep 8
  # Focus and typing as a keyboard's (XTEST): the game reads no sent events.
  xdotool windowfocus "$window"
  sleep 0.5
  xdotool type --delay 80 Mia
  xdotool key Return
  wait $game
  if ! grep -q Mia "$folder/Vesk/Velmora1/profiles.xml" 2>/dev/null; then
    echo "memory-peak: the first run made no player" >&2
    exit 1
  fi
}

declare -A figures
for run in $(seq "$runs"); do
  figures[floor]+="$(peak_kib "${pin[@]}" "$bin/gl_floor" --frames "$frames") "
  rm -rf "$work/save" && mkdir "$work/save"
  figures[menu]+="$(QUARN_WORK_DIR=$work/save peak_kib "${pin[@]}" "$bin/velmora" --frames "$frames") "
  if [[ $run == 1 ]]; then
    rm -rf "$work/player" && mkdir "$work/player"
    make_player "$work/player"
  fi
  figures[player]+="$(QUARN_WORK_DIR=$work/player peak_kib "${pin[@]}" "$bin/velmora" --frames "$frames") "
  rm -rf "$work/path" && mkdir "$work/path"
  figures[path]+="$(cd "$bin" && QUARN_WORK_DIR=$work/path peak_kib "${pin[@]}" ./memory_path "$frames") "
done

floor=$(tr ' ' '\n' <<<"${figures[floor]}" | grep . | median)
printf '%-8s %9s %9s   (median of %s runs, %s frames; KiB: runs)\n' what "peak MB" "over floor" "$runs" "$frames"
for what in floor menu player path; do
  kib=$(tr ' ' '\n' <<<"${figures[$what]}" | grep . | median)
  awk -v w="$what" -v k="$kib" -v f="$floor" -v all="${figures[$what]}" \
    'BEGIN { printf "%-8s %9.1f %9.1f   %s\n", w, k / 1024, (k - f) / 1024, all }'
done
