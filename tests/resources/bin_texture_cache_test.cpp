#include "gl_rig.h"
#include "memory_file_system.h"
#include "quarn/precache/precache_file.h"
#include "quarn/resources/impl/texture_cache_factory.h"

#include <cstdint>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace quarn::test {
namespace {

using resources_impl::CreateBinTextureCache;

// One record of a precache file as the test writes it, byte by byte.
struct Rec {
    Rec(std::string alias_, std::string file_, std::uint16_t width_ = 4, std::uint16_t height_ = 4,
        std::string map_ = {})
        : alias(std::move(alias_))
        , file(std::move(file_))
        , width(width_)
        , height(height_)
        , map(std::move(map_))
    {
    }
    Rec& Resident()
    {
        resident = true;
        return *this;
    }
    Rec& Mipmap()
    {
        mipmap = true;
        return *this;
    }
    Rec& Gray()
    {
        gray = true;
        return *this;
    }

    std::string alias;
    std::string file;
    std::uint16_t width;
    std::uint16_t height;
    std::string map; // empty: no map
    bool resident = false;
    bool mipmap = false;
    bool gray = false;
    bool no_hd = true;
};

void PutU16(std::string& out, std::uint32_t value)
{
    out += static_cast<char>(value & 0xFF);
    out += static_cast<char>((value >> 8) & 0xFF);
}

void PutU32(std::string& out, std::uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        out += static_cast<char>((value >> (8 * i)) & 0xFF);
}

std::string Header(std::uint32_t count, std::uint32_t version = 1)
{
    std::string out = "VESKtxpc";
    PutU32(out, version);
    PutU32(out, count);
    return out;
}

std::string Record(const Rec& r)
{
    std::string out;
    PutU16(out, r.width);
    PutU16(out, r.height);
    PutU16(out, static_cast<std::uint32_t>(r.alias.size() + 1));
    PutU16(out, static_cast<std::uint32_t>(r.file.size() + 1));
    PutU32(out, static_cast<std::uint32_t>(r.map.size()));
    out += static_cast<char>(r.resident);
    out += static_cast<char>(r.mipmap);
    out += static_cast<char>(r.gray);
    out += static_cast<char>(r.no_hd);
    out += r.alias + '\0' + r.file + '\0' + r.map;
    return out;
}

std::string File(const std::vector<Rec>& records, std::uint32_t version = 1)
{
    std::string out = Header(static_cast<std::uint32_t>(records.size()), version);
    for (const Rec& r : records)
        out += Record(r);
    return out;
}

constexpr const char* k_file = "settings/tex_precache.bin";

class BinTextureCache : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(rig.ready());
        fs.AddFile("textures/red.png", SolidPng(4, 4, 255, 0, 0));
        fs.AddFile("textures/green.png", SolidPng(4, 4, 0, 255, 0));
        fs.AddFile("textures/blue.png", SolidPng(4, 4, 0, 0, 255));
        fs.AddFile("textures/gray.png", SolidPng(4, 4, 100, 100, 100));
        rig.log.Clear();
    }

    std::unique_ptr<ITextureCache> Make(const std::string& bytes, bool hd = false, bool hd_only = false)
    {
        fs.AddFile(k_file, bytes);
        return CreateBinTextureCache(k_file, false, hd, hd_only);
    }
    int Reads(const char* file) const { return fs.ReadCount(file); }
    bool CorruptLogged() const { return rig.log.Contains("precached textures file corrupted", 2); }

    MemoryFileSystem fs;
    GlRig rig { &fs };
};

TEST_F(BinTextureCache, MakesOneUnloadedTexturePerRecord)
{
    // The map marks the top row of a 4 x 2 picture transparent.
    const auto cache = Make(File({ { "button", "textures/red.png", 4, 2, std::string("\x0F\x00", 2) },
                                     Rec("(GRAY)button", "textures/gray.png", 4, 2).Gray(),
                                     Rec("wide", "textures/green.png", 300, 20).Resident().Mipmap() },
        7));
    EXPECT_TRUE(rig.log.Contains("texture precache loading...", 5));
    EXPECT_TRUE(rig.log.Contains("Used precache file: settings/tex_precache.bin", 5));
    EXPECT_TRUE(rig.log.Contains("texture cache version - 7", 5));
    EXPECT_TRUE(rig.log.Contains("textures count in cache - 3", 5));
    EXPECT_EQ(rig.log.GetCount(1) + rig.log.GetCount(2), 0u);

    const texture_handle button = cache->Get("button", 0);
    ASSERT_TRUE(button);
    EXPECT_EQ(button->GetName(), "button");
    EXPECT_FALSE(button->IsLoaded()) << "decoded on first use only";
    EXPECT_EQ(Reads("textures/red.png"), 0);
    EXPECT_EQ(button->GetImgWidth(), 4);
    EXPECT_EQ(button->GetImgHeight(), 2);
    EXPECT_TRUE(button->IsTransparent(0, 0));
    EXPECT_TRUE(button->IsTransparent(3, 0));
    EXPECT_FALSE(button->IsTransparent(0, 1));
    EXPECT_TRUE(button->IsTransparent(4, 1)) << "outside the picture";
    EXPECT_EQ(cache->Get("button", 3), button) << "flags are not read";

    // The record's sizes hold whatever the image's are; no map means transparent everywhere.
    const texture_handle wide = cache->Get("wide", 0);
    ASSERT_TRUE(wide);
    EXPECT_EQ(wide->GetImgWidth(), 300);
    EXPECT_EQ(wide->GetWidth(), 300) << "stored at its own size";
    EXPECT_EQ(wide->GetHeight(), 20);
    wide->Precache();
    EXPECT_TRUE(wide->IsLoaded());
    EXPECT_EQ(wide->GetImgWidth(), 300);
    EXPECT_TRUE(wide->IsTransparent(1, 1));

    EXPECT_FALSE(cache->Get("nothing", 0));
    EXPECT_FALSE(cache->Get("", 0));
    EXPECT_FALSE(cache->Get(nullptr, 0));
    EXPECT_FALSE(cache->Get("textures/red.png", 0)) << "never made here";

    // Scripts play no part.
    EXPECT_EQ(cache->UseScript("settings/textures.xml"), 0u);
    EXPECT_FALSE(cache->OffScript("settings/textures.xml"));
    EXPECT_FALSE(cache->OffScript(1u));
    EXPECT_TRUE(cache->Precache("anything"));
    EXPECT_EQ(cache->PurgeUnused(), 0u);
    EXPECT_FALSE(cache->Remember(button));
    EXPECT_FALSE(cache->Forget(button));
    EXPECT_EQ(cache->Get("button", 0), button);
}

TEST_F(BinTextureCache, ReadsWhatThePrecacheWriterWrites)
{
    precache::CPrecacheFile::Record chips;
    chips.alias = "chips";
    chips.file = "textures/red.png";
    chips.width = 5;
    chips.height = 3;
    chips.map = { 0x21, 0x40 }; // pixels 0, 5 and 14
    chips.mipmap = true;
    precache::CPrecacheFile::Record gray = chips;
    gray.alias = "(GRAY)chips";
    gray.file = "textures/gray.png";
    gray.gray = true;
    gray.map.clear();
    std::vector<std::uint8_t> bytes;
    std::string error;
    ASSERT_TRUE(precache::CPrecacheFile::Encode({ chips, gray }, bytes, error)) << error;

    const auto cache = Make(std::string(bytes.begin(), bytes.end()));
    EXPECT_FALSE(CorruptLogged());
    const texture_handle texture = cache->Get("chips", 0);
    ASSERT_TRUE(texture);
    EXPECT_EQ(texture->GetImgWidth(), 5);
    EXPECT_EQ(texture->GetImgHeight(), 3);
    for (int i = 0; i < 15; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(texture->IsTransparent(i % 5, i / 5), i == 0 || i == 5 || i == 14);
    }
    EXPECT_EQ(cache->GetGrayed(texture), cache->Get("(GRAY)chips", 0));
}

TEST_F(BinTextureCache, AnEmptyFileOfRecordsIsNoError)
{
    const auto cache = Make(Header(0));
    EXPECT_FALSE(cache->Get("anything", 0));
    EXPECT_EQ(rig.log.GetCount(1) + rig.log.GetCount(2), 0u);
    EXPECT_TRUE(rig.log.Contains("textures count in cache - 0", 5));
}

TEST_F(BinTextureCache, RejectsACorruptFileWithALoggedError)
{
    const Rec first("first", "textures/red.png");
    const std::string good = Record(first);
    const std::string second = Record(Rec("second", "textures/green.png", 4, 4, std::string(2, '\0')));
    auto patched = [](std::string bytes, std::size_t at, const std::string& with) {
        return bytes.replace(at, with.size(), with);
    };
    auto u16 = [](std::uint32_t v) {
        std::string out;
        PutU16(out, v);
        return out;
    };
    auto u32 = [](std::uint32_t v) {
        std::string out;
        PutU32(out, v);
        return out;
    };
    const std::size_t at2 = 16 + good.size(); // the second record's head
    const std::string both = Header(2) + good + second;
    const struct {
        const char* what;
        std::string bytes;
    } cases[] = {
        { "bad magic", patched(both, 0, "VESQ") },
        { "bad tag", patched(both, 4, "txpC") },
        { "no bytes", "" },
        { "15 bytes", Header(0).substr(0, 15) },
        { "record head cut short", both.substr(0, at2 + 10) },
        { "names cut short", both.substr(0, at2 + 16 + 4) },
        { "map one byte short", both.substr(0, both.size() - 1) },
        { "alias not terminated", patched(both, at2 + 16 + 6, "x") },
        { "file not terminated", both.substr(0, both.size() - 3) + "x" + both.substr(both.size() - 2) },
        { "empty name block for the alias", patched(both, at2 + 4, u16(0)) },
        { "empty name block for the file", patched(both, at2 + 6, u16(0)) },
        { "name offset past the end", patched(both, at2 + 4, u16(0xFFFF)) },
        { "map length past the end", patched(both, at2 + 8, u32(0xFFFFFFFFu)) },
        { "absurd count", patched(both, 12, u32(0xFFFFFFFFu)) },
        { "count past the records", patched(both, 12, u32(3)) },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        rig.log.Clear();
        const auto cache = Make(c.bytes);
        EXPECT_TRUE(CorruptLogged());
        EXPECT_FALSE(cache->Get("first", 0)) << "the whole cache stays empty";
        EXPECT_FALSE(cache->Get("second", 0));
        EXPECT_EQ(cache->DiscardAll(true), 0u);
    }
    // The uncut file reads.
    rig.log.Clear();
    const auto cache = Make(both);
    EXPECT_FALSE(CorruptLogged());
    EXPECT_TRUE(cache->Get("second", 0));
}

TEST_F(BinTextureCache, AMissingFileLeavesTheCacheEmpty)
{
    const auto missing = CreateBinTextureCache("settings/none.bin", true, false, false);
    EXPECT_FALSE(missing->Get("first", 0));
    EXPECT_TRUE(rig.log.Contains("Error: texture precache file 'settings/none.bin' not found.", 2));
    EXPECT_FALSE(CorruptLogged());

    rig.log.Clear();
    const auto unnamed = CreateBinTextureCache(nullptr, false, false, false);
    EXPECT_FALSE(unnamed->Get("first", 0));
    EXPECT_EQ(rig.log.GetCount(2), 0u) << "no file was asked for";
}

TEST_F(BinTextureCache, ALaterRecordOfAnAliasTakesItsEntryOver)
{
    const auto cache = Make(File({ Rec("a", "textures/red.png", 4, 4, std::string(2, '\xFF')).Mipmap(),
        Rec("a", "textures/green.png", 8, 4).Resident().Gray() }));
    const texture_handle a = cache->Get("a", 0);
    ASSERT_TRUE(a);
    EXPECT_EQ(a->GetImgWidth(), 8);
    EXPECT_TRUE(a->IsTransparent(1, 1)) << "a record without a map keeps the earlier map";
    EXPECT_EQ(cache->GetGrayed(a), a) << "the later record marks it gray";
    a->Precache();
    EXPECT_EQ(Reads("textures/green.png"), 1);
    EXPECT_EQ(Reads("textures/red.png"), 0);
    EXPECT_EQ(cache->DiscardAll(true), 0u) << "the later record makes it resident";
    EXPECT_TRUE(a->IsLoaded());
}

TEST_F(BinTextureCache, HdVariantsFallBackToThePlainImage)
{
    fs.AddFile("textures/red_hd.png", SolidPng(8, 8, 255, 0, 0));
    fs.AddFile("textures/sky_hd.b.png", SolidPng(8, 8, 0, 0, 255));
    fs.AddFile("textures/sky.b.png", SolidPng(4, 4, 0, 0, 255));
    fs.AddFile("textures/plain", SolidPng(4, 4, 0, 255, 0));
    const struct {
        const char* image;
        bool no_hd;
        bool hd;
        bool hd_only;
        const char* read; // null: nothing loads
    } cases[] = {
        { "textures/red.png", false, true, false, "textures/red_hd.png" },
        { "textures/red.png", true, true, false, "textures/red.png" },
        { "textures/red.png", false, false, false, "textures/red.png" },
        { "textures/sky.b.png", false, true, false, "textures/sky_hd.b.png" },
        { "textures/green.png", false, true, false, "textures/green.png" }, // no hd file
        { "textures/green.png", false, true, true, nullptr },
        { "textures/red.png", false, true, true, "textures/red_hd.png" },
        { "textures/plain", false, true, false, "textures/plain" }, // no '.': no hd name
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.image) + (c.no_hd ? " no_hd" : "") + (c.hd ? " hd" : "")
            + (c.hd_only ? " hd_only" : ""));
        Rec rec("t", c.image);
        rec.no_hd = c.no_hd;
        const auto cache = Make(File({ rec }), c.hd, c.hd_only);
        const texture_handle texture = cache->Get("t", 0);
        ASSERT_TRUE(texture);
        const int before = c.read ? Reads(c.read) : 0;
        texture->Precache();
        EXPECT_EQ(texture->IsLoaded(), c.read != nullptr);
        if (c.read) {
            EXPECT_EQ(Reads(c.read), before + 1);
        }
    }
}

TEST_F(BinTextureCache, GrayVariantsAreRecordsOfTheirOwn)
{
    const auto cache
        = Make(File({ { "button", "textures/red.png" }, Rec("(GRAY)button", "textures/gray.png").Gray(),
            { "lonely", "textures/blue.png" }, Rec("dull", "textures/gray.png").Gray() }));
    const texture_handle button = cache->Get("button", 0);
    const texture_handle gray = cache->GetGrayed(button);
    ASSERT_TRUE(gray);
    EXPECT_EQ(gray, cache->Get("(GRAY)button", 0));
    EXPECT_EQ(gray->GetName(), "(GRAY)button");
    EXPECT_EQ(cache->GetGrayed(gray), gray) << "a gray record is its own gray variant";
    const texture_handle dull = cache->Get("dull", 0);
    EXPECT_EQ(cache->GetGrayed(dull), dull);
    EXPECT_FALSE(cache->GetGrayed(cache->Get("lonely", 0))) << "no gray record";
    EXPECT_FALSE(cache->GetGrayed({}));
    EXPECT_FALSE(cache->GetGrayed(rig.gfx()->CreateTexture(4, 4))) << "a texture without a name";

    // A texture grayed by the graphics system is gray already.
    fs.AddFile("textures/any.png", SolidPng(4, 4, 10, 20, 30));
    const texture_handle grayed = rig.gfx()->LoadTexture("textures/any.png", 0, texture_load_gray, "any", -1);
    ASSERT_TRUE(grayed);
    EXPECT_EQ(cache->GetGrayed(grayed), grayed);

    // The gray variant draws its own pixels.
    rig.Frame(*cache, { gray });
    EXPECT_EQ(GlRig::Pixel(8, 8), (Rgba { 100, 100, 100 }));
}

TEST_F(BinTextureCache, DelayedDiscardsReloadThroughTheReaderOnTheNextDraw)
{
    const auto cache = Make(File({ { "red", "textures/red.png" }, { "green", "textures/green.png" },
        Rec("blue", "textures/blue.png").Resident() }));
    const texture_handle red = cache->Get("red", 0);
    const texture_handle green = cache->Get("green", 0);
    const texture_handle blue = cache->Get("blue", 0);
    EXPECT_EQ(rig.Frame(*cache, { red, green, blue }), 0u);
    EXPECT_TRUE(red->IsLoaded() && green->IsLoaded() && blue->IsLoaded());
    EXPECT_EQ(Reads("textures/red.png"), 1);

    // Asked to discard later: still usable; the resident one is not asked.
    EXPECT_EQ(cache->DiscardAll(false), 2u);
    EXPECT_TRUE(rig.gfx()->HasDelayedDiscardTextures());
    EXPECT_TRUE(red->IsDelayedDiscard() && green->IsDelayedDiscard());
    EXPECT_FALSE(blue->IsDelayedDiscard());

    // Red is drawn in the next frame, so only green goes at its end.
    EXPECT_EQ(rig.Frame(*cache, { red }), 1u);
    EXPECT_FALSE(rig.gfx()->HasDelayedDiscardTextures());
    EXPECT_TRUE(red->IsLoaded());
    EXPECT_FALSE(green->IsLoaded());
    EXPECT_TRUE(blue->IsLoaded());
    EXPECT_EQ(GlRig::Pixel(8, 8), (Rgba { 255, 0, 0 }));

    // Drawn again, green reads its image once more.
    EXPECT_EQ(Reads("textures/green.png"), 1);
    EXPECT_EQ(rig.Frame(*cache, { green }), 0u);
    EXPECT_TRUE(green->IsLoaded());
    EXPECT_EQ(Reads("textures/green.png"), 2);
    EXPECT_EQ(GlRig::Pixel(8, 8), (Rgba { 0, 255, 0 }));

    // Discarding now releases at once; nothing waits for the end of the frame.
    EXPECT_EQ(cache->DiscardAll(true), 2u);
    EXPECT_FALSE(red->IsLoaded() || green->IsLoaded());
    EXPECT_TRUE(blue->IsLoaded());
    EXPECT_EQ(cache->DiscardDelayed(), 0u);
    EXPECT_EQ(rig.Frame(*cache, { red }), 0u);
    EXPECT_EQ(Reads("textures/red.png"), 2);
    EXPECT_EQ(rig.log.GetCount(2), 0u);
}

// A texture shares its entry, the reader it reloads through: held after the entry
// or the whole cache went, it still reloads and tests its map; released first, it
// takes nothing with it that the cache still needs.
TEST_F(BinTextureCache, TexturesOutliveTheirEntriesAndTheCache)
{
    enum class Order { entries_erased, cache_destroyed, texture_released_first };
    const struct {
        const char* what;
        Order order;
    } cases[] = {
        { "entries erased", Order::entries_erased },
        { "cache destroyed", Order::cache_destroyed },
        { "texture released before the cache", Order::texture_released_first },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto cache = Make(File({ { "red", "textures/red.png", 4, 4, std::string(2, '\x01') },
            { "green", "textures/green.png" } }));
        texture_handle red = cache->Get("red", 0);
        const int reads = Reads("textures/red.png");
        red->Precache();
        EXPECT_EQ(Reads("textures/red.png"), reads + 1);

        switch (c.order) {
        case Order::entries_erased:
            cache->OffScripts();
            EXPECT_FALSE(cache->Get("red", 0));
            EXPECT_EQ(cache->DiscardAll(true), 0u);
            break;
        case Order::cache_destroyed:
            cache.reset();
            break;
        case Order::texture_released_first:
            red.reset();
            EXPECT_TRUE(cache->Get("green", 0)) << "the other entries stay";
            cache.reset();
            continue;
        }

        red->Discard(true);
        EXPECT_FALSE(red->IsLoaded());
        red->Precache();
        EXPECT_TRUE(red->IsLoaded()) << "reloaded through its entry";
        EXPECT_EQ(Reads("textures/red.png"), reads + 2);
        EXPECT_TRUE(red->IsTransparent(0, 0)) << "the map outlives the cache";
        EXPECT_FALSE(red->IsTransparent(1, 0));
        if (cache) {
            rig.Frame(*cache, { red });
            EXPECT_EQ(GlRig::Pixel(8, 8), (Rgba { 255, 0, 0 }));
        }
    }
    EXPECT_EQ(rig.log.GetCount(2), 0u);
}

TEST_F(BinTextureCache, AddedEntriesLoadAtOnceAndStay)
{
    const auto cache = Make(Header(0));
    cache->AddTextureCacheEntry("extra", "textures/blue.png");
    const texture_handle extra = cache->Get("extra", 0);
    ASSERT_TRUE(extra);
    EXPECT_TRUE(extra->IsLoaded());
    EXPECT_TRUE(extra->IsTransparent(2, 2)) << "limit 256: every pixel is below it";
    EXPECT_EQ(cache->DiscardAll(true), 0u) << "resident";
    EXPECT_TRUE(extra->IsLoaded());
    cache->AddTextureCacheEntry(nullptr, "textures/blue.png");
    cache->AddTextureCacheEntry("", "textures/blue.png");
    EXPECT_FALSE(cache->Get("", 0));
}

TEST_F(BinTextureCache, DebugLogStateListsTheLoadedTextures)
{
    const auto cache = Make(File({ { "small", "textures/green.png" }, { "big", "textures/red.png", 64, 32 },
        { "unused", "textures/blue.png" } }));
    cache->Get("small", 0)->Precache();
    cache->Get("big", 0)->Precache();
    const struct {
        int type;
        const char* first;
        const char* second;
    } cases[] = { { 1, "0K\t: textures/green.png", "8K\t: textures/red.png" },
        { 0, "8K\t: textures/red.png", "0K\t: textures/green.png" } };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.type);
        rig.log.Clear();
        cache->DebugLogState(c.type);
        const auto& entries = rig.log.entries();
        ASSERT_EQ(entries.size(), 3u);
        EXPECT_EQ(entries[0].text, "Texture cache state. Full size of loaded textures 8K");
        EXPECT_EQ(entries[1].text, c.first);
        EXPECT_EQ(entries[2].text, c.second);
    }
}

} // namespace
} // namespace quarn::test
