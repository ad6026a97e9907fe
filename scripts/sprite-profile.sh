#!/usr/bin/env bash
# Where a side of the sprite benchmark spends its CPU: perf samples one run
# (headless) and sums them by where the code lives: the program's own (the engine
# is linked into it), SDL, the GL driver (its library, the shaders it compiled at
# run time and its compiler), the kernel (here mostly its threads waking and
# sleeping), and the C and C++ libraries. A side whose own code
# is a small share is bound by the driver, whatever it draws with.
#
#   scripts/sprite-profile.sh [--side=engine] [--count=4000] [--seconds=3] [--fractional]
#
# QUARN_PEER_BINARY names the benchmark (build/release/bin/sprite_process_benchmark
# by default, a Release build). Needs perf, allowed to sample this user's programs.
set -euo pipefail
cd "$(dirname "$0")/.."

binary=${QUARN_PEER_BINARY:-build/release/bin/sprite_process_benchmark}
[[ -x "$binary" ]] || { echo "sprite-profile: no program at $binary (build it first)" >&2; exit 2; }
command -v perf >/dev/null || { echo "sprite-profile: perf is missing" >&2; exit 2; }

side=engine count=4000 seconds=3 fractional=""
for arg in "$@"; do
    case "$arg" in
        --side=*) side=${arg#*=} ;;
        --count=*) count=${arg#*=} ;;
        --seconds=*) seconds=${arg#*=} ;;
        --fractional) fractional=--fractional ;;
        *) echo "sprite-profile: unknown argument $arg" >&2; exit 2 ;;
    esac
done

data=$(mktemp /tmp/sprite-profile.XXXXXX)
trap 'rm -f "$data"' EXIT
SDL_VIDEODRIVER=offscreen perf record -q -F 2000 -o "$data" \
    "$binary" --side="$side" --count="$count" --seconds="$seconds" $fractional >/dev/null

echo "$side, $count sprites${fractional:+, quarter pixels}: CPU samples by where the code lives"
perf report -i "$data" --no-children --sort dso -g none --stdio 2>/dev/null | awk -v program="$(basename "$binary")" '
    /^#/ || NF < 2 { next }
    {
        share = $1; sub(/%/, "", share); dso = $2
        for (i = 3; i <= NF; ++i) dso = dso " " $i
        if (dso == program) group = "the program (engine linked in)"
        else if (dso ~ /SDL2/) group = "SDL"
        else if (dso ~ /dri\.so|gallium|LLVM|\[JIT\]|libGL|libEGL|glapi/) group = "GL driver"
        else if (dso ~ /kernel/) group = "kernel"
        else if (dso ~ /libc\.so|libm\.so|libstdc|ld-linux|libgcc/) group = "C and C++ libraries"
        else group = "other"
        sums[group] += share
    }
    END {
        for (group in sums) printf "%6.1f%%  %s\n", sums[group], group
    }' | sort -rn
