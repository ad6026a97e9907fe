#pragma once

// The named value "vlm1" (game_cfg.xml) is non-zero: the rules variant with
// the plus bonus, no game-centre trophies saved and every plan researched.
// Read with a default of 0, so a missing value or value store is the full game.
bool IsVlm1();
