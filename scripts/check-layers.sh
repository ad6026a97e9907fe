#!/usr/bin/env bash
# Fails when a file includes a header of a higher layer. The engine's layers,
# lowest first: sys, core, os, kernel, xml, resources, particles, objects, systems, gui,
# engine; above them the game's layers: model, widgets, board, city, the scenes (common
# below the others, which stand side by side and may not include each other), app,
# demo; then the platform shells. Our libraries (libs/) stand below every layer and
# include none of the engine's headers.
#
# A header's layer is the layer whose include root holds it
# (engine/<layer>/include/quarn/<area>/..., game-code/<layer>/include/velmora/<layer>/...),
# so a new area or scene needs no edit here.
# Usage: check-layers.sh [REPOSITORY]
set -uo pipefail

root=${1:-$(dirname "$0")/..}
cd "$root" || exit 2

layers=(sys core os kernel xml resources particles objects systems gui engine)
declare -A rank=()
for i in "${!layers[@]}"; do
    rank[${layers[$i]}]=$i
done
next=${#layers[@]}
game=(model widgets board city scenes/common)
for layer in "${game[@]}"; do
    rank[$layer]=$next
    next=$((next + 1))
done
# The scenes above common share one rank.
for scene in game-code/scenes/*/; do
    scene=scenes/$(basename "$scene")
    [ "$scene" = scenes/common ] || rank[$scene]=$next
done
next=$((next + 1))
for layer in app demo; do
    rank[$layer]=$next
    next=$((next + 1))
done
# Game code outside the layer folders counts as the top of the game.
rank[game-code]=$next
rank[platform]=$((next + 1))
rank[libs]=-1

# quarn/<area> and velmora/<layer> -> the layer (or library) whose include root holds it.
declare -A owner=()
for layer in "${layers[@]}"; do
    for area in engine/"$layer"/include/quarn/*/; do
        [ -d "$area" ] && owner[quarn/$(basename "$area")]=$layer
    done
done
for area in libs/*/include/quarn/*/; do
    [ -d "$area" ] && owner[quarn/$(basename "$area")]=libs
done
for layer in "${!rank[@]}"; do
    [ -d game-code/"$layer"/include/velmora/"$layer" ] && owner[velmora/$layer]=$layer
done

# Every quoted or angled include of a quarn/ or velmora/ header, as "file:line";
# awk knows each area's owner and each layer's rank, and names the includes that
# point up or across to a sibling.
{
    for name in "${!rank[@]}"; do
        echo "rank $name ${rank[$name]}"
    done
    for area in "${!owner[@]}"; do
        echo "owner $area ${owner[$area]}"
    done
    grep -rHE '^[[:space:]]*#[[:space:]]*include[[:space:]]*["<](quarn|velmora)/' \
        --include='*.h' --include='*.hpp' --include='*.cpp' --include='*.c' \
        engine game-code platform libs 2>/dev/null
} | awk '
    $1 == "rank" && NF == 3 { rank[$2] = $3; next }
    $1 == "owner" && NF == 3 { owner[$2] = $3; next }
    {
        file = $0; sub(/:.*/, "", file)
        header = $0; sub(/^[^:]*:[[:space:]]*#[[:space:]]*include[[:space:]]*["<]/, "", header); sub(/[">].*/, "", header)
        n = split(file, parts, "/")
        if (parts[1] == "engine") layer = parts[2]
        else if (parts[1] == "game-code" && n > 2 && (parts[2] in rank)) layer = parts[2]
        else if (parts[1] == "game-code" && n > 3 && ((parts[2] "/" parts[3]) in rank)) layer = parts[2] "/" parts[3]
        else layer = parts[1]
        if (!(layer in rank)) next
        split(header, h, "/")
        area = h[1] "/" h[2] "/" h[3]
        if (!(area in owner)) area = h[1] "/" h[2]
        if (!(area in owner)) next
        up = rank[owner[area]] + 0 > rank[layer] + 0
        across = owner[area] != layer && rank[owner[area]] + 0 == rank[layer] + 0
        if (up || across) {
            print file " (" layer ") includes " header " (" owner[area] ")"
            failed = 1
        }
    }
    END { exit failed }
'
if [ $? -ne 0 ]; then
    echo "check-layers: a layer includes a header of a layer above it or beside it"
    exit 1
fi
echo "check-layers: every include points down"
