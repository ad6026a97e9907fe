#pragma once

// Registry slots of the quarn::kernel layer, in the order the layer fills them.
#include "quarn/core/unique_interface.h"

namespace quarn {
class IStore;
class ILog;
class IFileSystem;
class IWindow;
class IWindowInternal;
class IGraphics;
class IGraphicsInternal;
class IAudio;
class IInput;
class IInputInternal;
class IKeyboard;
class IMouse;
} // namespace quarn

namespace quarn::kernel {

struct layer { };

inline constexpr core::unique_interface<layer, IStore> store {};
inline constexpr core::unique_interface<layer, ILog> log {};
inline constexpr core::unique_interface<layer, IFileSystem> fs {};
inline constexpr core::unique_interface<layer, IWindow> window {};
inline constexpr core::unique_interface<layer, IWindowInternal> window_internal {};
inline constexpr core::unique_interface<layer, IGraphics> graphics {};
inline constexpr core::unique_interface<layer, IGraphicsInternal> graphics_internal {};
inline constexpr core::unique_interface<layer, IAudio> audio {};
inline constexpr core::unique_interface<layer, IInput> input {};
inline constexpr core::unique_interface<layer, IInputInternal> input_internal {};
inline constexpr core::unique_interface<layer, IKeyboard> keyboard {};
inline constexpr core::unique_interface<layer, IMouse> mouse {};

} // namespace quarn::kernel
