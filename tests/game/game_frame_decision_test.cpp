// The game scene's per-frame decision: what the state, the codes, the keys, a
// due hint and for an adventure time-out the player's purse and lives lead to.
#include "velmora/scenes/game/game_frame_decision.h"

#include <gtest/gtest.h>
#include <string>

namespace {

using C = GameCrossing;

// One row pairs a frame's input with the decision expected from it. The rows fill the fields by
// position, so a new field in the middle would shift the columns of each row. A null event means
// that no event is expected in that place.
struct Case {
    const char* name;
    GameFrameInput input;
    C crossing;
    int next_state;
    const char* first_event;
    const char* second_event;
    ResourceType extra_time_resource;
    // Tells whether the frame used up the board's and panels' codes. It is false in play when a
    // due hint or the control key takes the frame, and in the rows outside play.
    bool reads_codes;
};

// Gives a frame of play with an open board and no codes. Money, prices and lives keep the defaults
// of GameFrameInput, so a row that depends on them goes through TimeOut.
GameFrameInput Game(int mode = GM_ADVENTURE)
{
    GameFrameInput input;
    input.state = gss_game;
    input.mode = mode;
    input.board_open = true;
    return input;
}

// Takes the input by value and returns it, so that the builders nest and a row reads as one
// expression. The three codes are plain ints in the order board, top panel, time panel; swapping
// two of them still compiles. In the rows a board result of 1 is a win and 4 a loss.
GameFrameInput With(GameFrameInput input, int board, int top, int time)
{
    input.board_result = board;
    input.top_panel_code = top;
    input.time_panel_code = time;
    return input;
}

// An adventure loss (board result 4) with the purse that decides what follows. For example
// TimeOut(10, 60, 61, 61, 3) has food as the largest amount, and its 61 just covers the price of
// 61, so time is bought with food.
GameFrameInput TimeOut(int money, int stuff, int food, int price, int lives, bool vlm1 = false)
{
    GameFrameInput input = With(Game(), 4, 0, 0);
    input.money = money;
    input.stuff = stuff;
    input.food = food;
    input.extra_time_price = price;
    input.lives = lives;
    input.vlm1 = vlm1;
    return input;
}

// A frame outside play, driven by a dialog code. Unlike Game it leaves board_open at its default.
GameFrameInput In(int state, int code, int mode = GM_ADVENTURE)
{
    GameFrameInput input;
    input.state = state;
    input.mode = mode;
    input.dialog_code = code;
    return input;
}

// Overwrites finish_pending and board_open as well as the key, so a row that wraps Game() loses
// the open board when it passes false for open.
GameFrameInput Keys(GameFrameInput input, bool pressed, bool finish_pending = false, bool open = true)
{
    input.control_pressed = pressed;
    input.finish_pending = finish_pending;
    input.board_open = open;
    return input;
}

// Keeps the codes already in the input, so that a row can show the hint winning over them.
GameFrameInput HintDue(GameFrameInput input)
{
    input.hint_due = true;
    return input;
}

// Sets the held flag and not the pressed one: play is left on a press, while the hidden chips come
// back once the key is no longer held.
GameFrameInput HeldIn(int state, bool held)
{
    GameFrameInput input = In(state, 0);
    input.control_held = held;
    return input;
}

// With this flag code 4 in a hint leads to the post; without it the same code just closes the
// hint.
GameFrameInput PostFor(GameFrameInput input)
{
    input.hint_has_post = true;
    return input;
}

// A row names a next_state only where the state changes without a crossing: when control hides the
// chips and when it is released. In the time-out rows the largest amount is chosen first and then
// compared with the price. Ties keep the order money, stuff, food: 100 of each at a price of 100
// takes money, and 10, 60, 60 at a price of 50 takes stuff, because food must be strictly more. No
// row expects a second event.
const Case k_cases[] = {
    // Play: nothing happened, the trophy button may glare.
    { "quiet frame", Game(), C::none, 0, nullptr, nullptr, RT_NONE, true },
    // The board's result, by mode.
    { "won", With(Game(), 1, 0, 0), C::prepare_level_completion, 0, "LevelFinished", nullptr, RT_NONE, true },
    { "tourney lost", With(Game(GM_TOURNEY), 4, 0, 0), C::tourney_level_fail, 0, nullptr, nullptr, RT_NONE,
        true },
    { "blitz lost", With(Game(GM_BLITZ), 4, 0, 0), C::blitz_over, 0, nullptr, nullptr, RT_NONE, true },
    { "extras lost", With(Game(GM_EXTRAS), 4, 0, 0), C::extras_try_again, 0, nullptr, nullptr, RT_NONE,
        true },
    // Adventure time-out: buy time with the richest resource, else a life or the game.
    { "time-out, money buys time", TimeOut(100, 20, 20, 50, 1), C::adventure_buy_extra_time, 0,
        "Level timeout", nullptr, RT_MONEY, true },
    { "time-out, ties go to money", TimeOut(100, 100, 100, 100, 3), C::adventure_buy_extra_time, 0,
        "Level timeout", nullptr, RT_MONEY, true },
    { "time-out, stuff strictly more", TimeOut(10, 60, 60, 50, 3), C::adventure_buy_extra_time, 0,
        "Level timeout", nullptr, RT_STUFF, true },
    { "time-out, food strictly most", TimeOut(10, 60, 61, 61, 3), C::adventure_buy_extra_time, 0,
        "Level timeout", nullptr, RT_FOOD, true },
    { "time-out, too poor, lives left", TimeOut(10, 20, 30, 50, 2), C::adventure_life_lost, 0,
        "Level timeout", nullptr, RT_NONE, true },
    { "time-out, too poor, last life", TimeOut(10, 20, 30, 50, 1), C::adventure_game_fail, 0, "Level timeout",
        nullptr, RT_NONE, true },
    { "time-out, vlm1 never sells time", TimeOut(500, 0, 0, 50, 1, true), C::adventure_game_fail, 0,
        "Level timeout", nullptr, RT_NONE, true },
    // The panels' buttons.
    { "top panel menu", With(Game(), 0, 4, 0), C::game_to_pause, 0, nullptr, nullptr, RT_NONE, true },
    { "top panel city", With(Game(), 0, 5, 0), C::exit_to_city, 0, nullptr, nullptr, RT_NONE, true },
    { "top panel trophies", With(Game(), 0, 6, 0), C::game_to_trophy_room, 0, nullptr, nullptr, RT_NONE,
        true },
    { "time panel menu", With(Game(), 0, 0, 5), C::game_to_pause, 0, nullptr, nullptr, RT_NONE, true },
    { "time panel help", With(Game(), 0, 0, 4), C::game_to_help, 0, nullptr, nullptr, RT_NONE, true },
    { "the board before the panels", With(Game(), 1, 5, 5), C::prepare_level_completion, 0, "LevelFinished",
        nullptr, RT_NONE, true },
    { "the top panel before the time panel", With(Game(), 0, 6, 5), C::game_to_trophy_room, 0, nullptr,
        nullptr, RT_NONE, true },
    // A due hint and the chips key come first and leave the codes for later.
    { "a hint before the board", HintDue(With(Game(), 1, 4, 0)), C::game_to_hint, 0, nullptr, nullptr,
        RT_NONE, false },
    { "control hides the chips", Keys(With(Game(), 1, 0, 0), true), C::none, gss_chips_hidden, nullptr,
        nullptr, RT_NONE, false },
    { "control with a finish pending", Keys(With(Game(), 1, 0, 0), true, true), C::prepare_level_completion,
        0, "LevelFinished", nullptr, RT_NONE, true },
    { "control with the board closed", Keys(Game(), true, false, false), C::none, 0, nullptr, nullptr,
        RT_NONE, true },
    { "control still held", HeldIn(gss_chips_hidden, true), C::none, 0, nullptr, nullptr, RT_NONE, false },
    { "control released", HeldIn(gss_chips_hidden, false), C::none, gss_game, nullptr, nullptr, RT_NONE,
        false },
    // The pause's codes.
    { "pause menu", In(gss_pause, 4), C::exit_to_menu, 0, nullptr, nullptr, RT_NONE, false },
    { "pause blitz menu", In(gss_pause, 6, GM_BLITZ), C::exit_to_menu, 0, nullptr, nullptr, RT_NONE, false },
    { "pause tourney cancel", In(gss_pause, 5, GM_TOURNEY), C::pause_to_tourney_cancel, 0, nullptr, nullptr,
        RT_NONE, false },
    { "pause help", In(gss_pause, 7), C::pause_to_help, 0, nullptr, nullptr, RT_NONE, false },
    { "pause restart", In(gss_pause, 8), C::pause_to_restart, 0, nullptr, nullptr, RT_NONE, false },
    { "pause resume", In(gss_pause, 9), C::pause_to_game, 0, nullptr, nullptr, RT_NONE, false },
    { "pause unknown code", In(gss_pause, 3), C::none, 0, nullptr, nullptr, RT_NONE, false },
    // Help, hints, trophy room.
    { "help back", In(gss_help, 4), C::help_to_game, 0, nullptr, nullptr, RT_NONE, false },
    { "help other", In(gss_help, 2), C::none, 0, nullptr, nullptr, RT_NONE, false },
    { "hint close", In(gss_hint, 2), C::hint_to_game, 0, nullptr, nullptr, RT_NONE, false },
    { "hint skip tutorial", In(gss_hint, 3), C::hint_to_game, 0, "Skip tutorial", nullptr, RT_NONE, false },
    { "hint post", PostFor(In(gss_hint, 4)), C::hint_to_facebook, 0, nullptr, nullptr, RT_NONE, false },
    { "hint post without a description", In(gss_hint, 4), C::hint_to_game, 0, nullptr, nullptr, RT_NONE,
        false },
    { "trophy room back", In(gss_trophy_room, 1), C::trophy_room_to_game, 0, nullptr, nullptr, RT_NONE,
        false },
    { "while crossing nothing", In(gss_cross, 9), C::none, 0, nullptr, nullptr, RT_NONE, false },
};

// Building a std::string from a null pointer is undefined, so null becomes an empty text.
// Comparing strings also checks the content, where EXPECT_EQ on two char pointers would compare
// addresses.
std::string Text(const char* text)
{
    return text ? text : "";
}

// The checks are EXPECT, so a wrong row reports each of its differences and the rows after it
// still run; the trace adds the row's name to a failure.
TEST(GameFrameDecision, EachStateAndCodeLeadsToItsCrossingAndEvents)
{
    for (const Case& c : k_cases) {
        SCOPED_TRACE(c.name);
        const GameFrameDecision decision = DecideGameFrame(c.input);
        EXPECT_EQ(decision.crossing, c.crossing);
        EXPECT_EQ(decision.next_state, c.next_state);
        EXPECT_EQ(Text(decision.events[0]), Text(c.first_event));
        EXPECT_EQ(Text(decision.events[1]), Text(c.second_event));
        EXPECT_EQ(decision.extra_time_resource, c.extra_time_resource);
        EXPECT_EQ(decision.reads_codes, c.reads_codes);
        // Derived from the crossing and not kept as a column: the flag must be set with this
        // crossing and with no other.
        EXPECT_EQ(decision.completion_pending, c.crossing == C::prepare_level_completion);
        // Just the row for code 3 in a hint expects this event, so the other ways of closing a
        // hint must leave the flag unset.
        EXPECT_EQ(decision.skip_tutorial, Text(c.first_event) == "Skip tutorial");
    }
}

// A win sends the trophies in adventure and tourney alike, while a loss sends them in adventure
// alone. A frame without a result, 0, sends nothing.
TEST(GameFrameDecision, TrophiesAreSentOnEveryLevelEndButTheOtherModesLosses)
{
    const struct {
        int mode;
        int result;
        bool sent;
    } cases[] = {
        { GM_ADVENTURE, 1, true },
        { GM_ADVENTURE, 4, true },
        { GM_TOURNEY, 1, true },
        { GM_TOURNEY, 4, false },
        { GM_BLITZ, 4, false },
        { GM_EXTRAS, 0, false },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << "mode " << c.mode << " result " << c.result);
        // The adventure loss here runs with the default purse, so what it crosses to is left
        // unchecked; the flag must be set whichever way it goes.
        EXPECT_EQ(DecideGameFrame(With(Game(c.mode), c.result, 0, 0)).send_trophies, c.sent);
    }
}

} // namespace
