#include "fake_caches.h"
#include "memory_file_system.h"
#include "quarn/registry/kernel.h"
#include "quarn/resources/impl/locale_cache_factory.h"
#include "quarn/resources/impl/xml_cache_factory.h"
#include "quarn/resources/locale_cache.h"
#include "recording_log.h"
#include "scoped_slot.h"

#include <gtest/gtest.h>
#include <map>
#include <memory>
#include <string>

namespace quarn::test {
namespace {

std::string Script(const std::string& body)
{
    return "<ResourceScript>" + body + "</ResourceScript>";
}

// Fonts by alias, each with one letter 'A' of its own width, so a copy shows which
// font it came from.
class FakeFontCache : public IFontCache {
public:
    void Add(const std::string& alias, float width, bool textured)
    {
        CBitmapFont font;
        LetterDesc letter;
        letter.right = width;
        letter.bottom = 10.0f;
        font.SetLetter('A', letter);
        if (textured)
            font.SetTexture(new FakeTexture(16, 16, alias));
        fonts[alias] = font;
    }

    std::uint32_t UseScript(const char*) override { return 0; }
    bool OffScript(const char*) override { return false; }
    bool OffScript(std::uint32_t) override { return false; }
    void OffScripts() override { }
    bool Precache(const char*) override { return true; }
    bool Purge(const char*) override { return true; }
    const CBitmapFont& Get(const char* alias) override
    {
        static const CBitmapFont empty;
        const auto found = fonts.find(alias ? alias : "");
        return found == fonts.end() ? empty : found->second;
    }

    std::map<std::string, CBitmapFont> fonts;
};

float LetterWidth(const CBitmapFont& font)
{
    return font.GetLetter('A').right;
}

class LocaleCache : public ::testing::Test {
protected:
    LocaleCache()
    {
        fonts.Add("ui", 5.0f, true);
        fonts.Add("title", 8.0f, true);
        fonts.Add("plain", 3.0f, false);
        render_states.ids["normal"] = 2;
        render_states.ids["additive"] = 3;
    }

    std::unique_ptr<ILocaleCache> Make(const char* script, const std::string& language = "")
    {
        auto cache = resources_impl::CreateLocaleCache(
            xml_handle, render_state_handle, font_handle, script, false, language);
        return cache;
    }

    RecordingLog log;
    MemoryFileSystem fs;
    ScopedSlot<kernel::layer, ILog> log_slot { kernel::log, &log };
    ScopedSlot<kernel::layer, IFileSystem> fs_slot { kernel::fs, &fs };
    std::unique_ptr<IXmlCache> xml = resources_impl::CreateXmlCache(false);
    bool available = false;
    resources_impl::xml_cache_handle xml_handle { xml.get(), &available };
    FakeRenderStateCache render_states;
    resources_impl::render_state_cache_handle render_state_handle { &render_states, &available };
    FakeFontCache fonts;
    resources_impl::font_cache_handle font_handle { &fonts, &available };
};

TEST_F(LocaleCache, ReadsOnlyTheCurrentLanguage)
{
    fs.AddFile("locale.xml",
        Script(R"(<Locale language="en"><Strings><String alias="hi">Hello</String></Strings></Locale>)"
               R"(<Locale language="de"><Strings><String alias="hi">Hallo</String></Strings></Locale>)"));
    struct Case {
        const char* given;
        const char* language;
        const char* text;
    };
    const Case cases[] = { { "", "en", "Hello" }, { "de", "de", "Hallo" }, { "fr", "fr", "" } };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.given);
        const auto cache = Make("locale.xml", c.given);
        EXPECT_EQ(cache->GetLanguage(), c.language);
        EXPECT_EQ(cache->GetString("hi").str(), c.text);
    }
}

TEST_F(LocaleCache, ReadsIncludesFirst)
{
    fs.AddFile("locales/de/strings.xml",
        Script(R"(<Locale language="de"><Strings><String alias="hi">Hallo</String></Strings></Locale>)"));
    fs.AddFile("locale.xml",
        Script(R"(<Locale language="en"><Strings><String alias="hi">Hello</String>)"
               R"(<String alias="own">Own</String></Strings></Locale>)"
               R"(<Locale language="de"><Strings><String alias="hi">Servus</String>)"
               R"(<String alias="own">Eigen</String></Strings></Locale>)"
               R"(<Include file="Locales\DE\Strings.xml"/>)"));
    const auto cache = Make("locale.xml");
    EXPECT_EQ(cache->GetLanguage(), "de") << "the included file's Locale is met first";
    EXPECT_EQ(cache->GetString("hi").str(), "Hallo") << "and its strings win";
    EXPECT_EQ(cache->GetString("own").str(), "Eigen");
}

TEST_F(LocaleCache, NumbersFontsByIndex)
{
    fs.AddFile("locale.xml",
        Script(R"(<Locale language="en"><Fonts>)"
               R"(<Font alias="ui" index="3"/>)"
               R"(<Font alias="nobody" index="0"/>)"
               R"(<Font alias="title" index="0"/>)"
               R"(<Font alias="ui" index="0"/>)"
               R"(<Font alias="plain" index="1"/>)"
               R"(<Font alias="title" index="1"/>)"
               R"(<Font alias="title" index="-1"/>)"
               R"(<Font alias="title" index="2000000000"/>)"
               R"(<Font alias="title" index="-7"/>)"
               R"(</Fonts></Locale>)"));
    const auto cache = Make("locale.xml");
    struct Case {
        std::uint32_t index;
        float width; // of the letter 'A': which font the slot holds
    };
    // 0: an undefined alias leaves the slot free for "title", which then stays.
    // 1: a font without texture is replaced. 2: a gap. 3: "ui".
    const Case cases[] = { { 0, 8.0f }, { 1, 8.0f }, { 2, 0.0f }, { 3, 5.0f } };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.index);
        EXPECT_FLOAT_EQ(LetterWidth(cache->GetFont(c.index)), c.width);
    }
    EXPECT_TRUE(log.Contains("Error: font title index 2000000000 out of range.", 2));
    EXPECT_TRUE(log.Contains("Error: font title index -7 out of range.", 2));
    EXPECT_FALSE(log.Contains("font id")) << "a gap is answered silently";

    EXPECT_FLOAT_EQ(LetterWidth(cache->GetFont(7)), 8.0f) << "out of range: font 0";
    EXPECT_TRUE(log.Contains("Error: font id 7 not found!", 2));
}

TEST_F(LocaleCache, AnswersAnEmptyFontWithoutFonts)
{
    fs.AddFile("locale.xml", Script(R"(<Locale language="en"/>)"));
    const auto cache = Make("locale.xml");
    EXPECT_TRUE(cache->GetFont(0).HasNoLetters());
    EXPECT_TRUE(log.Contains("Error: font id 0 not found!", 2));
}

TEST_F(LocaleCache, ParsesStyleAttributes)
{
    fs.AddFile("locale.xml",
        Script(R"(<Locale language="en"><Styles>)"
               R"(<Default font="1" height="20" color="FFFF0000" render_state="additive" h_align="center"/>)"
               R"(<Style alias="full" font="2" height="30" color="80112233" z_order="0.25" tracking="1.5")"
               R"( spacing="1.2" h_align="RIGHT" v_align="bottom" shadow="true" shadow_color="40AABBCC")"
               R"( shadow_offset="2 3" render_state="normal"/>)"
               R"(<Style alias="bare"/>)"
               R"(<Style alias="odd" h_align="middle" v_align="" render_state="unknown"/>)"
               R"(</Styles></Locale>)"));
    const auto cache = Make("locale.xml");

    const LabelStyle& full = cache->GetStyle("full");
    EXPECT_EQ(full.font, 2u);
    EXPECT_FLOAT_EQ(full.height, 30.0f);
    EXPECT_EQ(full.color, 0x80332211u) << "AARRGGBB stored as 0xAABBGGRR";
    EXPECT_FLOAT_EQ(full.z_order, 0.25f);
    EXPECT_FLOAT_EQ(full.tracking, 1.5f);
    EXPECT_FLOAT_EQ(full.spacing, 1.2f);
    EXPECT_EQ(full.h_align, RIGHT);
    EXPECT_EQ(full.v_align, BOTTOM);
    EXPECT_TRUE(full.shadow);
    EXPECT_EQ(full.shadow_color, 0x40CCBBAAu);
    EXPECT_FLOAT_EQ(full.shadow_offset.x, 2.0f);
    EXPECT_FLOAT_EQ(full.shadow_offset.y, 3.0f);
    EXPECT_EQ(full.render_state, 2u);

    // Everything but the render state comes from the default style as read.
    const LabelStyle& bare = cache->GetStyle("bare");
    EXPECT_EQ(bare.font, 1u);
    EXPECT_FLOAT_EQ(bare.height, 20.0f);
    EXPECT_EQ(bare.color, 0xFF0000FFu) << "red, inherited unchanged";
    EXPECT_EQ(bare.h_align, CENTER);
    EXPECT_EQ(bare.v_align, TOP);
    EXPECT_EQ(bare.render_state, 1u) << "never inherited";
    EXPECT_EQ(cache->GetDefaultStyle().render_state, 3u);

    const LabelStyle& odd = cache->GetStyle("odd");
    EXPECT_EQ(odd.h_align, LEFT) << "an unknown word";
    EXPECT_EQ(odd.v_align, TOP) << "an empty word keeps the default";
    EXPECT_EQ(odd.render_state, 1u) << "an alias the render-state cache lacks";
}

TEST_F(LocaleCache, FallsBackToTheDefaultsWithLogLines)
{
    fs.AddFile("locale.xml",
        Script(R"(<Locale language="en">)"
               R"(<Styles><Default height="18"/><Style alias="known" height="40"/></Styles>)"
               R"(<Strings><Default>???</Default>)"
               R"(<String alias="known" offset="1 2" size="30 40" height="5">Known</String></Strings>)"
               R"(</Locale>)"));
    const auto cache = Make("locale.xml");
    log.Clear();

    struct Case {
        const char* alias;
        const char* text;
        float height; // the text's layout height
        float style_height;
        const char* logged; // null: nothing
    };
    const Case cases[] = {
        { "known", "Known", 5.0f, 40.0f, nullptr },
        { "", "???", 0.0f, 18.0f, nullptr },
        { "missing", "???", 0.0f, 18.0f, "alias 'missing' not found." },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.alias);
        log.Clear();
        EXPECT_EQ(cache->GetString(c.alias).str(), c.text);
        EXPECT_FLOAT_EQ(cache->GetStringLocalization(c.alias).height, c.height);
        EXPECT_FLOAT_EQ(cache->GetStyle(c.alias).height, c.style_height);
        if (c.logged) {
            ASSERT_EQ(log.entries().size(), 3u);
            EXPECT_EQ(log.entries()[0].text, std::string("String with ") + c.logged);
            EXPECT_EQ(log.entries()[1].text, std::string("String with ") + c.logged);
            EXPECT_EQ(log.entries()[2].text, std::string("Style with ") + c.logged);
            EXPECT_EQ(log.entries()[2].kind, 2);
        } else {
            EXPECT_TRUE(log.entries().empty());
        }
    }
    const StringDesc& known = cache->GetStringLocalization("known");
    EXPECT_FLOAT_EQ(known.offset.x, 1.0f);
    EXPECT_FLOAT_EQ(known.offset.y, 2.0f);
    EXPECT_FLOAT_EQ(known.size.width, 30.0f);
    EXPECT_FLOAT_EQ(known.size.height, 40.0f);
}

TEST_F(LocaleCache, KeepsFirstDefinitionsAndTheLastDefaults)
{
    fs.AddFile("locale.xml",
        Script(R"(<Locale language="en">)"
               R"(<Styles><Default height="18"/><Style alias="s" height="40"/></Styles>)"
               R"(<Strings><Default>first</Default><String alias="t">One</String>)"
               R"(<String alias="t">Two</String></Strings></Locale>)"
               R"(<Locale language="en">)"
               R"(<Styles><Style alias="s" height="50"/><Style alias="u" height="60"/></Styles>)"
               R"(<Strings><String alias="t">Three</String><String alias="v">Four</String></Strings>)"
               R"(</Locale>)"));
    const auto cache = Make("locale.xml");
    EXPECT_EQ(cache->GetString("t").str(), "One");
    EXPECT_EQ(cache->GetString("v").str(), "Four");
    EXPECT_FLOAT_EQ(cache->GetStyle("s").height, 40.0f);
    EXPECT_FLOAT_EQ(cache->GetStyle("u").height, 60.0f);
    // The second element has neither default: the built-in style and an empty text.
    EXPECT_FLOAT_EQ(cache->GetDefaultStyle().height, 12.0f);
    EXPECT_EQ(cache->GetString("").str(), "");
}

TEST_F(LocaleCache, SkipsALocaleWithoutLanguage)
{
    fs.AddFile("Settings/Locale.xml",
        Script(R"(<Locale><Strings><String alias="t">Lost</String></Strings></Locale>)"
               R"(<Locale language="en"><Strings><String alias="t">Kept</String></Strings></Locale>)"));
    const auto cache = Make("Settings/Locale.xml");
    EXPECT_TRUE(log.Contains("Script settings/locale.xml - locale without language encountered.", 2));
    EXPECT_EQ(cache->GetLanguage(), "en");
    EXPECT_EQ(cache->GetString("t").str(), "Kept");
}

TEST_F(LocaleCache, OffScriptsForgetsTheLanguageButNotTheDefaults)
{
    fs.AddFile("en.xml",
        Script(R"(<Locale language="en"><Fonts><Font alias="ui" index="0"/></Fonts>)"
               R"(<Styles><Default height="30"/></Styles>)"
               R"(<Strings><Default>none</Default><String alias="t">English</String></Strings></Locale>)"));
    fs.AddFile("de.xml",
        Script(R"(<Locale language="de"><Strings><String alias="t">Deutsch</String></Strings></Locale>)"));
    const auto cache = Make("en.xml");
    EXPECT_EQ(cache->UseScript("de.xml"), 2u);
    EXPECT_EQ(cache->GetString("t").str(), "English") << "de.xml is of another language";

    cache->OffScripts();
    EXPECT_EQ(cache->GetLanguage(), "");
    EXPECT_EQ(cache->GetString("").str(), "none");
    EXPECT_FLOAT_EQ(cache->GetDefaultStyle().height, 30.0f);
    EXPECT_EQ(cache->UseScript("de.xml"), 1u);
    EXPECT_EQ(cache->GetLanguage(), "de");
    EXPECT_EQ(cache->GetString("t").str(), "Deutsch");
    EXPECT_TRUE(cache->Precache("de.xml"));
    EXPECT_TRUE(cache->Purge("de.xml"));
}

TEST_F(LocaleCache, WorksWithoutFontAndRenderStateCaches)
{
    fs.AddFile("locale.xml",
        Script(R"(<Locale language="en"><Fonts><Font alias="ui" index="1"/></Fonts>)"
               R"(<Styles><Style alias="s" render_state="normal"/></Styles></Locale>)"));
    const auto cache = resources_impl::CreateLocaleCache(xml_handle, {}, {}, "locale.xml", false, "");
    EXPECT_EQ(cache->GetStyle("s").render_state, 1u);
    EXPECT_TRUE(cache->GetFont(1).HasNoLetters());
}

TEST_F(LocaleCache, LogsItsCreationAndDestruction)
{
    {
        const auto cache = Make("");
        EXPECT_EQ(log.entries().size(), 1u);
        EXPECT_TRUE(log.Contains("Locale cache creating...", 5));
    }
    EXPECT_TRUE(log.Contains("Locale cache destroying...", 5));
}

} // namespace
} // namespace quarn::test
