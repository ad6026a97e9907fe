#!/usr/bin/env bash
# Runs the soak test for a long stretch: the program headless under seeded random
# pointer and key input, with AddressSanitizer and UndefinedBehaviorSanitizer,
# failing on any report, leak or growth of memory after the warm-up.
#
#   scripts/soak.sh [FRAMES] [SEED]     (defaults: 100000 frames, seed 1)
#
# Builds build/asan as the test command does; prints the memory at the warm-up
# and at the end.
set -euo pipefail
cd "$(dirname "$0")/.."

frames=${1:-100000}
seed=${2:-1}
if ! [[ $frames =~ ^[0-9]+$ && $seed =~ ^[0-9]+$ ]]; then
  echo "soak: FRAMES and SEED must be whole numbers" >&2
  exit 2
fi

bash scripts/install-deps.sh
export CCACHE_BASEDIR="$PWD"
export CCACHE_SLOPPINESS=pch_defines,time_macros,include_file_mtime,include_file_ctime
cmake -S . -B build/asan -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQUARN_SANITIZE=ON \
  "-DCMAKE_CXX_FLAGS_RELWITHDEBINFO=-O1 -g1" "-DCMAKE_C_FLAGS_RELWITHDEBINFO=-O1 -g1" >/dev/null
cmake --build build/asan --target soak -j "${QUARN_BUILD_JOBS:-4}"

source scripts/headless-env.sh "$PWD/build/asan/test-home"
exec build/asan/bin/soak --frames "$frames" --seed "$seed"
