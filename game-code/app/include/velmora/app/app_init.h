#pragma once

#include "quarn/engine/engine.h"

#include <exception>
#include <string>

// The game's start-up entry and its start-up record.

// The engine's start-up record for this game; the high-resolution textures are
// used on a screen whose scale is above 1.9.
quarn::engine::ini MakeGameIni(float app_scale);

// What a failed start-up reports: the log's critical entry (with the source
// place for the engine's fatal assert) and the message box's text (none for the
// fatal assert, whose box was already shown).
struct StartupFailure {
    std::string log_text;
    std::string file;
    unsigned line = 0;
    bool show_box = false;
    std::string box_text;
};
StartupFailure DescribeStartupFailure(const std::exception_ptr& failure);

// Registers the game's own control kinds with the engine's controls factory.
void RegisterGameControls();

// Seeds the generator, starts the start-up stopwatches, fills the record (kept
// by the caller for the engine's life; the caller's save-folder claim stays in
// it), creates the engine from it and registers
// the game's control kinds. A failure is logged and
// shown, the engine is taken down again and the answer is 1; otherwise 0.
int iosInitApp(quarn::engine::ini& record);
