#include "quarn/resources/rm.h"

#include "quarn/resources/impl/resource_caches_provider.h"

namespace quarn::resources_impl {

core::static_interface<IResourceCachesProvider> resource_caches_provider;

} // namespace quarn::resources_impl

namespace quarn::engine_impl {

int rm_create_stage = 0;

} // namespace quarn::engine_impl

namespace quarn::engine::rm {

using resources_impl::resource_caches_provider;

void Create(const ini& r)
{
    resource_caches_provider = resources_impl::CreateResourceCaches(r);
    engine_impl::rm_create_stage = 1;
    xml_cache.fill(resource_caches_provider->GetXmlCache());
    render_state_cache.fill(resource_caches_provider->GetRenderStateCache());
    texture_cache.fill(resource_caches_provider->GetTextureCache());
    sound_cache.fill(resource_caches_provider->GetSoundCache());
    music_cache.fill(resource_caches_provider->GetMusicCache());
    sprite_cache.fill(resource_caches_provider->GetSpriteCache());
    font_cache.fill(resource_caches_provider->GetFontCache());
    locale_cache.fill(resource_caches_provider->GetLocaleCache());
    gui_cache.fill(resource_caches_provider->GetGuiCache());
    cursor_cache.fill(resource_caches_provider->GetCursorCache());
}

void Destroy()
{
    if (engine_impl::rm_create_stage != 1)
        return;
    cursor_cache.empty();
    gui_cache.empty();
    locale_cache.empty();
    font_cache.empty();
    sprite_cache.empty();
    music_cache.empty();
    sound_cache.empty();
    texture_cache.empty();
    render_state_cache.empty();
    xml_cache.empty();
    if (resource_caches_provider.get())
        resource_caches_provider->Destroy();
    resource_caches_provider = {};
    engine_impl::rm_create_stage = 0;
}

} // namespace quarn::engine::rm
