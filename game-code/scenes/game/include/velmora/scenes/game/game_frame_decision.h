#pragma once

#include "velmora/model/user/game_types.h"

#include <cstdint>

// The game scene's states.
enum GameSceneState : int {
    gss_cross = 1,
    gss_game = 2,
    gss_chips_hidden = 3,
    gss_pause = 4,
    gss_help = 5,
    gss_hint = 6,
    gss_trophy_room = 7,
};

// The crossings the game scene's frame may ask for.
enum class GameCrossing : int {
    none = 0,
    game_to_pause,
    pause_to_game,
    pause_to_help,
    game_to_help,
    help_to_game,
    pause_to_restart,
    exit_to_menu,
    pause_to_tourney_cancel,
    game_to_trophy_room,
    trophy_room_to_game,
    exit_to_city,
    game_to_hint,
    hint_to_game,
    hint_to_facebook,
    prepare_level_completion,
    adventure_buy_extra_time,
    adventure_game_fail,
    adventure_life_lost,
    tourney_level_fail,
    blitz_over,
    extras_try_again,
};

// What the scene sees in one frame after its widgets ran: its state, the codes
// its board, panels and dialogs hold, the keys, whether a hint is due, and for
// an adventure time-out what the player holds.
struct GameFrameInput {
    int state = gss_game;
    int mode = GM_ADVENTURE;
    int board_result = 0;
    int top_panel_code = 0;
    int time_panel_code = 0;
    int dialog_code = 0; // the pause, help, hint or trophy room of the state
    bool control_pressed = false; // this frame
    bool control_held = false;
    bool board_open = false;
    bool finish_pending = false;
    bool hint_due = false;
    bool hint_has_post = false; // the game data describe a post for the hint's rule
    bool vlm1 = false;
    int money = 0;
    int stuff = 0;
    int food = 0;
    int lives = 0;
    int extra_time_price = 0; // of the next purchase in this level
};

// What the frame does: at most one crossing, a chips change, and the analytics
// events to log, in order.
struct GameFrameDecision {
    GameCrossing crossing = GameCrossing::none;
    int next_state = 0; // a state set without a crossing (the chips); 0 none
    bool reads_codes = false; // the board's and panels' codes were read this frame
    bool completion_pending = false;
    bool send_trophies = false;
    bool skip_tutorial = false;
    bool glare_trophy_button = false;
    ResourceType extra_time_resource = RT_NONE;
    const char* events[2] = { nullptr, nullptr };
};

// The after-widgets decision of the game scene: codes first by the state, the
// board's result before the panels' buttons, a due hint before both.
GameFrameDecision DecideGameFrame(const GameFrameInput& input);

// Among money, stuff and food, the one the player holds most of; money on ties.
ResourceType RichestResource(int money, int stuff, int food);
