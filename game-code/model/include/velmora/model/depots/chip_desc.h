#pragma once

#include "velmora/model/resource_credit.h"

#include <cstdint>

enum ChipKind : int {
    CK_BALL = 0,
    CK_BONUS_BALL = 1,
    CK_PUZZLE_BALL = 2,
    CK_MULTI_BALL = 3,
    CK_BOMB_BALL = 4
};

// What a level's chip list holds of one chip kind.
struct ChipDesc {
    std::uint32_t type = 0xFFFFFFFFu; // the chip's number everywhere; -1 undefined
    ChipKind kind = CK_BALL;
    int score = 0;
    ResourceCredit credit; // what collecting it gives; type 0 for nothing
};

// The chips table's entry: the description and the player's state of the kind.
struct ChipDescEx : ChipDesc {
    bool available = false; // available in the adventure from the start
    ResourceCredit default_credit; // as the file gives it
    bool adv_is_avail = false; // available in the current adventure
    bool adv_urgency = false; // made available and not used since
    int adv_use_count = 0; // adventure levels it was used in
    std::uint32_t bt_avail_at_level = 0xFFFFFFFFu; // first level of the other modes it may appear at
    int bt_use_count = 0; // levels of the other modes it was used in
    int weight = 0; // scratch of the selection
};

// One chip's adventure state in the start-of-epoch snapshot.
struct ChipStateData {
    std::uint32_t type = 0xFFFFFFFFu;
    int adv_amount = 0;
    bool adv_is_avail = false;
    bool adv_urgency = false;
    int adv_use_count = 0;
};
