#pragma once

#include <string>
#include <vector>

// One rule's state in the adventure's start-of-epoch snapshot.
struct UserEventStateData {
    std::string id;
    bool is_available = false;
    bool is_acquired = false;
    int if_counter = 0;
    bool if_condition = false;
    std::vector<float> if_times;
    bool then_active[5] = { true, true, true, true, true };
};
