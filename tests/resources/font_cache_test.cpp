#include "fake_caches.h"
#include "memory_file_system.h"
#include "quarn/registry/kernel.h"
#include "quarn/resources/font_cache.h"
#include "quarn/resources/impl/font_cache_factory.h"
#include "quarn/resources/impl/xml_cache_factory.h"
#include "recording_log.h"
#include "resource_script.h"
#include "scoped_slot.h"

#include <gtest/gtest.h>
#include <memory>
#include <string>

namespace quarn::test {
namespace {

// Three lines: letters by "ascii" and by "char", one above 127, an empty "char"
// that only ends its neighbour, two letters at one column, and a line without
// a bottom row.
const char* const k_letters_file = R"(<ResourceScript>
  <Font alias="main" texture="font_main" tracking="2" spacing="1.5" unknown_letter="63">
    <Line y_top="1" y_bottom="21" x_right="29">
      <Letter ascii="65" pos_x="0"/>
      <Letter char="B" pos_x="10"/>
      <Letter ascii="1040" pos_x="20"/>
    </Line>
    <Line y_top="22" y_bottom="42" x_right="40">
      <Letter char="?" pos_x="0"/>
      <Letter char="" pos_x="8"/>
      <Letter char="C" pos_x="12"/>
      <Letter char="D" pos_x="20"/>
      <Letter char="E" pos_x="20"/>
      <Letter ascii="1041" pos_x="30"/>
      <Letter ascii="1042" pos_x="30"/>
    </Line>
    <Line y_top="0" y_bottom="0" x_right="9">
      <Letter char="F" pos_x="0"/>
    </Line>
  </Font>
</ResourceScript>)";

class FontCache : public ::testing::Test {
protected:
    FontCache()
    {
        textures.textures["font_main"] = new FakeTexture(64, 64, "font_main");
        textures.textures["font_pair"] = new FakeTexture(32, 32, "font_pair");
        fs.AddFile("fonts.xml",
            ResourceScript(R"(<Font alias="main" file="fonts/main.xml"/>)"
                           R"(<Font alias="left" file="fonts/pair.xml"/>)"
                           R"(<Font alias="right" file="fonts/pair.xml"/>)"
                           R"(<Font alias="bare" file="fonts/bare.xml"/>)"
                           R"(<Font alias="lost" file="fonts/lost.xml"/>)"));
        fs.AddFile("fonts/main.xml", k_letters_file);
        fs.AddFile("fonts/pair.xml",
            ResourceScript(
                R"(<Font alias="left" texture="font_pair" unknown_letter="1">)"
                R"(<Line y_top="0" y_bottom="10" x_right="9"><Letter char="L" pos_x="0"/></Line></Font>)"
                R"(<Font alias="right" texture="font_pair">)"
                R"(<Line y_top="0" y_bottom="10" x_right="19"><Letter char="R" pos_x="10"/></Line></Font>)"
                R"(<Font alias="stranger" texture="font_pair"/>)"));
        fs.AddFile("fonts/bare.xml",
            ResourceScript(R"(<Font alias="bare"><Line y_top="0" y_bottom="10" x_right="9">)"
                           R"(<Letter char="A" pos_x="0"/></Line></Font>)"));
    }

    std::unique_ptr<IFontCache> Make(const char* script = "fonts.xml", bool precache = false)
    {
        auto cache = resources_impl::CreateFontCache(xml_handle, texture_handle_, script, precache);
        log.Clear();
        return cache;
    }

    RecordingLog log;
    MemoryFileSystem fs;
    ScopedSlot<kernel::layer, ILog> log_slot { kernel::log, &log };
    ScopedSlot<kernel::layer, IFileSystem> fs_slot { kernel::fs, &fs };
    std::unique_ptr<IXmlCache> xml = resources_impl::CreateXmlCache(false);
    bool available = false; // as while the provider is being built: pointers are used, not flags
    resources_impl::xml_cache_handle xml_handle { xml.get(), &available };
    FakeTextureCache textures;
    resources_impl::texture_cache_handle texture_handle_ { &textures, &available };
};

TEST_F(FontCache, ReadsLetterRectanglesLineByLine)
{
    struct Case {
        std::uint32_t code;
        bool printable;
        float left, top, right, bottom;
    };
    const Case cases[] = {
        { 'A', true, 0, 1, 9, 21 }, // ends one column before the next letter
        { 'B', true, 10, 1, 19, 21 }, { 1040, true, 20, 1, 29, 21 }, // the last one ends at x_right
        { '?', true, 0, 22, 7, 42 }, // ended by the empty "char" at 8
        { 'C', true, 12, 22, 19, 42 },
        { 'D', false, 0, 22, 7, 42 }, // next letter at the same column: invalid, the unknown letter
        { 'E', true, 20, 22, 29, 42 }, { 1041, false, 0, 22, 7, 42 }, // invalid above 127: removed
        { 1042, true, 30, 22, 40, 42 },
        { 'F', false, 0, 22, 7, 42 }, // a line without bottom row stores nothing
        { 'Z', false, 0, 22, 7, 42 }, // never defined
    };
    const auto cache = Make();
    const CBitmapFont& font = cache->Get("main");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        EXPECT_EQ(font.IsPrintable(c.code), c.printable);
        const LetterDesc& letter = font.GetLetter(c.code);
        EXPECT_FLOAT_EQ(letter.left, c.left);
        EXPECT_FLOAT_EQ(letter.top, c.top);
        EXPECT_FLOAT_EQ(letter.right, c.right);
        EXPECT_FLOAT_EQ(letter.bottom, c.bottom);
    }
    EXPECT_FALSE(font.IsPrintable(0)) << "the empty char is never stored";
    EXPECT_FLOAT_EQ(font.GetTracking(), 2.0f);
    EXPECT_FLOAT_EQ(font.GetSpacing(), 1.5f);
    EXPECT_EQ(font.GetTexture(), textures.textures["font_main"]);
    EXPECT_TRUE(log.entries().empty());
}

TEST_F(FontCache, ReadsAFontFileOnceForAllItsFonts)
{
    const auto cache = Make();
    EXPECT_EQ(fs.ReadCount("fonts/pair.xml"), 0) << "font files wait until asked for";
    const CBitmapFont& left = cache->Get("left");
    EXPECT_TRUE(left.IsPrintable('L'));
    EXPECT_EQ(cache->Get("left").GetTexture(), textures.textures["font_pair"]);
    const CBitmapFont& right = cache->Get("right");
    EXPECT_TRUE(right.IsPrintable('R'));
    EXPECT_FALSE(right.IsPrintable('L'));
    EXPECT_EQ(fs.ReadCount("fonts/pair.xml"), 1);
    EXPECT_EQ(textures.Count("font_pair"), 2) << "one texture request per font";
    EXPECT_TRUE(cache->Get("stranger").HasNoLetters()) << "a font the script does not list stays out";
}

TEST_F(FontCache, LogsFontsWithoutTextureOrUnknownLetter)
{
    const auto cache = Make();
    cache->Get("right");
    EXPECT_TRUE(log.Contains("Warning: font right unknown symbol not defined.", 3));
    EXPECT_TRUE(cache->Get("left").GetLetter('x').absent);
    EXPECT_EQ(cache->Get("left").GetLetter('x').aspect, 0.0f) << "code 1 is no letter: undrawable";

    log.Clear();
    const CBitmapFont& bare = cache->Get("bare");
    EXPECT_TRUE(log.Contains("Error: font bare texture not defined.", 2));
    EXPECT_TRUE(bare.HasNoLetters());
    cache->Get("bare");
    EXPECT_EQ(fs.ReadCount("fonts/bare.xml"), 2) << "a font without letters is read again";
}

TEST_F(FontCache, AnswersAnEmptyFontForWhatItCannotGive)
{
    const auto cache = Make();
    for (const char* alias : { "nobody", "", static_cast<const char*>(nullptr) }) {
        SCOPED_TRACE(alias ? alias : "null");
        const CBitmapFont& font = cache->Get(alias);
        EXPECT_TRUE(font.HasNoLetters());
        EXPECT_FALSE(font.GetTexture());
    }
    EXPECT_TRUE(log.entries().empty());
    EXPECT_TRUE(cache->Get("lost").HasNoLetters()) << "a missing font file gives no letters";
}

TEST_F(FontCache, KeepsTheFirstDefinitionOfAnAlias)
{
    fs.AddFile("late.xml", ResourceScript(R"(<Font alias="main" file="fonts/pair.xml"/>)"));
    const auto cache = Make();
    EXPECT_EQ(cache->UseScript("late.xml"), 2u);
    EXPECT_TRUE(cache->Get("main").IsPrintable('A'));
    EXPECT_EQ(fs.ReadCount("fonts/pair.xml"), 0);

    // Dropping the later script leaves the font; dropping the first erases it.
    EXPECT_TRUE(cache->OffScript("late.xml"));
    EXPECT_TRUE(cache->Get("main").IsPrintable('A'));
    EXPECT_TRUE(cache->OffScript(1u));
    EXPECT_TRUE(cache->Get("main").HasNoLetters());
    EXPECT_FALSE(cache->OffScript("fonts.xml"));
}

TEST_F(FontCache, PrecacheFetchesTexturesOfFontsAlreadyRead)
{
    const auto cache = Make();
    cache->Get("left");
    EXPECT_FALSE(cache->Precache("never.xml"));
    textures.requests.clear();
    EXPECT_TRUE(cache->Precache(nullptr));
    // "right" was read with "left" but its texture not fetched; "left" has its own.
    EXPECT_EQ(textures.Count("font_pair"), 1);
    EXPECT_EQ(textures.Count("font_main"), 0) << "a font never read has no texture alias yet";
    EXPECT_EQ(fs.ReadCount("fonts/main.xml"), 0) << "precaching reads no letters";
    EXPECT_TRUE(cache->Precache("fonts.xml"));
    EXPECT_TRUE(cache->Purge("fonts.xml"));
}

TEST_F(FontCache, LogsItsCreationAndDestruction)
{
    log.Clear();
    {
        const auto cache = resources_impl::CreateFontCache(xml_handle, texture_handle_, "", false);
        EXPECT_TRUE(log.Contains("Font cache creating...", 5));
    }
    EXPECT_TRUE(log.Contains("Font cache destroying...", 5));
}

} // namespace
} // namespace quarn::test
