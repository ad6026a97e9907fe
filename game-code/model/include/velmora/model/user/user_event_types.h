#pragma once

// The keywords of the rules file "settings/user_events.xml", by value.

// An event's condition (its If element's "type").
enum UserEventIfType : int {
    IF_UNKNOWN = 0,
    IF_TEST = 1,
    IF_PLAYER_MAKE_MATCH = 2,
    IF_PLAYER_MAKE_COMBO = 3,
    IF_PLAYER_MAKE_MATCH_SERIES = 4,
    IF_PLAYER_MAKE_COMBO_SERIES = 5,
    IF_PLAYER_MAKE_EFFECTIVE_MOVES_SERIES = 6,
    IF_PLAYER_MAKE_MATCH_IN_TIME = 7,
    IF_PLAYER_MAKE_COMBO_IN_TIME = 8,
    IF_PLAYER_MAKE_EFFECTIVE_MOVES_IN_TIME = 9,
    IF_PLAYER_MAKE_AUTOMATCH_CHAIN = 10,
    IF_PLAYER_MAKE_MATCH_IN_LEVEL = 11,
    IF_PLAYER_MAKE_COMBO_IN_LEVEL = 12,
    IF_PLAYER_GET_RESOURCE_IN_LEVEL = 13,
    IF_PLAYER_GET_RESOURCE = 14,
    IF_PLAYER_GET_SCORE_IN_LEVEL = 15,
    IF_PLAYER_GET_SCORE = 16,
    IF_PLAYER_COMPLETE_LEVELS = 17,
    IF_PLAYER_COMPLETE_LEVELS_IN_TIME = 18,
    IF_PLAYER_COMPLETE_EPISODES = 19,
    IF_PLAYER_COMPLETE_LEVELS_WITHOUT_LIFE_LOSS = 20,
    IF_PLAYER_COMPLETE_LEVELS_WITHOUT_BONUS_USE = 21,
    IF_PLAYER_COMPLETE_LEVELS_WITHOUT_TIME_ALERT = 22,
    IF_PLAYER_GET_READY_BONUSES = 23,
    IF_PLAYER_SOLVE_PLAN = 24,
    IF_PLAYER_BUILT_CONSTRUCTION = 25,
    IF_PLAYER_MAKE_BUILT_SERIE = 26,
    IF_PLAYER_UPGRADE_CONSTRUCTION = 27,
    IF_PLAYER_SESSION_TIME = 28,
    IF_GAME_SHOW_MOVE_HINT = 29,
    IF_GAME_PUZZLE_TILE_APPEAR = 30,
    IF_GAME_DOUBLE_PUZZLE_TILE_APPEAR = 31,
    IF_GAME_BALL_APPEAR = 32,
    IF_GAME_PUZZLE_BALL_APPEAR = 33,
    IF_GAME_MULTI_BALL_APPEAR = 34,
    IF_GAME_BOMB_BALL_APPEAR = 35,
    IF_GAME_LOCK_APPEAR = 36,
    IF_GAME_DOUBLE_LOCK_APPEAR = 37,
    IF_GAME_FREEZE_APPEAR = 38,
    IF_GAME_TIME_FALL_BELOW = 39,
    IF_GAME_BONUS_READY = 40,
    IF_GAME_SHOP_ENTER = 41,
    IF_GAME_CONSTRUCTION_PUZZLE_ENTER = 42,
    IF_PLAYER_CLICK_GAME_BUTTON = 43,
};
inline constexpr int k_user_event_if_count = 44;

// An action (a Then element's "type").
enum UserEventThenType : int {
    THEN_UNKNOWN = 0,
    THEN_SHOW_HINT = 1,
    THEN_SHOW_TUTORIAL = 2,
    THEN_PLAYER_ADD_TROPHY = 3,
    THEN_PLAYER_ADD_GAME_CENTER_TROPHY = 4,
    THEN_PLAYER_ADD_RESOURCE = 5,
    THEN_PLAYER_ADD_RESOURCE_PER_LEVEL = 6,
    THEN_GAME_CHANGE_CHIP_WEIGHT = 7,
    THEN_CITY_UPGRADE_BUILDING = 8,
    THEN_GAME_MODE_AVAILABLE = 9,
    THEN_USER_EVENT_AVAILABLE = 10,
};
inline constexpr int k_user_event_then_count = 11;

// The dialog a hint opens (a hint action's "id").
enum UserEventHintDialogType : int {
    HINT_UNKNOWN = 0,
    HINT_INFO = 1,
    HINT_CITY = 2,
    HINT_GAMEMODE = 3,
    HINT_ARROW = 4
};
inline constexpr int k_user_event_hint_count = 5;

// How long an event's state lasts; only "game" and "profile" act (at the start of an adventure).
enum UserEventLifespan : int { UEL_SESSION = 1, UEL_GAME = 2, UEL_PROFILE = 3, UEL_ETERNITY = 4 };

// What a queued hint is.
enum UserEventHintKind : int { UEHK_EMPTY = 0, UEHK_TUTORIAL = 1, UEHK_HINT = 3 };

// The actions an event holds.
inline constexpr int k_user_event_then_slots = 5;
