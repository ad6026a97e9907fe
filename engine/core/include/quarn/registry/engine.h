#pragma once

// Registry slots of the quarn::engine layer, in the order the layer fills them.
#include "quarn/core/unique_interface.h"

namespace quarn {
class IText;
class IValues;
class IMedia;
class IMediaInternal;
class IParticles;
class IControls;
class IObservers;
class ICursor;
class ICursorInternal;
class ILoop;
} // namespace quarn

namespace quarn::engine {

struct layer { };

inline constexpr core::unique_interface<layer, IText> text {};
inline constexpr core::unique_interface<layer, IValues> values {};
inline constexpr core::unique_interface<layer, IMedia> media {};
inline constexpr core::unique_interface<layer, IMediaInternal> media_internal {};
inline constexpr core::unique_interface<layer, IParticles> particles_system {};
inline constexpr core::unique_interface<layer, IControls> controls {};
inline constexpr core::unique_interface<layer, IObservers> observers {};
inline constexpr core::unique_interface<layer, ICursor> cursor {};
inline constexpr core::unique_interface<layer, ICursorInternal> cursor_internal {};
inline constexpr core::unique_interface<layer, ILoop> loop {};

} // namespace quarn::engine
