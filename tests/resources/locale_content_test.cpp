#include "fake_caches.h"
#include "memory_file_system.h"
#include "quarn/registry/kernel.h"
#include "quarn/resources/font_cache.h"
#include "quarn/resources/impl/font_cache_factory.h"
#include "quarn/resources/impl/locale_cache_factory.h"
#include "quarn/resources/impl/xml_cache_factory.h"
#include "quarn/resources/locale_cache.h"
#include "quarn/xml/xml_file.h"
#include "recording_log.h"
#include "scoped_slot.h"
#include "temp_dir.h"
#include "test_paths.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <memory>
#include <string>

// The shipped font script and locale, read through the caches from the staged
// content: every font loads with its texture, every style names a font and a
// render state that exist, and every text can be drawn in the fonts.

namespace quarn::test {
namespace {

namespace fs = std::filesystem;

const std::string k_stage = std::string(quarn::test::ContentStage()) + "/";

class LocaleContent : public ::testing::Test {
protected:
    LocaleContent()
    {
        // The staged XML plays the pak.
        for (const auto& entry : fs::recursive_directory_iterator(k_stage)) {
            const std::string name = fs::relative(entry.path(), k_stage).generic_string();
            if (entry.is_regular_file() && entry.path().extension() == ".xml")
                files.AddFile(name, ReadDiskFile(entry.path().string()));
        }
        // Textures and render states by the aliases their own scripts define.
        CXmlFile texture_script;
        texture_script.Load("settings/textures.xml");
        const CXmlNodeList texture_nodes = texture_script.SelectNodes("//ResourceScript/Texture");
        for (std::size_t i = 0; i < texture_nodes.GetLength(); ++i) {
            const std::string alias = texture_nodes[i].GetAttrAsString("alias", "");
            textures.textures[alias] = new FakeTexture(256, 256, alias);
        }
        CXmlFile state_script;
        state_script.Load("settings/render_states.xml");
        const CXmlNodeList state_nodes = state_script.SelectNodes("//ResourceScript/RenderState");
        for (std::size_t i = 0; i < state_nodes.GetLength(); ++i)
            render_states.ids[state_nodes[i].GetAttrAsString("alias", "")]
                = static_cast<std::uint32_t>(i + 2);
        log.Clear();
    }

    RecordingLog log;
    MemoryFileSystem files;
    ScopedSlot<kernel::layer, ILog> log_slot { kernel::log, &log };
    ScopedSlot<kernel::layer, IFileSystem> fs_slot { kernel::fs, &files };
    bool available = true;
    std::unique_ptr<IXmlCache> xml = resources_impl::CreateXmlCache(false);
    resources_impl::xml_cache_handle xml_handle { xml.get(), &available };
    FakeTextureCache textures;
    FakeRenderStateCache render_states;
};

TEST_F(LocaleContent, LoadsTheShippedFontsAndEnglishLocale)
{
    const auto fonts
        = resources_impl::CreateFontCache(xml_handle, { &textures, &available }, "settings/fonts.xml", false);
    const auto locale = resources_impl::CreateLocaleCache(xml_handle, { &render_states, &available },
        { fonts.get(), &available }, "settings/locale.xml", false, "");
    EXPECT_EQ(locale->GetLanguage(), "en");

    // Every font of the script, by its index in the locale: letters, texture, and
    // every printable ASCII letter.
    CXmlFile locale_script;
    ASSERT_TRUE(locale_script.Load("locales/en/settings/locale.xml"));
    const CXmlNodeList font_nodes = locale_script.SelectNodes("//Locale/Fonts/Font");
    ASSERT_GE(font_nodes.GetLength(), 3u);
    for (std::size_t i = 0; i < font_nodes.GetLength(); ++i) {
        const std::uint32_t index = static_cast<std::uint32_t>(font_nodes[i].GetAttrAsInt("index", -1));
        SCOPED_TRACE(index);
        const CBitmapFont& font = locale->GetFont(index);
        EXPECT_TRUE(font.GetTexture());
        for (std::uint32_t code = 32; code < 127; ++code)
            EXPECT_TRUE(font.IsPrintable(code)) << code;
        EXPECT_GT(font.GetLetter(0x263A).aspect, 0.0f) << "an unknown letter is drawn";
    }

    // Every style: a font that exists, whose letters are as high as the style draws
    // them, and the render state it names.
    const CXmlNodeList style_nodes = locale_script.SelectNodes("//Locale/Styles/Style");
    ASSERT_GT(style_nodes.GetLength(), 0u);
    for (std::size_t i = 0; i < style_nodes.GetLength(); ++i) {
        const std::string alias = style_nodes[i].GetAttrAsString("alias", "");
        SCOPED_TRACE(alias);
        const LabelStyle& style = locale->GetStyle(alias);
        const LetterDesc& letter = locale->GetFont(style.font).GetLetter('A');
        EXPECT_FLOAT_EQ(letter.bottom - letter.top, style.height) << "drawn pixel for pixel";
        EXPECT_NE(style.render_state, 1u) << "a render state of the script";
    }

    // Every text can be drawn in the interface font.
    const CXmlNodeList string_nodes = locale_script.SelectNodes("//Locale/Strings/String");
    ASSERT_GT(string_nodes.GetLength(), 0u);
    for (std::size_t i = 0; i < string_nodes.GetLength(); ++i) {
        const std::string alias = string_nodes[i].GetAttrAsString("alias", "");
        SCOPED_TRACE(alias);
        const core::ustring& text = locale->GetString(alias);
        EXPECT_FALSE(text.empty());
        for (std::size_t k = 0; k < text.size(); ++k) {
            if (text[k] != '|') {
                EXPECT_TRUE(locale->GetFont(0).IsPrintable(text[k])) << text[k];
            }
        }
    }
    EXPECT_EQ(locale->GetString("missing").str(), "???") << "the default text";
    log.Clear();
    locale->GetString("score");
    EXPECT_TRUE(log.entries().empty());
}

TEST_F(LocaleContent, ReadsWithoutErrorsOrWarnings)
{
    const auto fonts
        = resources_impl::CreateFontCache(xml_handle, { &textures, &available }, "settings/fonts.xml", false);
    const auto locale = resources_impl::CreateLocaleCache(xml_handle, { &render_states, &available },
        { fonts.get(), &available }, "settings/locale.xml", false, "");
    for (const auto& entry : log.entries())
        EXPECT_GE(entry.kind, 4) << entry.text;
    EXPECT_EQ(files.ReadCount("fonts/ui.xml"), 1);
}

} // namespace
} // namespace quarn::test
