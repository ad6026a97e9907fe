#pragma once

// Registry slots of the quarn::os layer, in the order the layer fills them.
#include "quarn/core/unique_interface.h"

namespace quarn {
class IOsIo;
class IOsRun;
class IOsSys;
class IOsMouse;
class IOsKeyboard;
class IOsIOS;
} // namespace quarn

namespace quarn::os {

struct layer { };

inline constexpr core::unique_interface<layer, IOsIo> io {};
inline constexpr core::unique_interface<layer, IOsRun> run {};
inline constexpr core::unique_interface<layer, IOsSys> sys {};
inline constexpr core::unique_interface<layer, IOsMouse> mouse {};
inline constexpr core::unique_interface<layer, IOsKeyboard> kb {};
inline constexpr core::unique_interface<layer, IOsIOS> ios {};

} // namespace quarn::os
