#include "render_state_cache.h"

#include "quarn/kernel/graphics.h"
#include "quarn/registry/kernel.h"
#include "quarn/resources/impl/render_state_cache_factory.h"
#include "quarn/xml/xml_node.h"

namespace quarn::resources_impl {

namespace {

// The graphics system's own state, answered for every alias without one.
constexpr std::uint32_t k_default_state = 1;

} // namespace

std::unique_ptr<IRenderStateCache> CreateRenderStateCache(
    const xml_cache_handle& xml, const char* script, bool precache)
{
    return std::make_unique<CRenderStateCache>(xml, script, precache);
}

RenderState ParseResourceRenderState(const CXmlNode& node)
{
    RenderState state;
    state.alpha_blend = node.GetAttrAsBool("alpha_blend_enable", true);
    state.alpha_test = node.GetAttrAsBool("alpha_test_enable", true);
    return state;
}

CRenderStateCache::CRenderStateCache(const xml_cache_handle& xml, const char* script, bool precache)
    : AAliasCache(xml, IncludeRule::none, AliasRule::last_wins, "//ResourceScript/RenderState")
{
    log_cache_line("Render state cache creating...");
    if (script && *script)
        UseScript(script);
    if (precache)
        Precache(nullptr);
}

CRenderStateCache::~CRenderStateCache()
{
    log_cache_line("Render state cache destroying...");
}

bool CRenderStateCache::ParseElement(const CXmlNode& node, std::string& alias, RenderStateCacheEntry& entry)
{
    alias = node.GetAttrAsString("alias", "");
    entry.state = ParseResourceRenderState(node);
    entry.id = 0; // a redefined alias registers its new state on its next lookup
    return true;
}

std::uint32_t CRenderStateCache::Get(const char* alias)
{
    Item* item = Find(alias);
    if (!item)
        return k_default_state;
    RenderStateCacheEntry& entry = item->entry;
    if (entry.id != 0)
        return entry.id;
    if (!kernel::graphics.available())
        return k_default_state;
    entry.id = kernel::graphics->RegisterRenderState(entry.state);
    return entry.id;
}

} // namespace quarn::resources_impl
