#include "quarn/resources/rm.h"

#include "quarn/core/startup_step.h"
#include "quarn/resources/impl/resource_caches_provider.h"

namespace quarn::resources_impl {

core::static_interface<IResourceCachesProvider> resource_caches_provider;

} // namespace quarn::resources_impl

namespace quarn::engine_impl {

int rm_create_stage = 0;

} // namespace quarn::engine_impl

namespace quarn::engine::rm {

namespace {

using resources_impl::resource_caches_provider;

void CreateCaches(const ini& r)
{
    resource_caches_provider = resources_impl::CreateResourceCaches(r);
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

using core::emptier_of;

// The resource manager is one step: the provider makes every cache.
constexpr core::startup_step<const ini> k_steps[] = {
    { "caches", &CreateCaches, [] { core::destroy_manager(resource_caches_provider); },
        { emptier_of(xml_cache), emptier_of(render_state_cache), emptier_of(texture_cache),
            emptier_of(sound_cache), emptier_of(music_cache), emptier_of(sprite_cache),
            emptier_of(font_cache), emptier_of(locale_cache), emptier_of(gui_cache),
            emptier_of(cursor_cache) } },
};

} // namespace

void Create(const ini& r)
{
    core::create_steps(k_steps, r, engine_impl::rm_create_stage);
}

void Destroy()
{
    core::destroy_steps(k_steps, engine_impl::rm_create_stage);
}

} // namespace quarn::engine::rm
