#!/usr/bin/env bash
# The program's peak resident memory (VmHWM) in a window under Xvfb, Release
# build, each figure the median of RUNS runs:
#   floor    gl_floor: SDL's window and GL context drawing a texture, nothing of
#            the engine (the GL driver's and SDL's share, which the game cannot change)
#   menu     the program from an empty save folder, to the main menu asking for
#            the first player's name, then FRAMES / 60 seconds more, then closed
#   player   the program with a player (named through the keyboard by a first
#            run), to the main menu, then as long, then closed
#   path     menu -> the first level, played -> the shop after it (memory_path,
#            the real game object stepped frame by frame)
#
#   scripts/memory-peak.sh [RUNS] [FRAMES]     (defaults: 3 runs, 600 frames)
#
# Builds build/release (velmora, gl_floor, memory_path), or measures the built
# programs in the folder QUARN_MEMORY_BIN (another build's bin). Takes the display
# QUARN_MEMORY_DISPLAY (default 77) for its own Xvfb; CPUs from QUARN_MEMORY_CPUS
# (default: all). A run that takes over QUARN_MEMORY_TIMEOUT seconds (300 by
# default) is stopped and named, and the script fails.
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
if [[ -n ${QUARN_MEMORY_BIN:-} ]]; then
  bin=$(cd "$QUARN_MEMORY_BIN" && pwd)
else
  cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
  "${pin[@]}" cmake --build build/release --target velmora gl_floor memory_path -j "${QUARN_BUILD_JOBS:-3}" >/dev/null
  bin=$PWD/build/release/bin
fi

# Another server's display would measure someone else's screen.
if [[ -e /tmp/.X11-unix/X${display#:} ]]; then
  echo "memory-peak: display $display is taken (set QUARN_MEMORY_DISPLAY)" >&2
  exit 2
fi
work=$(mktemp -d)
"${pin[@]}" Xvfb "$display" -screen 0 1280x800x24 -nolisten tcp >/dev/null 2>&1 &
xvfb=$!
trap 'kill $xvfb 2>/dev/null && wait $xvfb; rm -rf "$work"' EXIT
export DISPLAY=$display SDL_AUDIODRIVER=dummy
# In the window: a headless driver left in the environment would measure no window.
unset SDL_VIDEODRIVER
for _ in $(seq 100); do
  xdpyinfo >/dev/null 2>&1 && break
  sleep 0.1
done
if ! xdpyinfo >/dev/null 2>&1; then
  echo "memory-peak: Xvfb did not start on $display" >&2
  exit 1
fi

# Each run is bounded: a program that hangs or never reaches its menu is stopped
# and named, never waited for.
limit=${QUARN_MEMORY_TIMEOUT:-300}
cat >"$work/peak.py" <<'PY'
"""Runs a program and prints its peak resident KiB (the kernel's account of the
child, the same as VmHWM).

  peak.py LIMIT [--menu LOG SECONDS [--type TEXT]] -- COMMAND...

Plain, the command runs to its end. With --menu the game runs until its log
says the main menu was entered, then SECONDS more, optionally typing TEXT and
Return into its window as a keyboard would, and is then asked to close as the
desktop asks (SIGTERM, which SDL turns into a quit: the game saves and ends).
A frame count cannot bound the game: a still menu rests up to half a second a
frame. Anything past LIMIT seconds is stopped and reported as a failure."""
import os, signal, subprocess, sys, tempfile, time

args = sys.argv[1:]
limit = float(args.pop(0))
menu_log = settle = text = None
while args and args[0] != "--":
    option = args.pop(0)
    if option == "--menu":
        menu_log, settle = args.pop(0), float(args.pop(0))
    elif option == "--type":
        text = args.pop(0)
command = args[1:]
name = os.path.basename(command[3] if command[0] == "taskset" else command[0])
deadline = time.monotonic() + limit
errors = tempfile.TemporaryFile()
child = subprocess.Popen(command, stdout=subprocess.DEVNULL, stderr=errors)


def fail(message):
    if child.poll() is None:
        child.kill()
        child.wait()
    errors.seek(0)
    said = errors.read().decode(errors="replace")[-2000:]
    sys.exit("memory-peak: %s %s%s" % (name, message, ": " + said if said.strip() else ""))


def menu_entered():
    try:
        with open(menu_log, errors="replace") as log:
            return "Scene Menu entered" in log.read()
    except OSError:
        return False


def xdotool(*words):
    subprocess.run(["xdotool", *words], check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, timeout=30)


if menu_log:
    while not menu_entered():
        if child.poll() is not None:
            fail("ended (%d) before the main menu" % child.returncode)
        if time.monotonic() > deadline:
            fail("no main menu within %g s" % limit)
        time.sleep(0.1)
    time.sleep(settle)
    if text:
        window = subprocess.run(["xdotool", "search", "--name", "Velmora"], capture_output=True, text=True).stdout.split()
        if not window:
            fail("no window to type into")
        # Focus and typing as a keyboard's (XTEST): the game reads no sent events.
        xdotool("windowfocus", window[0])
        time.sleep(0.5)
        xdotool("type", "--delay", "80", text)
        xdotool("key", "Return")
        time.sleep(2)
    if child.poll() is None:
        child.send_signal(signal.SIGTERM)
while True:
    pid, status, usage = os.wait4(child.pid, os.WNOHANG)
    if pid:
        break
    if time.monotonic() > deadline:
        fail("did not end within %g s" % limit)
    time.sleep(0.1)
child.returncode = os.waitstatus_to_exitcode(status)
if child.returncode != 0:
    fail("failed (%d)" % child.returncode)
print(usage.ru_maxrss)
PY
peak_kib() { python3 "$work/peak.py" "$limit" -- "$@"; }
# The game to its main menu, then FRAMES at 60 a second more.
menu_peak_kib() {
  local folder=$1
  shift
  # The last run's log already names the menu.
  rm -f "$folder/Vesk/Velmora1/log.html"
  QUARN_WORK_DIR=$folder python3 "$work/peak.py" "$limit" --menu "$folder/Vesk/Velmora1/log.html" \
    "$(awk -v f="$frames" 'BEGIN { print f / 60 }')" "$@" -- "${pin[@]}" "$bin/velmora"
}

median() { sort -n | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }

# A player named through the keyboard in the first-player dialog.
make_player() {
  local folder=$1
  menu_peak_kib "$folder" --type Mia >/dev/null
  if ! grep -q Mia "$folder/Vesk/Velmora1/profiles.xml" 2>/dev/null; then
    echo "memory-peak: the first run made no player" >&2
    exit 1
  fi
}

declare -A figures
for run in $(seq "$runs"); do
  figures[floor]+="$(peak_kib "${pin[@]}" "$bin/gl_floor" --frames "$frames") "
  rm -rf "$work/save" && mkdir "$work/save"
  figures[menu]+="$(menu_peak_kib "$work/save") "
  if [[ $run == 1 ]]; then
    rm -rf "$work/player" && mkdir "$work/player"
    make_player "$work/player"
  fi
  figures[player]+="$(menu_peak_kib "$work/player") "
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
