#pragma once

#include "quarn/core/static_interface.h"
#include "quarn/resources/impl/alias_cache.h"
#include "quarn/resources/render_state_cache.h"
#include "quarn/resources/sprite_cache.h"
#include "quarn/resources/texture_cache.h"

#include <string>

namespace quarn::resources_impl {

// Sprite kinds from "//ResourceScript/Sprite" elements and from the Sprite children of
// "//ResourceScript/Texture" elements, which take the Texture's alias as their texture.
class CSpriteCache : public ISpriteCache, private AAliasCache<SpriteCacheEntry> {
public:
    // The kind of an alias no script defines: four white vertices, no texture, state 1.
    static const SpriteDesc zero;

    CSpriteCache(const xml_cache_handle& xml, const core::static_interface<IRenderStateCache>& render_states,
        const core::static_interface<ITextureCache>& textures, const char* script, bool precache, float fps);
    ~CSpriteCache() override;

    void AddSpriteCacheEntry(const char* alias, const SpriteCacheEntry& entry) override;
    std::uint32_t UseScript(const char* file) override { return AAliasCache::UseScript(file); }
    bool OffScript(const char* file) override { return AAliasCache::OffScript(file); }
    bool OffScript(std::uint32_t id) override { return AAliasCache::OffScript(id); }
    void OffScripts() override { AAliasCache::OffScripts(); }
    bool Precache(const char* file) override { return AAliasCache::Precache(file); }
    bool Purge(const char*) override { return true; }
    bool PurgeUnused() override;
    const SpriteDesc& Get(const char* alias) override;
    bool Has(const char* alias) override { return Find(alias) != nullptr; }
    bool Has(const std::string& alias) override { return Has(alias.c_str()); }

    // Logs an error for each rectangle coordinate of the kind (and of its frames) outside
    // its texture's picture; true when there is none. Silent without a texture.
    static bool DebugValidateCoords(const char* alias, const SpriteDesc& kind);

private:
    void ReadElements(ScriptId id, const std::string& name, const CXmlFile& document) override;
    bool ParseElement(const CXmlNode& node, std::string& alias, SpriteCacheEntry& entry) override;
    bool IsEntryLoaded(const SpriteCacheEntry& entry) const override
    {
        return static_cast<bool>(entry.kind.texture);
    }
    // Texture and its size, render state, frames laid out by count.
    void LoadEntry(const std::string& alias, SpriteCacheEntry& entry) override;

    // Files the Sprite elements of the list; default_texture stands for a missing "texture".
    void ReadSprites(ScriptId id, const CXmlNodeList& nodes, const std::string& default_texture);

    core::static_interface<IRenderStateCache> _render_states;
    core::static_interface<ITextureCache> _textures;
    float _fps;
};

// Reads one Sprite element into alias and entry (a cleared one): the kind's look, bound
// polygon, animation mode and frames. fps is the base frame rate (0: 60).
void ParseResourceSpriteDesc(const CXmlNode& node, const std::string& default_texture, std::string& alias,
    SpriteCacheEntry& entry, float fps);

} // namespace quarn::resources_impl
