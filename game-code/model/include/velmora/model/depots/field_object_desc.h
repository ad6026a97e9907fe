#pragma once

#include "quarn/core/geometry.h"

#include <string>
#include <vector>

// The view states of every field object (chips, tiles, locks, freezes); -1 none.
enum FieldObjectState : int {
    FOS_NONE = -1,
    FOS_DEFAULT = 0,
    FOS_CREATE = 1,
    FOS_MOVE = 2,
    FOS_DEAD = 3,
    FOS_FLIGHT = 4,
    FOS_EXPLOSION = 5,
    FOS_STOP = 6,
    FOS_SELECT = 7,
    FOS_MOUSE_OVER = 8,
    FOS_LIGHTWAVE = 9,
    FOS_GLOW = 10,
    FOS_CHANGING = 11,
};
inline constexpr int k_field_object_state_count = 12;

// The state of a view file's name ("DEFAULT" ... "CHANGING", case-sensitive); -1 for any other.
FieldObjectState ParseFieldObjectState(const std::string& name);

// The looks of one object type in one state.
struct FieldObjectDesc {
    std::vector<std::string> sprites; // sprite aliases, in file order
    quarn::core::size2<float> size; // (0, 0) keeps the sprites' own size
    std::string emitter; // particle emitter name; empty for none
    std::string sound; // sample alias
    std::string explosion_alias; // played when the object is killed with effects
    bool valid = false; // the file describes this type in this state
};
