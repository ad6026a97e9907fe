#!/usr/bin/env bash
# Builds build/asan as the test command does: installs what is missing,
# configures the sanitized build and builds the given targets, or everything.
#
#   scripts/build-asan.sh [TARGET...]     QUARN_BUILD_JOBS jobs for targets (3 by default)
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/install-deps.sh
# ccache may share results between clones and with precompiled headers.
export CCACHE_BASEDIR="$PWD"
export CCACHE_SLOPPINESS=pch_defines,time_macros,include_file_mtime,include_file_ctime
# With debug info ccache would also hash the build folder, so a clone in another
# folder would find nothing of the last one's.
export CCACHE_NOHASHDIR=1
cmake -S . -B build/asan -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQUARN_SANITIZE=ON \
  "-DCMAKE_CXX_FLAGS_RELWITHDEBINFO=-O1 -g1" "-DCMAKE_C_FLAGS_RELWITHDEBINFO=-O1 -g1" >/dev/null
if [[ $# -eq 0 ]]; then
  cmake --build build/asan
else
  cmake --build build/asan --target "$@" -j "${QUARN_BUILD_JOBS:-3}"
fi
