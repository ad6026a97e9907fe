#!/usr/bin/env bash
# Plays every shipped level with a simulated player on many seeds and prints,
# a line a level: its mode, the share of plays won within the level's time, the
# median moves and seconds of those wins, the level's time, and the seconds
# within which half, four in five, nine in ten and nineteen in twenty of the
# plays end in a win (plays outside blitz run without a clock, so these tell the
# win rate any time would give). The adventure's times in
# content/level_designs.txt come from the casual player's run.
#
#   scripts/calibrate-levels.sh [--casual|--careful] [SEEDS] [LEVELS]
#       the casual player by default; 40 seeds, every level; LEVELS is N or N-M
#
# Builds build/asan as the test command does; runs three shards at a time.
set -euo pipefail
cd "$(dirname "$0")/.."

player=casual
case ${1:-} in
  --casual) shift ;;
  --careful) player=careful; shift ;;
esac
seeds=${1:-40}
levels=${2:-}
if ! [[ $seeds =~ ^[0-9]+$ ]] || ! [[ -z $levels || $levels =~ ^[0-9]+(-[0-9]+)?$ ]]; then
  echo "calibrate-levels: SEEDS must be a whole number and LEVELS N or N-M" >&2
  exit 2
fi

bash scripts/build-asan.sh game_tests resources_pak

if [[ -n $levels ]]; then
  shards=("$levels")
else
  shards=(1-27 28-54 55-80)
fi
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
for shard in "${shards[@]}"; do
  QUARN_CALIBRATION_PLAYER=$player QUARN_CALIBRATION_SEEDS=$seeds QUARN_CALIBRATION_LEVELS=$shard \
    build/asan/bin/game_tests --gtest_also_run_disabled_tests --gtest_filter=FieldSimulation.DISABLED_Calibration \
    >"$out/$shard" 2>&1 &
done
status=0
for job in $(jobs -p); do
  wait "$job" || status=1
done
echo "the $player player"
echo "level mode       won moves  time clock   p50   p80   p90   p95"
for shard in "${shards[@]}"; do
  grep -E '^ +[0-9]+ ' "$out/$shard" || { cat "$out/$shard" >&2; status=1; }
done
exit $status
