#pragma once

// Every registry slot, for start-up checks and tests that want to see them all.
#include <functional>

namespace quarn::registry {

inline constexpr int slot_count = 40;

// Calls visit(name, available, pointer) for each slot in creation order.
void for_each_slot(const std::function<void(const char*, bool, const void*)>& visit);

} // namespace quarn::registry
