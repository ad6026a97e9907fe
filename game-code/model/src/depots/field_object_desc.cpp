/*
 * Turns a state name into its enum value by exact, case-sensitive comparison, with FOS_NONE for an
 * unknown name.
 */
#include "velmora/model/depots/field_object_desc.h"

namespace {

// The order must follow FieldObjectState, because the array position is cast to the enum.
const char* const k_state_names[k_field_object_state_count] = { "DEFAULT", "CREATE", "MOVE", "DEAD", "FLIGHT",
    "EXPLOSION", "STOP", "SELECT", "MOUSE_OVER", "LIGHTWAVE", "GLOW", "CHANGING" };

} // namespace

FieldObjectState ParseFieldObjectState(const std::string& name)
{
    for (int i = 0; i < k_field_object_state_count; ++i) {
        if (name == k_state_names[i])
            return static_cast<FieldObjectState>(i);
    }
    return FOS_NONE;
}
