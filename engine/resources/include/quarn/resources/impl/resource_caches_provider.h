#pragma once

#include "quarn/core/singleton.h"
#include "quarn/core/static_interface.h"
#include "quarn/registry/rm.h"

#include <string>

namespace quarn::resources_impl {

// Creates, owns and destroys the resource caches. Each getter answers the cache
// with the provider's flag, or {null, no_availability} when that cache is absent.
class IResourceCachesProvider : public core::ISingleton {
public:
    // Script names; an empty name starts the cache without a script.
    struct Ini {
        bool keep_xml = false;
        std::string render_state_script;
        bool render_state_precache = false;
        std::string texture_source; // a texture script, or the precache file when use_precache_file
        bool use_precache_file = false;
        bool texture_precache = false;
        bool texture_hd = false; // load the high-resolution variants
        bool texture_hd_only = false; // high-resolution variants only, never the plain images
        std::string sample_script;
        bool sample_precache = false;
        std::string music_script;
        bool music_precache = false;
        std::string sprite_script;
        bool sprite_precache = false;
        float sprite_fps = 60.0f;
        std::string font_script;
        bool font_precache = false;
        std::string locale_script;
        bool locale_precache = false;
        std::string locale_name;
        std::string gui_script;
        bool gui_precache = false;
        std::string cursor_script;
        bool cursor_precache = false;
    };

    virtual core::static_interface<IXmlCache> GetXmlCache() = 0;
    virtual core::static_interface<IRenderStateCache> GetRenderStateCache() = 0;
    virtual core::static_interface<ITextureCache> GetTextureCache() = 0;
    virtual core::static_interface<ISoundCache> GetSoundCache() = 0;
    virtual core::static_interface<IMusicCache> GetMusicCache() = 0;
    virtual core::static_interface<ISpriteCache> GetSpriteCache() = 0;
    virtual core::static_interface<IFontCache> GetFontCache() = 0;
    virtual core::static_interface<ILocaleCache> GetLocaleCache() = 0;
    virtual core::static_interface<IGuiCache> GetGuiCache() = 0;
    virtual core::static_interface<ICursorCache> GetCursorCache() = 0;
};

// Builds the caches in order: XML, render states, textures, samples, music,
// sprites, fonts, locale, GUI kinds, cursors. A failure destroys what was built
// and ends in a level-0 assert (a crash exception passes through unchanged).
core::static_interface<IResourceCachesProvider> CreateResourceCaches(const IResourceCachesProvider::Ini& ini);

} // namespace quarn::resources_impl
