#!/usr/bin/env bash
# Runs scripts/check-layers.sh over small trees: one whose includes all point
# down, and one change each that points up, which must fail and be named.
# Usage: check_layers_test.sh PATH/TO/check-layers.sh
set -uo pipefail

script=$(realpath "$1")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# A tree of three engine layers, a library, the game's layers and a shell, each
# including downwards.
make_tree() {
    rm -rf "$work/tree"
    mkdir -p "$work/tree" && cd "$work/tree" || exit 2
    mkdir -p engine/core/include/quarn/core engine/core/include/quarn/registry engine/core/src \
        engine/kernel/include/quarn/kernel/impl engine/kernel/src engine/systems/include/quarn/systems \
        libs/pak/include/quarn/pak libs/pak/src game-code/src platform/desktop \
        game-code/model/include/velmora/model/user game-code/model/src game-code/board/include/velmora/board \
        game-code/board/src game-code/scenes/common/include/velmora/scenes/common \
        game-code/scenes/game/include/velmora/scenes/game game-code/scenes/game/src \
        game-code/scenes/menu/include/velmora/scenes/menu game-code/scenes/menu/src \
        game-code/app/include/velmora/app game-code/app/src
    echo '#pragma once' >engine/core/include/quarn/core/a.h
    echo '#pragma once' >engine/core/include/quarn/registry/slots.h
    printf '#include "quarn/core/a.h"\n#include "quarn/pak/format.h"\n' >engine/kernel/include/quarn/kernel/k.h
    printf '#include "quarn/kernel/k.h"\n#include "quarn/registry/slots.h"\n' >engine/kernel/src/k.cpp
    echo '#include "quarn/kernel/impl/m.h"' >engine/systems/include/quarn/systems/s.h
    echo '#pragma once' >engine/kernel/include/quarn/kernel/impl/m.h
    echo '#pragma once' >libs/pak/include/quarn/pak/format.h
    echo '#include "quarn/pak/format.h"' >libs/pak/src/format.cpp
    echo '#include "quarn/systems/s.h"' >game-code/src/game.cpp
    printf '#include "quarn/systems/s.h"\n#include "local.h"\n' >platform/desktop/main.cpp
    printf '#pragma once\n#include "quarn/systems/s.h"\n' >game-code/model/include/velmora/model/user/user.h
    echo '#include "velmora/model/user/user.h"' >game-code/model/src/user.cpp
    echo '#include "velmora/model/user/user.h"' >game-code/board/include/velmora/board/field.h
    echo '#include "velmora/board/field.h"' >game-code/board/src/field.cpp
    echo '#include "velmora/board/field.h"' >game-code/scenes/common/include/velmora/scenes/common/dialogs.h
    echo '#include "velmora/scenes/common/dialogs.h"' >game-code/scenes/game/include/velmora/scenes/game/game.h
    echo '#include "velmora/scenes/game/game.h"' >game-code/scenes/game/src/game.cpp
    echo '#include "velmora/scenes/common/dialogs.h"' >game-code/scenes/menu/include/velmora/scenes/menu/menu.h
    echo '#include "velmora/scenes/menu/menu.h"' >game-code/scenes/menu/src/menu.cpp
    echo '#pragma once' >game-code/app/include/velmora/app/game.h
    printf '#include "velmora/app/game.h"\n#include "velmora/scenes/game/game.h"\n#include "velmora/scenes/menu/menu.h"\n' \
        >game-code/app/src/game.cpp
    echo '#include "velmora/app/game.h"' >>platform/desktop/main.cpp
}

failures=0
expect() { # expect WANTED_EXIT LABEL [NAMED_TEXT]
    local wanted=$1 label=$2 named=${3:-}
    local out rc
    out=$(bash "$script" "$work/tree" 2>&1)
    rc=$?
    if [ "$rc" -ne "$wanted" ]; then
        echo "FAIL $label: exit $rc, wanted $wanted"
        echo "$out"
        failures=$((failures + 1))
    elif [ -n "$named" ] && ! grep -qF "$named" <<<"$out"; then
        echo "FAIL $label: the report does not name '$named'"
        echo "$out"
        failures=$((failures + 1))
    else
        echo "ok   $label"
    fi
}

make_tree
expect 0 "includes that point down pass"

make_tree
echo '#include "quarn/systems/s.h"' >>engine/kernel/src/k.cpp
expect 1 "a source including a higher layer" "engine/kernel/src/k.cpp (kernel) includes quarn/systems/s.h (systems)"

make_tree
echo '#include <quarn/kernel/k.h>' >>engine/core/include/quarn/core/a.h
expect 1 "a public header including a higher layer" "engine/core/include/quarn/core/a.h (core)"

make_tree
echo '#include "quarn/core/a.h"' >>libs/pak/src/format.cpp
expect 1 "a library including the engine" "libs/pak/src/format.cpp (libs)"

make_tree
echo '  #  include "quarn/systems/s.h"' >>engine/kernel/include/quarn/kernel/impl/m.h
expect 1 "an implementation header including a higher layer" "quarn/kernel/impl/m.h (kernel)"

make_tree
echo '#include "velmora/board/field.h"' >>game-code/model/src/user.cpp
expect 1 "the game's data including the board" "game-code/model/src/user.cpp (model) includes velmora/board/field.h (board)"

make_tree
echo '#include "velmora/app/game.h"' >>game-code/scenes/common/include/velmora/scenes/common/dialogs.h
expect 1 "a scene including the game object" "dialogs.h (scenes/common) includes velmora/app/game.h (app)"

make_tree
echo '#include "velmora/scenes/menu/menu.h"' >>game-code/scenes/game/src/game.cpp
expect 1 "a scene including another scene" "game-code/scenes/game/src/game.cpp (scenes/game) includes velmora/scenes/menu/menu.h (scenes/menu)"

make_tree
echo '#include "velmora/scenes/game/game.h"' >>game-code/scenes/common/include/velmora/scenes/common/dialogs.h
expect 1 "the common dialogs including a scene" "(scenes/common) includes velmora/scenes/game/game.h (scenes/game)"

make_tree
echo '#include "velmora/model/user/user.h"' >>engine/systems/include/quarn/systems/s.h
expect 1 "the engine including the game" "engine/systems/include/quarn/systems/s.h (systems) includes velmora/model/user/user.h (model)"

exit $((failures > 0))
