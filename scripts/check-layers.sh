#!/usr/bin/env bash
# Fails when a file includes a header of a higher layer. The engine's layers,
# lowest first: sys, core, os, kernel, xml, resources, particles, objects, systems, gui,
# engine; above them game-code, then the platform shells. Our libraries (libs/)
# stand below every layer and include none of the engine's headers.
#
# A header's layer is the layer whose include root holds it
# (engine/<layer>/include/quarn/<area>/...), so a new area needs no edit here.
# Usage: check-layers.sh [REPOSITORY]
set -uo pipefail

root=${1:-$(dirname "$0")/..}
cd "$root" || exit 2

layers=(sys core os kernel xml resources particles objects systems gui engine)
declare -A rank=()
for i in "${!layers[@]}"; do
    rank[${layers[$i]}]=$i
done
rank[game-code]=${#layers[@]}
rank[platform]=$((${#layers[@]} + 1))
rank[libs]=-1

# quarn/<area> -> the layer (or library) whose include root holds it.
declare -A owner=()
for layer in "${layers[@]}"; do
    for area in engine/"$layer"/include/quarn/*/; do
        [ -d "$area" ] && owner[quarn/$(basename "$area")]=$layer
    done
done
for area in libs/*/include/quarn/*/; do
    [ -d "$area" ] && owner[quarn/$(basename "$area")]=libs
done

# Every quoted or angled include of a quarn/ header, as "file:line"; awk knows
# each area's owner and each layer's rank, and names the includes that point up.
{
    for name in "${!rank[@]}"; do
        echo "rank $name ${rank[$name]}"
    done
    for area in "${!owner[@]}"; do
        echo "owner $area ${owner[$area]}"
    done
    grep -rHE '^[[:space:]]*#[[:space:]]*include[[:space:]]*["<]quarn/' \
        --include='*.h' --include='*.hpp' --include='*.cpp' --include='*.c' \
        engine game-code platform libs 2>/dev/null
} | awk '
    $1 == "rank" && NF == 3 { rank[$2] = $3; next }
    $1 == "owner" && NF == 3 { owner[$2] = $3; next }
    {
        file = $0; sub(/:.*/, "", file)
        header = $0; sub(/^[^:]*:[[:space:]]*#[[:space:]]*include[[:space:]]*["<]/, "", header); sub(/[">].*/, "", header)
        split(file, parts, "/")
        if (parts[1] == "engine") layer = parts[2]
        else layer = parts[1]
        if (!(layer in rank)) next
        split(header, h, "/")
        area = h[1] "/" h[2]
        if (!(area in owner)) next
        if (rank[owner[area]] + 0 > rank[layer] + 0) {
            print file " (" layer ") includes " header " (" owner[area] ")"
            failed = 1
        }
    }
    END { exit failed }
'
if [ $? -ne 0 ]; then
    echo "check-layers: a layer includes a header of a layer above it"
    exit 1
fi
echo "check-layers: every include points down"
