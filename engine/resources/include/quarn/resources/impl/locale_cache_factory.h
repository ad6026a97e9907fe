#pragma once

#include "quarn/core/static_interface.h"
#include "quarn/resources/font_cache.h"
#include "quarn/resources/impl/script_cache.h"
#include "quarn/resources/locale_cache.h"
#include "quarn/resources/render_state_cache.h"

#include <memory>
#include <string>

namespace quarn::resources_impl {

using render_state_cache_handle = core::static_interface<IRenderStateCache>;
using font_cache_handle = core::static_interface<IFontCache>;

// The locale cache: logs "Locale cache creating...", reads the script when the
// name is not empty. language: the Locale elements to read; empty lets the first
// Locale element met decide. Fonts come from the font cache's pointer and render
// states from the render-state cache's (null: no fonts, render state 1).
std::unique_ptr<ILocaleCache> CreateLocaleCache(const xml_cache_handle& xml,
    const render_state_cache_handle& render_states, const font_cache_handle& fonts, const char* script,
    bool precache, const std::string& language);

} // namespace quarn::resources_impl
