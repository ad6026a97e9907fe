#include "resource_caches_provider.h"

#include "quarn/core/assert.h"
#include "quarn/core/crush_exception.h"
#include "quarn/resources/impl/cursor_cache_factory.h"
#include "quarn/resources/impl/font_cache_factory.h"
#include "quarn/resources/impl/gui_cache_factory.h"
#include "quarn/resources/impl/locale_cache_factory.h"
#include "quarn/resources/impl/music_cache_factory.h"
#include "quarn/resources/impl/render_state_cache_factory.h"
#include "quarn/resources/impl/sound_cache_factory.h"
#include "quarn/resources/impl/sprite_cache_factory.h"
#include "quarn/resources/impl/texture_cache_factory.h"
#include "quarn/resources/impl/xml_cache_factory.h"

#include <new>

namespace quarn::resources_impl {

namespace {

// The position the creation failures are reported with.
const char* const k_source = "engine/src/resources/caches/impl/resource_caches_provider_impl";

} // namespace

core::static_interface<IResourceCachesProvider> CreateResourceCaches(const IResourceCachesProvider::Ini& ini)
{
    return CResourceCachesProvider::Create(ini);
}

CResourceCachesProvider::CResourceCachesProvider(const Ini& ini)
{
    try {
        Build(ini);
    } catch (const std::bad_alloc&) {
        DestroyCaches();
        core::_assert(
            core::assert_crash, false, k_source, __LINE__, "Resource caches creation fails - no memory");
    } catch (const core::crush_exception&) {
        DestroyCaches();
        throw;
    } catch (...) {
        DestroyCaches();
        core::_assert(core::assert_crash, false, k_source, __LINE__,
            "Resource caches creation fails - unknown exception.");
    }
}

CResourceCachesProvider::~CResourceCachesProvider()
{
    DestroyCaches();
}

void CResourceCachesProvider::Build(const Ini& ini)
{
    _xml = CreateXmlCache(ini.keep_xml);
    const auto xml = Handle(_xml.get());
    _render_states = CreateRenderStateCache(xml, ini.render_state_script.c_str(), ini.render_state_precache);
    if (ini.use_precache_file)
        _textures = CreateBinTextureCache(
            ini.texture_source.c_str(), ini.texture_precache, ini.texture_hd, ini.texture_hd_only);
    else
        _textures = CreateTextureCache(xml, ini.texture_source.c_str(), ini.texture_precache);
    _sounds = CreateSoundCache(xml, ini.sample_script.c_str(), ini.sample_precache);
    _musics = CreateMusicCache(xml, ini.music_script.c_str(), ini.music_precache);
    _sprites = CreateSpriteCache(xml, Handle(_render_states.get()), Handle(_textures.get()),
        ini.sprite_script.c_str(), ini.sprite_precache, ini.sprite_fps);
    _fonts = CreateFontCache(xml, Handle(_textures.get()), ini.font_script.c_str(), ini.font_precache);
    _locale = CreateLocaleCache(xml, Handle(_render_states.get()), Handle(_fonts.get()),
        ini.locale_script.c_str(), ini.locale_precache, ini.locale_name);
    _gui = CreateGuiCache(xml, Handle(_textures.get()), ini.gui_script.c_str(), ini.gui_precache);
    _cursors = CreateCursorCache(xml, ini.cursor_script.c_str(), ini.cursor_precache);
}

void CResourceCachesProvider::DestroyCaches()
{
    _cursors.reset();
    _gui.reset();
    _locale.reset();
    _fonts.reset();
    _sprites.reset();
    _musics.reset();
    _sounds.reset();
    _textures.reset();
    _render_states.reset();
    _xml.reset();
}

} // namespace quarn::resources_impl
