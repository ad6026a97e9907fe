#pragma once

#include "quarn/kernel/file_system.h"
#include "quarn/kernel/inplace_bitset.h"
#include "quarn/resources/texture_cache.h"

#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace quarn::precache {
class CPrecacheFileReader;
} // namespace quarn::precache

namespace quarn::resources_impl {

// Textures from the texture precache file: reading the file makes one lazily
// loaded texture per record at once; each entry is the reader its texture loads
// (and reloads after a discard) through, shared with the texture so that a texture
// held after its entry or the cache went still reloads. Scripts are not used. Gray
// variants are records of their own, "(GRAY)" + the colour texture's alias.
class CBinTextureCache : public ITextureCache {
public:
    // file: the precache file; precache: Precache(nullptr) after reading (nothing
    // to do); hd: read the "_hd" variant of images that have one; hd_only: never
    // fall back to the plain image.
    CBinTextureCache(const char* file, bool precache, bool hd, bool hd_only);
    ~CBinTextureCache() override;

    void AddTextureCacheEntry(const char* alias, const char* file) override;
    std::uint32_t UseScript(const char*) override { return 0; }
    bool OffScript(const char*) override { return false; }
    void OffScripts() override;
    bool Precache(const char*) override { return true; }
    std::uint32_t PurgeUnused() override { return 0; }
    std::uint32_t DiscardAll(bool now) override;
    std::uint32_t DiscardDelayed() override;
    // The texture of the record; null for an alias no record has. Flags are not read.
    texture_handle Get(const char* alias, int flags) override;
    texture_handle GetGrayed(const texture_handle& texture) override;
    bool Remember(const texture_handle&) override { return false; }
    bool Forget(const texture_handle&) override { return false; }
    void DebugLogState(DebugLogType type) override;
    bool OffScript(std::uint32_t) override { return false; }

    // The image name with "_hd" before its first '.' ("textures/a.b.png" gives
    // "textures/a_hd.b.png"); the name itself when it has no '.'.
    static std::string HdName(const std::string& file);

private:
    // One record: the texture and what reloads it.
    class TextureCacheEntry : public ITextureReader {
    public:
        // The image: file, or fallback_file when file does not exist.
        read_data_handle Read() const override;

        texture_handle texture;
        std::string fallback_file; // the plain image, or the hd one with hd_only
        std::string file; // the image read, with "_hd" where it applies
        transparency_map map;
        int flags = 0; // 1 mipmap, 2 gray
        bool resident = false; // never discarded
    };
    using Table = std::unordered_map<std::string, std::shared_ptr<TextureCacheEntry>>;

    // Reads the file into the table; false (logged) leaves the table empty.
    bool LoadPrecacheTextures(const char* file);
    // Files the records one by one; false at the first corrupt one.
    bool ReadRecords(precache::CPrecacheFileReader& reader);
    const std::shared_ptr<TextureCacheEntry>& EntryOf(const std::string& alias);
    // Drops every entry. An entry lets go of its texture first: a texture held
    // outside then alone keeps its entry, and nothing holds the two in a ring.
    void EraseEntries();

    Table _table;
    read_data_handle _data;
    bool _use_hd;
    bool _hd_only;
};

} // namespace quarn::resources_impl
