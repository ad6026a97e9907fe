#!/usr/bin/env bash
# Runs the level maker's command, as the content build does, over small tables of
# level designs: boards a player takes for one must fail the run and be named,
# whichever earlier level they repeat; boards that stand apart are written.
# Usage: level_maker_test.sh PATH/TO/level_maker
set -uo pipefail

maker=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0

# expect WANTED_EXIT LABEL NAMED_TEXT DESIGN_ROW...: the rows are levels 1, 2, ...
expect() {
    local wanted=$1 label=$2 named=$3
    shift 3
    rm -rf "$work/out" && mkdir -p "$work/out/settings/scenes/game/levels"
    printf '%s\n' "$@" >"$work/designs.txt"
    local out rc
    out=$("$maker" "$work/designs.txt" "$work/out" $# 2>&1)
    rc=$?
    if [ "$rc" -ne "$wanted" ]; then
        echo "FAIL $label: exit $rc, wanted $wanted"
        echo "$out"
        failures=$((failures + 1))
    elif [ -n "$named" ] && ! grep -qF "$named" <<<"$out"; then
        echo "FAIL $label: the report does not name '$named'"
        echo "$out"
        failures=$((failures + 1))
    elif [ "$wanted" -eq 0 ] && ! [ -f "$work/out/settings/scenes/game/levels/level_$#.xml" ]; then
        echo "FAIL $label: level $# was not written"
        failures=$((failures + 1))
    else
        echo "ok   $label"
    fi
}

# levels size shape kinds time goal layers locks ice puzzle multi bombs off
expect 1 "the level just before with the same board under other pieces and time" \
    "level 2 repeats the board of level 1" \
    "1 7x7 octagon 5 100 cross 1 - - - - - -" \
    "2 7x7 octagon 5 60 cross 1 2x1 - - - 1 -"
# 80.4% alike: the outlines differ in the corners and where new chips enter.
expect 1 "the level just before with the same goal on another outline" \
    "level 2 has 80.4% of its board alike with level 1, 80% or more" \
    "1 7x7 diamond 5 100 center 1 - - - - - -" \
    "2 7x7 stairs 5 100 center 1 - - - - - -"
expect 1 "an earlier level than the one just before" \
    "level 3 has 80.4% of its board alike with level 1" \
    "1 7x7 diamond 5 100 center 1 - - - - - -" \
    "2 8x8 ring 5 100 top 1 - - - - - -" \
    "3 7x7 stairs 5 100 center 1 - - - - - -"
# 79.6% alike.
expect 0 "a board a little wider, its goal a frame" "" \
    "1 7x7 square 5 100 center 1 - - - - - -" \
    "2 8x7 stairs 5 100 frame 1 - - - - - -"
expect 0 "the same outline and goal cells under more layers" "" \
    "1 7x7 octagon 5 100 cross 1 - - - - - -" \
    "2 7x7 octagon 5 100 cross 2 - - - - - -"

# Its report of the pairs most alike, most first.
printf '%s\n' "1 7x7 diamond 5 100 center 1 - - - - - -" "2 8x8 ring 5 100 top 1 - - - - - -" \
    "3 7x7 stairs 5 100 center 1 - - - - - -" >"$work/designs.txt"
first=$("$maker" --alike "$work/designs.txt" 1)
if [ "$first" = " 80.4%  levels 1 and 3" ]; then
    echo "ok   the pair most alike"
else
    echo "FAIL the pair most alike: '$first'"
    failures=$((failures + 1))
fi

exit $((failures > 0))
