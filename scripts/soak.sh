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

bash scripts/build-asan.sh soak

source scripts/headless-env.sh "$PWD/build/asan/test-home"
exec build/asan/bin/soak --frames "$frames" --seed "$seed"
