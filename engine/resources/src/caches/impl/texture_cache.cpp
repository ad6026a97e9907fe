#include "texture_cache.h"

#include "quarn/core/strings.h"
#include "quarn/kernel/graphics.h"
#include "quarn/registry/kernel.h"
#include "quarn/resources/impl/texture_cache_factory.h"
#include "quarn/xml/xml_file.h"
#include "quarn/xml/xml_node.h"
#include "texture_info.h"

#include <cstring>
#include <vector>

namespace quarn::resources_impl {

namespace {

constexpr const char* k_gray_prefix = "(GRAY)";

bool IsPath(const char* name)
{
    return std::strpbrk(name, ":\\/.") != nullptr;
}

} // namespace

std::unique_ptr<ITextureCache> CreateTextureCache(
    const xml_cache_handle& xml, const char* script, bool precache)
{
    return std::make_unique<CTextureCache>(xml, script, precache);
}

CTextureCache::CTextureCache(const xml_cache_handle& xml, const char* script, bool precache)
    : AAliasCache(xml, IncludeRule::nested, AliasRule::last_wins, nullptr)
{
    log_cache_line("Texture cache creating...");
    if (script && *script)
        UseScript(script);
    if (precache)
        Precache(nullptr);
}

CTextureCache::~CTextureCache()
{
    log_cache_line("Texture cache destroying...");
}

std::string CTextureCache::MakeKey(const char* name, int flags)
{
    if (!IsPath(name))
        return name;
    std::string path = name;
    core::unify_path(path);
    std::string key = (flags & texture_load_gray) ? k_gray_prefix + path : path;
    if ((flags & ~texture_load_gray) != 0)
        key += "(" + std::to_string(flags) + ")";
    return key;
}

void CTextureCache::ReadElements(ScriptId id, const std::string&, const CXmlFile& document)
{
    const CXmlNode root = document.SelectFirstNode("ResourceScript");
    if (!root.IsValid())
        return;
    _default_limit = root.GetAttrAsInt("default_transparency_limit", 2);
    _default_map = root.GetAttrAsBool("default_transparency_map", false);
    ReadNodes(id, root.SelectNodes("Texture"));
}

bool CTextureCache::ParseElement(const CXmlNode& node, std::string& alias, TextureCacheEntry& entry)
{
    alias = node.GetAttrAsString("alias", "");
    entry.file = node.GetAttrAsString("file", "");
    if (alias.empty() || entry.file.empty())
        return false;
    entry.flags = (node.GetAttrAsBool("mipmap", false) ? 1 : 0) | (node.GetAttrAsBool("gray", false) ? 2 : 0);
    int limit = _default_limit;
    const bool has_limit = node.GetAttr("transparency_limit", limit, _default_limit);
    entry.limit = (has_limit || node.GetAttrAsBool("transparency_map", _default_map)) ? limit : -1;
    return true;
}

void CTextureCache::LoadEntry(const std::string& key, TextureCacheEntry& entry)
{
    if (kernel::graphics.available())
        entry.texture
            = kernel::graphics->LoadTexture(entry.file.c_str(), 0, entry.flags, key.c_str(), entry.limit);
}

bool CTextureCache::IsEntryUnused(const TextureCacheEntry& entry) const
{
    // The count with one more reference taken: 2 when only the cache held it.
    const std::uint32_t count = entry.texture->AddRef();
    entry.texture->Release();
    return count == 2;
}

texture_handle CTextureCache::Get(const char* name, int flags)
{
    if (!name || !*name)
        return {};
    const std::string key = MakeKey(name, flags);
    if (Item* item = FindLoaded(key.c_str()))
        return item->entry.texture;
    if (!kernel::graphics.available())
        return {};
    // Filed with what loads it again after a purge.
    TextureCacheEntry entry;
    entry.texture = kernel::graphics->LoadTexture(name, 0, flags, key.c_str(), -1);
    if (!entry.texture)
        return {};
    entry.file = name;
    entry.flags = flags;
    const texture_handle texture = entry.texture;
    Entries().items().emplace(key, Item { 0, std::move(entry) });
    return texture;
}

texture_handle CTextureCache::GetGrayed(const texture_handle& texture)
{
    if (!texture)
        return {};
    if (texture->IsGrayed())
        return texture;
    const std::string& name = texture->GetName();
    const std::string key = name.empty() ? std::string() : k_gray_prefix + name;
    Item* item = Find(key.c_str());
    // A gray copy released by a purge is made again rather than answered as none.
    if (item && item->entry.texture)
        return item->entry.texture;
    if (!kernel::graphics.available())
        return {};
    texture_handle copy = kernel::graphics->GrayTexture(texture, key.c_str());
    if (!copy || key.empty())
        return copy;
    if (item)
        item->entry.texture = copy;
    else
        Entries().items().emplace(key, Item { 0, TextureCacheEntry { copy, std::string(), 0, -1 } });
    return copy;
}

bool CTextureCache::Remember(const texture_handle& texture)
{
    if (!texture || texture->GetName().empty())
        return false;
    Entries().items()[texture->GetName()] = Item { 0, TextureCacheEntry { texture, std::string(), 0, -1 } };
    return true;
}

bool CTextureCache::Forget(const texture_handle& texture)
{
    if (!texture || texture->GetName().empty())
        return false;
    // Whatever texture the entry holds goes with it.
    return Entries().items().erase(texture->GetName()) > 0;
}

void CTextureCache::DebugLogState(DebugLogType type)
{
    std::vector<TextureInfo> textures;
    for (const auto& [key, item] : Entries().items()) {
        (void)key;
        if (item.entry.texture && item.entry.texture->IsLoaded())
            textures.push_back(MakeTextureInfo(item.entry.file, *item.entry.texture));
    }
    LogTextureCacheState(textures, type);
}

} // namespace quarn::resources_impl
