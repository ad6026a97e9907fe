#pragma once

#include "quarn/registry/os.h"

namespace quarn::os {

// Creates the OS services and fills the six slots of this layer in order.
void Create();
// Destroys the OS services, then empties the six slots in reverse order.
void Destroy();

} // namespace quarn::os
