#pragma once

#include "quarn/resources/cursor_cache.h"
#include "quarn/resources/font_cache.h"
#include "quarn/resources/gui_cache.h"
#include "quarn/resources/impl/resource_caches_provider.h"
#include "quarn/resources/locale_cache.h"
#include "quarn/resources/music_cache.h"
#include "quarn/resources/render_state_cache.h"
#include "quarn/resources/sound_cache.h"
#include "quarn/resources/sprite_cache.h"
#include "quarn/resources/texture_cache.h"
#include "quarn/resources/xml_cache.h"

#include <memory>

namespace quarn::resources_impl {

class CResourceCachesProvider : public IResourceCachesProvider,
                                public core::singleton<CResourceCachesProvider> {
public:
    static core::static_interface<IResourceCachesProvider> Create(const Ini& ini)
    {
        return create<IResourceCachesProvider>(ini);
    }

    explicit CResourceCachesProvider(const Ini& ini);
    ~CResourceCachesProvider() override;

    const bool* GetAvailChecker() const override { return avail_checker(); }
    const bool* Destroy() override { return destroy_instance(); }

    core::static_interface<IXmlCache> GetXmlCache() override { return Handle(_xml.get()); }
    core::static_interface<IRenderStateCache> GetRenderStateCache() override
    {
        return Handle(_render_states.get());
    }
    core::static_interface<ITextureCache> GetTextureCache() override { return Handle(_textures.get()); }
    core::static_interface<ISoundCache> GetSoundCache() override { return Handle(_sounds.get()); }
    core::static_interface<IMusicCache> GetMusicCache() override { return Handle(_musics.get()); }
    core::static_interface<ISpriteCache> GetSpriteCache() override { return Handle(_sprites.get()); }
    core::static_interface<IFontCache> GetFontCache() override { return Handle(_fonts.get()); }
    core::static_interface<ILocaleCache> GetLocaleCache() override { return Handle(_locale.get()); }
    core::static_interface<IGuiCache> GetGuiCache() override { return Handle(_gui.get()); }
    core::static_interface<ICursorCache> GetCursorCache() override { return Handle(_cursors.get()); }

private:
    // A cache with the provider's flag; while the provider is still being built
    // the flag is down, so caches given such handles test the pointer.
    template <class I> static core::static_interface<I> Handle(I* cache)
    {
        if (!cache)
            return {};
        return { cache, avail_checker() };
    }

    void Build(const Ini& ini);
    void DestroyCaches();

    std::unique_ptr<IXmlCache> _xml;
    std::unique_ptr<IRenderStateCache> _render_states;
    std::unique_ptr<ITextureCache> _textures;
    std::unique_ptr<ISoundCache> _sounds;
    std::unique_ptr<IMusicCache> _musics;
    std::unique_ptr<ISpriteCache> _sprites;
    std::unique_ptr<IFontCache> _fonts;
    std::unique_ptr<ILocaleCache> _locale;
    std::unique_ptr<IGuiCache> _gui;
    std::unique_ptr<ICursorCache> _cursors;
};

} // namespace quarn::resources_impl
