#!/usr/bin/env bash
# Plays the whole adventure as a new player would, through the real program
# headless, from an empty save folder and with no help (no credit, no
# auto-solve, no debug key): every level by board moves, every plan by its
# puzzle, every construction bought with what the levels brought, the program
# closed and started again on the way, until the game is complete. Prints a
# line a level: the plays it took, what the player held on entering the shop,
# what it bought, the next price, the levels since the last purchase, the
# level's time used / allowed, extra time bought and the lives left. Fails
# where a player could not go on. Takes the better part of an hour; run it
# before every change of the economy's content.
#
#   scripts/play-adventure.sh            the whole game through the real program
#   scripts/play-adventure.sh --model [SEEDS]
#                                        the same economy on the board alone, a
#                                        minute a seed (3 seeds by default): the
#                                        quick way to try prices
#
# Builds build/asan as the test command does.
set -euo pipefail
cd "$(dirname "$0")/.."

mode=game
seeds=3
if [[ ${1:-} == --model ]]; then
  mode=model
  seeds=${2:-3}
elif [[ -n ${1:-} ]]; then
  echo "play-adventure: the only option is --model [SEEDS]" >&2
  exit 2
fi
if ! [[ $seeds =~ ^[0-9]+$ ]]; then
  echo "play-adventure: SEEDS must be a whole number" >&2
  exit 2
fi

target=app_tests
[[ $mode == model ]] && target=game_tests
bash scripts/build-asan.sh "$target" resources_pak

home=$(mktemp -d)
trap 'rm -rf "$home"' EXIT
# shellcheck source=scripts/headless-env.sh
source scripts/headless-env.sh "$home"
cd build/asan/tests
if [[ $mode == model ]]; then
  QUARN_ECONOMY_SEEDS=$seeds ../bin/game_tests --gtest_also_run_disabled_tests \
    --gtest_filter=AdventureEconomy.DISABLED_PlayThrough
else
  ../bin/app_tests --gtest_also_run_disabled_tests --gtest_filter=WholeGame.DISABLED_ANewPlayerFinishesTheAdventure
fi
