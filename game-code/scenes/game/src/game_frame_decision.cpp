/*
 * Decides what the game scene should do in one frame, without doing any of it. DecideGameFrame
 * takes the frame's input and branches on the state: during play DecideGame weighs keys, hints,
 * the board's result and panel codes, with LostLevel handling a defeat, while the other states
 * mostly map a dialog code to a crossing. Nothing is kept between calls, so the caller has to
 * carry out the returned decision and supply the next input.
 */
#include "velmora/scenes/game/game_frame_decision.h"

namespace {

constexpr int k_board_won = 1;
constexpr int k_board_lost = 4;

void LostLevel(const GameFrameInput& input, GameFrameDecision& decision)
{
    switch (input.mode) {
    case GM_ADVENTURE: {
        decision.send_trophies = true;
        decision.events[0] = "Level timeout";
        // Checking the largest resource is enough: if it does not cover the price, neither do the
        // others. With money 5, stuff 8, food 2 and a price of 6, the offer is made in stuff; at a
        // price of 9 the lives decide instead.
        const ResourceType richest = RichestResource(input.money, input.stuff, input.food);
        const int held = richest == RT_STUFF ? input.stuff : richest == RT_FOOD ? input.food : input.money;
        if (held >= input.extra_time_price && !input.vlm1) {
            decision.extra_time_resource = richest;
            // The offer of time comes before any look at the lives, so it is made even on the last
            // one.
            decision.crossing = GameCrossing::adventure_buy_extra_time;
        } else if (input.lives < 2) {
            // The crossing says "Game failed" or "Lost life", as it does after the offer of time.
            decision.crossing = GameCrossing::adventure_game_fail;
        } else {
            decision.crossing = GameCrossing::adventure_life_lost;
        }
        break;
    }
    case GM_TOURNEY:
        decision.crossing = GameCrossing::tourney_level_fail;
        break;
    case GM_BLITZ:
        decision.crossing = GameCrossing::blitz_over;
        break;
    case GM_EXTRAS:
        decision.crossing = GameCrossing::extras_try_again;
        break;
    default:
        break;
    }
}

void DecideGame(const GameFrameInput& input, GameFrameDecision& decision)
{
    // Hiding the chips outranks everything else in the frame, but only with an open board and no
    // finish pending.
    if (input.control_pressed && input.board_open && !input.finish_pending) {
        decision.next_state = gss_chips_hidden;
        return;
    }
    // A due hint returns before the board's result and the panel codes are looked at, and before
    // reads_codes is set.
    if (input.hint_due) {
        decision.crossing = GameCrossing::game_to_hint;
        return;
    }
    decision.reads_codes = true;
    if (input.board_result == k_board_lost) {
        LostLevel(input, decision);
    } else if (input.board_result == k_board_won) {
        decision.completion_pending = true;
        decision.crossing = GameCrossing::prepare_level_completion;
        decision.send_trophies = true;
        decision.events[0] = "LevelFinished";
    }
    // Only the first request of a frame starts; the later codes are dropped.
    if (decision.crossing == GameCrossing::none) {
        // The board's result comes first, then the top panel, then the time panel. If the level is
        // won in the frame where pause is pressed, the completion wins.
        if (input.top_panel_code == 4)
            decision.crossing = GameCrossing::game_to_pause;
        else if (input.top_panel_code == 6)
            decision.crossing = GameCrossing::game_to_trophy_room;
        else if (input.top_panel_code == 5)
            decision.crossing = GameCrossing::exit_to_city;
    }
    if (decision.crossing == GameCrossing::none) {
        if (input.time_panel_code == 5)
            decision.crossing = GameCrossing::game_to_pause;
        else if (input.time_panel_code == 4)
            decision.crossing = GameCrossing::game_to_help;
        else
            decision.glare_trophy_button = true;
    }
}

} // namespace

// The comparisons are strict, so ties go to the earlier resource: money before stuff before food.
// With 5, 8 and 8 the answer is stuff.
ResourceType RichestResource(int money, int stuff, int food)
{
    ResourceType richest = RT_MONEY;
    int most = money;
    if (stuff > most) {
        richest = RT_STUFF;
        most = stuff;
    }
    if (food > most)
        richest = RT_FOOD;
    return richest;
}

GameFrameDecision DecideGameFrame(const GameFrameInput& input)
{
    GameFrameDecision decision;
    switch (input.state) {
    case gss_game:
        DecideGame(input, decision);
        break;
    case gss_chips_hidden:
        // Play resumes when the control is no longer held, whereas hiding needed a press.
        if (!input.control_held)
            decision.next_state = gss_game;
        break;
    case gss_pause:
        switch (input.dialog_code) {
        case 4:
        case 6:
            decision.crossing = GameCrossing::exit_to_menu;
            break;
        case 5:
            decision.crossing = GameCrossing::pause_to_tourney_cancel;
            break;
        case 7:
            decision.crossing = GameCrossing::pause_to_help;
            break;
        case 8:
            decision.crossing = GameCrossing::pause_to_restart;
            break;
        case 9:
            decision.crossing = GameCrossing::pause_to_game;
            break;
        default:
            break;
        }
        break;
    case gss_help:
        if (input.dialog_code == 4)
            decision.crossing = GameCrossing::help_to_game;
        break;
    case gss_hint:
        // All three codes lead out of the hint, but only 4 can go to the post and only 3 skips the
        // tutorial.
        if (input.dialog_code == 4) {
            decision.crossing
                = input.hint_has_post ? GameCrossing::hint_to_facebook : GameCrossing::hint_to_game;
        } else if (input.dialog_code == 3) {
            decision.events[0] = "Skip tutorial";
            decision.skip_tutorial = true;
            decision.crossing = GameCrossing::hint_to_game;
        } else if (input.dialog_code == 2) {
            decision.crossing = GameCrossing::hint_to_game;
        }
        break;
    case gss_trophy_room:
        if (input.dialog_code == 1)
            decision.crossing = GameCrossing::trophy_room_to_game;
        break;
    default:
        break;
    }
    return decision;
}
