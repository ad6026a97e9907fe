#!/usr/bin/env bash
# Builds the fuzz targets (tests/fuzz) with clang and libFuzzer in build/fuzz and
# fuzzes one target or all of them for the given time each.
#
#   scripts/fuzz.sh [TARGET|all] [SECONDS] [-j N | -jN]
#
# TARGET is a file name of tests/fuzz without "_fuzz.cpp" (pak_image, ...); all
# (the default) runs every target, N at a time (-j, default 1). SECONDS defaults
# to 60. Each target starts from its seeds (tests/fuzz/corpus/<target>) and its
# saved reproducers, and keeps what it learns in build/fuzz/corpus/<target>. An
# allocation over 256 MB counts as a finding, as do crashes, hangs (10 s) and
# sanitizer reports (slow units are only named); a finding is written to
# build/fuzz/findings/<target>/ and belongs, once fixed, in
# tests/fuzz/reproducers/<target>/. The closing table gives each target's
# executions and coverage; the script fails when a target found something or
# executed nothing.
set -euo pipefail
cd "$(dirname "$0")/.."

target=all
seconds=60
jobs=1
positional=()
while [ $# -gt 0 ]; do
  case $1 in
    -j)
      jobs=${2:?-j needs a number}
      shift 2
      ;;
    -j[0-9]*)
      jobs=${1#-j}
      shift
      ;;
    -h | --help)
      sed -n '2,16p' "$0" | sed 's/^# \{0,1\}//'
      exit 0
      ;;
    *)
      positional+=("$1")
      shift
      ;;
  esac
done
if [ ${#positional[@]} -gt 2 ]; then
  echo "fuzz: too many arguments: ${positional[*]}" >&2
  exit 2
fi
[ ${#positional[@]} -ge 1 ] && target=${positional[0]}
[ ${#positional[@]} -ge 2 ] && seconds=${positional[1]}
if ! [[ $seconds =~ ^[0-9]+$ && $jobs =~ ^[1-9][0-9]*$ ]]; then
  echo "fuzz: SECONDS and -j N must be whole numbers" >&2
  exit 2
fi

all_targets=()
for source in tests/fuzz/*_fuzz.cpp; do
  name=$(basename "$source" _fuzz.cpp)
  all_targets+=("$name")
done
if [ "$target" = all ]; then
  targets=("${all_targets[@]}")
elif [ -f "tests/fuzz/${target}_fuzz.cpp" ]; then
  targets=("$target")
else
  echo "fuzz: no target '$target'; the targets are: ${all_targets[*]}" >&2
  exit 2
fi

bash scripts/install-deps.sh --fuzz
export CCACHE_BASEDIR="$PWD"
export CCACHE_SLOPPINESS=pch_defines,time_macros,include_file_mtime,include_file_ctime
build=build/fuzz
CC=clang CXX=clang++ cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQUARN_FUZZ=ON \
  -DQUARN_BUILD_BENCHMARKS=OFF "-DCMAKE_CXX_FLAGS_RELWITHDEBINFO=-O1 -g1" \
  "-DCMAKE_C_FLAGS_RELWITHDEBINFO=-O1 -g1" >/dev/null
cmake --build "$build" --target fuzz_targets -j "${QUARN_BUILD_JOBS:-4}"

source scripts/headless-env.sh "$PWD/$build/fuzz-home"
# The tests' leak suppressions and the fuzz targets' own (tests/fuzz/lsan.supp).
export LSAN_OPTIONS=suppressions=$PWD/$build/tests/fuzz/lsan.supp

# fuzz_one NAME: fuzzes one target, libFuzzer's output and any sanitizer report in
# build/fuzz/logs/NAME.log (the target's own output, as the errors it logs for
# broken input, is dropped), its exit status in build/fuzz/logs/NAME.status.
fuzz_one() {
  local name=$1
  # Absolute paths: a target's rig may change the working folder on its first input.
  local corpus=$PWD/$build/corpus/$name findings=$PWD/$build/findings/$name log=$build/logs/$name.log
  rm -rf "$findings" "$build/logs/$name.status"
  mkdir -p "$corpus" "$findings" "$build/logs"
  local inputs=("$corpus" "$PWD/tests/fuzz/corpus/$name")
  [ -d "tests/fuzz/reproducers/$name" ] && inputs+=("$PWD/tests/fuzz/reproducers/$name")
  local status=0
  "$build/bin/fuzz_$name" -max_total_time="$seconds" -rss_limit_mb=2048 -malloc_limit_mb=256 \
    -timeout=10 -close_fd_mask=3 -print_final_stats=1 -artifact_prefix="$findings/" "${inputs[@]}" >"$log" 2>&1 || status=$?
  echo "$status" >"$build/logs/$name.status"
}

# summary NAME: one line of the closing table; fails when the target found something.
# Slow units (libFuzzer's slow-unit-*: over 10 s by the wall clock) are named but
# are no finding, since on a shared, loaded machine an input is now and then held
# up that long; a real hang ends the run as a timeout.
summary() {
  local name=$1 log=$build/logs/$1.log
  local runs cov ft status found slow result=clean
  status=$(cat "$build/logs/$name.status" 2>/dev/null || echo 1)
  runs=$(grep -a '^stat::number_of_executed_units:' "$log" | tail -1 | tr -dc '0-9')
  cov=$(grep -aoE 'cov: [0-9]+' "$log" | tail -1 | cut -d' ' -f2)
  ft=$(grep -aoE 'ft: [0-9]+' "$log" | tail -1 | cut -d' ' -f2)
  found=$(ls "$build/findings/$name" | grep -v '^slow-unit-' | head -3 | tr '\n' ' ' || true)
  slow=$(ls "$build/findings/$name" | grep -c '^slow-unit-' || true)
  if [ "$status" -ne 0 ] || [ -n "$found" ]; then
    result="FOUND: $found(see $log)"
  elif [ "${runs:-0}" -eq 0 ]; then
    result="FAILED: nothing executed (see $log)"
  elif [ "$slow" -gt 0 ]; then
    result="clean ($slow slow unit(s) in $build/findings/$name: replay them to check)"
  fi
  printf '%-18s %12s %8s %8s  %s\n' "$name" "${runs:-?}" "${cov:-?}" "${ft:-?}" "$result"
  [ "${result%% *}" = clean ]
}

echo "Fuzzing ${targets[*]} for ${seconds}s each, $jobs at a time (logs in $build/logs)"
for name in "${targets[@]}"; do
  while [ "$(jobs -rp | wc -l)" -ge "$jobs" ]; do
    wait -n || true
  done
  fuzz_one "$name" &
done
wait

printf '%-18s %12s %8s %8s  %s\n' target executions cov ft result
failed=0
for name in "${targets[@]}"; do
  summary "$name" || failed=1
done
exit $failed
