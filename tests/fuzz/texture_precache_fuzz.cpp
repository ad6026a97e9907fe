// A texture precache file read by its texture cache over real GL (Mesa under
// SDL's offscreen driver): one texture per record, every picture the file names
// present as a small PNG, every texture loaded, looked at, grayed and discarded,
// with and without the "_hd" pictures.
#include "gl_rig.h"
#include "memory_only_file_system.h"
#include "png_bytes.h"
#include "quarn/precache/precache_file_reader.h"
#include "quarn/precache/precache_format.h"
#include "quarn/resources/impl/texture_cache_factory.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

using namespace quarn;

namespace {

constexpr const char* k_file = "settings/tex_precache.bin";
// Records whose pictures are made and whose textures are looked at, at most.
constexpr std::uint32_t k_max_records = 16;

struct Rig {
    Rig()
    {
        if (!gl.ready()) {
            std::fprintf(stderr, "no headless GL: the precache target cannot run\n");
            std::abort();
        }
        const std::vector<std::uint8_t> rgba(12 * 10 * 4, 0x80);
        const std::vector<std::uint8_t> png = test::MakePng(12, 10, rgba);
        picture.assign(png.begin(), png.end());
    }

    test::MemoryOnlyFileSystem fs;
    test::GlRig gl { &fs };
    std::string picture;
};

Rig& TheRig()
{
    static Rig* rig = [] {
        setenv("SDL_VIDEODRIVER", "offscreen", 0);
        return new Rig;
    }();
    return *rig;
}

void Exercise(const std::vector<std::string>& aliases, bool hd, bool hd_only)
{
    const std::unique_ptr<ITextureCache> cache
        = resources_impl::CreateBinTextureCache(k_file, true, hd, hd_only);
    for (const std::string& alias : aliases) {
        const texture_handle texture = cache->Get(alias.c_str(), 0);
        if (!texture)
            continue;
        texture->Precache();
        texture->IsTransparent(0, 0);
        texture->IsTransparent(texture->GetImgWidth() - 1, texture->GetImgHeight() - 1);
        texture->IsTransparent(texture->GetImgWidth(), texture->GetImgHeight());
        cache->GetGrayed(texture);
    }
    cache->DiscardAll(false);
    cache->DiscardDelayed();
    cache->DiscardAll(true);
    cache->PurgeUnused();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    Rig& rig = TheRig();
    rig.fs = test::MemoryOnlyFileSystem();
    rig.fs.AddFile(k_file, std::string(reinterpret_cast<const char*>(data), size));

    // The records, read as the cache reads them, name the pictures to provide.
    std::vector<std::string> aliases;
    precache::CPrecacheFileReader reader;
    precache::CPrecacheFileReader::Record record;
    if (reader.Open(data, static_cast<std::uint32_t>(size))) {
        while (aliases.size() < k_max_records
            && reader.Next(record) == precache::CPrecacheFileReader::Step::record) {
            aliases.emplace_back(record.alias);
            rig.fs.AddFile(record.file, rig.picture);
            const std::string hd = precache::HdName(record.file);
            if (!hd.empty())
                rig.fs.AddFile(hd, rig.picture);
        }
    }
    Exercise(aliases, false, false);
    Exercise(aliases, true, size % 2 == 1);
    rig.gl.log.Clear();
    return 0;
}
