#include "bin_texture_cache.h"

#include "quarn/kernel/graphics.h"
#include "quarn/kernel/log.h"
#include "quarn/precache/precache_file_reader.h"
#include "quarn/registry/kernel.h"
#include "quarn/resources/impl/texture_cache_factory.h"
#include "texture_info.h"

#include <cstdint>

namespace quarn::resources_impl {

namespace {

constexpr const char* k_gray_prefix = "(GRAY)";
constexpr std::size_t k_initial_buckets = 11;

// Maps point into the file's bytes; each keeps the stream alive, so a texture
// that outlives the cache still tests a valid map.
struct HoldingDeleter {
    read_data_handle data;
    void operator()(CInplaceBitset* map) const { delete map; }
};

std::uint32_t MapBits(std::uint32_t bytes)
{
    return bytes > 0x1FFFFFFFu ? 0xFFFFFFF8u : bytes * 8u;
}

} // namespace

std::unique_ptr<ITextureCache> CreateBinTextureCache(const char* file, bool precache, bool hd, bool hd_only)
{
    return std::make_unique<CBinTextureCache>(file, precache, hd, hd_only);
}

read_data_handle CBinTextureCache::TextureCacheEntry::Read() const
{
    if (!kernel::fs.available())
        return {};
    read_data_handle data = kernel::fs->ReadFile(file.c_str());
    if (!data && fallback_file != file)
        data = kernel::fs->ReadFile(fallback_file.c_str());
    return data;
}

std::string CBinTextureCache::HdName(const std::string& file)
{
    const std::string hd = precache::HdName(file);
    return hd.empty() ? file : hd;
}

CBinTextureCache::CBinTextureCache(const char* file, bool precache, bool hd, bool hd_only)
    : _table(k_initial_buckets)
    , _use_hd(hd)
    , _hd_only(hd_only)
{
    if (!LoadPrecacheTextures(file)) {
        EraseEntries();
        _data.reset();
    }
    if (precache)
        Precache(nullptr);
}

CBinTextureCache::~CBinTextureCache()
{
    if (kernel::log.available())
        kernel::log->Debug("Texture cache destroying...");
    EraseEntries();
    _data.reset();
}

bool CBinTextureCache::LoadPrecacheTextures(const char* file)
{
    ILog* log = kernel::log.available() ? kernel::log.get() : nullptr;
    if (log) {
        log->Debug("texture precache loading...");
        log->Debug("Used precache file: %s", file ? file : "");
    }
    if (!file || !*file)
        return false;
    if (!kernel::fs.available() || !kernel::fs->IsExistFile(file)) {
        if (log)
            log->Error("Error: texture precache file '%s' not found.", file);
        return false;
    }
    _data = kernel::fs->ReadFile(file);
    const std::uint8_t* bytes = nullptr;
    std::uint32_t size = 0;
    if (_data && _data->Memorize(true)) {
        bytes = _data->GetData();
        size = bytes ? _data->GetSize() : 0;
    }
    precache::CPrecacheFileReader reader;
    const bool opened = reader.Open(bytes, size);
    if (opened && log) {
        log->Debug("texture cache version - %u", reader.version());
        log->Debug("textures count in cache - %u", reader.count());
    }
    if (opened && ReadRecords(reader))
        return true;
    if (log) {
        if (opened)
            log->Debug("texture precache '%s': record %u: %s", file, reader.index(), reader.error());
        else
            log->Debug("texture precache '%s': %s", file, bytes ? reader.error() : "cannot be read");
        log->Error("precached textures file corrupted");
    }
    return false;
}

bool CBinTextureCache::ReadRecords(precache::CPrecacheFileReader& reader)
{
    precache::CPrecacheFileReader::Record record;
    for (;;) {
        switch (reader.Next(record)) {
        case precache::CPrecacheFileReader::Step::end:
            return true;
        case precache::CPrecacheFileReader::Step::corrupt:
            return false;
        case precache::CPrecacheFileReader::Step::record:
            break;
        }
        const std::string alias = record.alias;
        const std::shared_ptr<TextureCacheEntry>& shared = EntryOf(alias);
        TextureCacheEntry& entry = *shared;
        entry.file = record.file;
        entry.fallback_file = record.file;
        if (_use_hd && !record.no_hd) {
            entry.file = HdName(entry.fallback_file);
            if (_hd_only)
                entry.fallback_file = entry.file;
        }
        entry.resident = record.resident;
        entry.flags |= (record.mipmap ? 1 : 0) | (record.gray ? 2 : 0);
        if (record.map) {
            // Read only: the bits stay in the file's bytes.
            auto* bits
                = new CInplaceBitset { const_cast<std::uint8_t*>(record.map), MapBits(record.map_length) };
            entry.map = transparency_map(bits, HoldingDeleter { _data });
        }
        entry.texture.reset();
        if (kernel::graphics.available()) {
            entry.texture = kernel::graphics->UseTexture(shared,
                { static_cast<int>(record.width), static_cast<int>(record.height) }, alias.c_str(),
                entry.map);
        }
    }
}

const std::shared_ptr<CBinTextureCache::TextureCacheEntry>& CBinTextureCache::EntryOf(
    const std::string& alias)
{
    std::shared_ptr<TextureCacheEntry>& slot = _table[alias];
    if (!slot)
        slot = std::make_shared<TextureCacheEntry>();
    return slot;
}

void CBinTextureCache::EraseEntries()
{
    for (auto& [alias, entry] : _table) {
        (void)alias;
        entry->texture.reset();
    }
    _table.clear();
}

void CBinTextureCache::OffScripts()
{
    EraseEntries();
}

void CBinTextureCache::AddTextureCacheEntry(const char* alias, const char* file)
{
    if (!alias || !*alias || !file || !*file)
        return;
    TextureCacheEntry& entry = *EntryOf(alias);
    entry.file = file;
    entry.fallback_file = file;
    entry.resident = true;
    entry.texture.reset();
    if (kernel::graphics.available())
        entry.texture = kernel::graphics->LoadTexture(file, 0, 0, alias, 256);
}

std::uint32_t CBinTextureCache::DiscardAll(bool now)
{
    std::uint32_t count = 0;
    for (auto& [alias, entry] : _table) {
        (void)alias;
        if (entry->texture && !entry->resident) {
            entry->texture->Discard(now);
            ++count;
        }
    }
    return count;
}

std::uint32_t CBinTextureCache::DiscardDelayed()
{
    std::uint32_t count = 0;
    for (auto& [alias, entry] : _table) {
        (void)alias;
        if (entry->texture && !entry->resident && entry->texture->IsDelayedDiscard()) {
            entry->texture->Discard(true);
            ++count;
        }
    }
    return count;
}

texture_handle CBinTextureCache::Get(const char* alias, int)
{
    if (!alias || !*alias)
        return {};
    const auto found = _table.find(alias);
    return found == _table.end() ? texture_handle() : found->second->texture;
}

texture_handle CBinTextureCache::GetGrayed(const texture_handle& texture)
{
    if (!texture)
        return {};
    if (texture->IsGrayed())
        return texture;
    const std::string& name = texture->GetName();
    if (name.empty())
        return {};
    // A record marked gray has gray pixels already: it is its own gray variant.
    const auto own = _table.find(name);
    if (own != _table.end() && own->second->texture == texture && (own->second->flags & 2) != 0)
        return texture;
    const auto gray = _table.find(k_gray_prefix + name);
    return gray == _table.end() ? texture_handle() : gray->second->texture;
}

void CBinTextureCache::DebugLogState(DebugLogType type)
{
    std::vector<TextureInfo> textures;
    for (const auto& [alias, entry] : _table) {
        (void)alias;
        if (entry->texture && entry->texture->IsLoaded())
            textures.push_back(MakeTextureInfo(entry->file, *entry->texture));
    }
    LogTextureCacheState(textures, type);
}

} // namespace quarn::resources_impl
