#pragma once

#include "quarn/kernel/render_state.h"
#include "quarn/resources/impl/alias_cache.h"
#include "quarn/resources/render_state_cache.h"

#include <string>

namespace quarn::resources_impl {

// One RenderState element: the state it describes and the graphics system's id
// for it once registered.
struct RenderStateCacheEntry {
    RenderState state;
    std::uint32_t id = 0; // 0 while not registered
};

class CRenderStateCache : public IRenderStateCache, private AAliasCache<RenderStateCacheEntry> {
public:
    CRenderStateCache(const xml_cache_handle& xml, const char* script, bool precache);
    ~CRenderStateCache() override;

    std::uint32_t UseScript(const char* file) override { return AAliasCache::UseScript(file); }
    bool OffScript(const char* file) override { return AAliasCache::OffScript(file); }
    bool OffScript(std::uint32_t id) override { return AAliasCache::OffScript(id); }
    void OffScripts() override { AAliasCache::OffScripts(); }
    bool Precache(const char*) override { return true; }
    bool Purge(const char*) override { return true; }
    std::uint32_t Get(const char* alias) override;

private:
    bool ParseElement(const CXmlNode& node, std::string& alias, RenderStateCacheEntry& entry) override;
};

// The state of a RenderState element: the default record with its alpha-blend and
// alpha-test switches from "alpha_blend_enable" and "alpha_test_enable" (both true
// unless given).
RenderState ParseResourceRenderState(const CXmlNode& node);

} // namespace quarn::resources_impl
