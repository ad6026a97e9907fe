#pragma once

#include "quarn/core/geometry.h"
#include "velmora/model/user/user_event_data.h"

#include <string>

// A hint or tutorial queued by a rule, for the scenes to show.
struct UserEventHintData {
    int kind = UEHK_EMPTY; // UserEventHintKind
    UserEventHintDialogType dialog_type = HINT_UNKNOWN;
    int page = -1;
    quarn::core::vector2f offset;
    float delay = 0.0f; // seconds
    const UserEventIfData* if_data = nullptr; // the owning rule's condition; never null when queued
    std::string event_id;
    int then_index = -1; // the action that queued it; -1 none
};
