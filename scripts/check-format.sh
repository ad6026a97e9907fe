#!/usr/bin/env bash
# Fails when a C or C++ file differs from what the repository's .clang-format
# makes of it; with --fix, formats them all in place. Pinned to clang-format 14
# (QUARN_CLANG_FORMAT names another binary of that version): other versions lay
# out some constructs differently.
# Usage: check-format.sh [--fix] [REPOSITORY]
set -euo pipefail

fix=""
if [ "${1:-}" = "--fix" ]; then
    fix=1
    shift
fi
cd "${1:-$(dirname "$0")/..}"

tool=${QUARN_CLANG_FORMAT:-clang-format-14}
if ! command -v "$tool" >/dev/null; then
    echo "check-format: $tool is missing; scripts/install-deps.sh installs it" >&2
    exit 1
fi
if ! "$tool" --version | grep -q 'version 14\.'; then
    echo "check-format: $tool is not clang-format 14: $("$tool" --version)" >&2
    exit 1
fi

mapfile -d '' files < <(find engine libs game-code platform tools tests benchmarks -type f \
    \( -name '*.h' -o -name '*.hpp' -o -name '*.cpp' -o -name '*.c' \) -print0 | sort -z)
if [ -n "$fix" ]; then
    "$tool" -i --style=file "${files[@]}"
    exit 0
fi
if ! "$tool" --dry-run --Werror --style=file "${files[@]}"; then
    echo "check-format: run scripts/check-format.sh --fix" >&2
    exit 1
fi
echo "check-format: ${#files[@]} files as .clang-format lays them out"
