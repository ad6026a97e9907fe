#!/usr/bin/env bash
# Plays the whole adventure as a casual player, a person who is not a solver,
# through the real program from an empty save folder and with no help, five
# times by default: it looks a while at each settled board, sees only part of
# it, turns down extra time now and then and uses a bonus only on a plain
# target. The levels' times and the economy are tuned so that it finishes the
# adventure every time, builds the whole city by level 38, wins four levels
# in five on the first play and never runs out of lives; each run prints its
# table and fails where a promise was not kept. A run takes some twenty
# minutes with --release, several times that on the sanitized build.
#
#   scripts/play-casual-adventure.sh [--release] [RUNS]
#   scripts/play-casual-adventure.sh --model [SEEDS]   the economy on the board alone
#
# The options are scripts/play-adventure.sh's.
set -euo pipefail
cd "$(dirname "$0")/.."

args=("$@")
if [[ ! " ${args[*]} " =~ \ [0-9]+\  ]]; then
  args+=(5)
fi
exec bash scripts/play-adventure.sh --casual "${args[@]}"
