#!/usr/bin/env bash
# Plays the whole adventure as a new player would, through the real program
# headless, from an empty save folder and with no help (no credit, no
# auto-solve, no debug key): every level by board moves, every plan by its
# puzzle, every construction bought with what the levels brought, the program
# closed and started again on the way, until the game is complete. Prints a
# line a level: the plays it took, what the player held on entering the shop,
# what it bought, the next price, the levels since the last purchase, the
# level's time used / allowed, extra time bought and the lives left; then what
# the run came to against what the economy promises the player. Fails where a
# player could not go on or a promise was not kept. The careful player's run
# takes the better part of an hour, the casual player's
# (scripts/play-casual-adventure.sh) longer; run both before every change of
# the economy's content.
#
#   scripts/play-adventure.sh [--casual|--beginner] [--release] [--seed N] [RUNS]
#                                        the whole game through the real program,
#                                        RUNS times (once by default), each from
#                                        a fresh folder and on its own chance
#   scripts/play-adventure.sh [--casual] --model [SEEDS]
#                                        the same economy on the board alone, a
#                                        few seconds a seed (3 seeds by default):
#                                        the quick way to try prices and times
#
# Each run prints its seed; --seed N (or QUARN_SEED=N) plays from that seed,
# the next runs from N+1 on, so that a failed run can be replayed alone.
# The careful player plays unless --casual is given; --beginner plays the
# first epoch alone, eight times by default, as a casual player who looks
# eight seconds and takes one of the moves it sees at random one move in two
# (otherwise the best it sees in a random half of the rows), which must never
# lose the adventure nor more than one life on a level. Builds build/asan as the
# test command does, or with --release an optimised build/release, which plays
# several times as fast.
set -euo pipefail
cd "$(dirname "$0")/.."

player=careful
mode=game
build=asan
count=
seed=${QUARN_SEED:-}
while [[ $# -gt 0 ]]; do
  case $1 in
    --seed)
      if [[ $# -lt 2 || ! $2 =~ ^[1-9][0-9]{0,5}$ ]]; then
        echo "play-adventure: --seed takes a whole number from 1 to 999999" >&2
        exit 2
      fi
      seed=$2
      shift
      ;;
    --casual) player=casual ;;
    --beginner) player=beginner ;;
    --release) build=release ;;
    --model) mode=model ;;
    *)
      if [[ -n $count || ! $1 =~ ^[0-9]+$ ]]; then
        echo "play-adventure: usage: play-adventure.sh [--casual|--beginner] [--release] [--model] [--seed N] [COUNT]" >&2
        exit 2
      fi
      count=$1
      ;;
  esac
  shift
done

if [[ $player == beginner && $mode == model ]]; then
  echo "play-adventure: --beginner plays the real program, not --model" >&2
  exit 2
fi
target=app_tests
[[ $mode == model ]] && target=game_tests
if [[ $build == asan ]]; then
  bash scripts/build-asan.sh "$target" resources_pak
else
  cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
  cmake --build build/release --target "$target" resources_pak -j "${QUARN_BUILD_JOBS:-3}"
fi

home=$(mktemp -d)
trap 'rm -rf "$home"' EXIT
# shellcheck source=scripts/headless-env.sh
source scripts/headless-env.sh "$home"
cd "build/$build/tests"
if [[ -n $seed ]]; then
  export QUARN_SEED=$seed
fi
if [[ $mode == model ]]; then
  QUARN_ECONOMY_PLAYER=$player QUARN_ECONOMY_SEEDS=${count:-3} ../bin/game_tests --gtest_also_run_disabled_tests \
    --gtest_filter=AdventureEconomy.DISABLED_PlayThrough
else
  test=WholeGame.DISABLED_ANewPlayerFinishesTheAdventure
  [[ $player == casual ]] && test=WholeGame.DISABLED_ACasualPlayerFinishesTheAdventure
  if [[ $player == beginner ]]; then
    test=FirstEpoch.DISABLED_ABeginnerFinishesTheFirstEpoch
    count=${count:-8}
  fi
  ../bin/app_tests --gtest_also_run_disabled_tests --gtest_repeat="${count:-1}" --gtest_filter="$test"
fi
