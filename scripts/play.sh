#!/usr/bin/env bash
# Installs what is missing, builds the game and starts it.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/install-deps.sh
# ccache may share results between clones and with precompiled headers.
export CCACHE_BASEDIR="$PWD"
export CCACHE_SLOPPINESS=pch_defines,time_macros,include_file_mtime,include_file_ctime
cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=Release \
  -DQUARN_BUILD_TESTS=OFF -DQUARN_BUILD_BENCHMARKS=OFF >/dev/null
cmake --build build/release --target velmora
# Links to velmora: addresses open this build of the game; where they cannot,
# the installer says why and the game starts all the same.
bash scripts/install-desktop-entry.sh build/release/bin/velmora || true
exec build/release/bin/velmora "$@"
