#pragma once

// Registry slots of the quarn::engine::rm layer, in the order the layer fills them.
#include "quarn/core/unique_interface.h"

namespace quarn {
class IXmlCache;
class IRenderStateCache;
class ITextureCache;
class ISoundCache;
class IMusicCache;
class ISpriteCache;
class IFontCache;
class ILocaleCache;
class IGuiCache;
class ICursorCache;
} // namespace quarn

namespace quarn::engine::rm {

struct layer { };

inline constexpr core::unique_interface<layer, IXmlCache> xml_cache {};
inline constexpr core::unique_interface<layer, IRenderStateCache> render_state_cache {};
inline constexpr core::unique_interface<layer, ITextureCache> texture_cache {};
inline constexpr core::unique_interface<layer, ISoundCache> sound_cache {};
inline constexpr core::unique_interface<layer, IMusicCache> music_cache {};
inline constexpr core::unique_interface<layer, ISpriteCache> sprite_cache {};
inline constexpr core::unique_interface<layer, IFontCache> font_cache {};
inline constexpr core::unique_interface<layer, ILocaleCache> locale_cache {};
inline constexpr core::unique_interface<layer, IGuiCache> gui_cache {};
inline constexpr core::unique_interface<layer, ICursorCache> cursor_cache {};

} // namespace quarn::engine::rm
