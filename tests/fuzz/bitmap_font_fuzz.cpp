// A bitmap-font file read by the font cache: a font script names every font the
// file defines, each font is asked for (which reads the file and fetches its
// texture), and its letters are looked up. Malformed XML is a level-0 assert
// (crush_exception), which is what the program does.
#include "alias_list.h"
#include "fake_caches.h"
#include "fake_texture.h"
#include "memory_only_file_system.h"
#include "quarn/core/buffer.h"
#include "quarn/core/crush_exception.h"
#include "quarn/registry/kernel.h"
#include "quarn/resources/impl/font_cache_factory.h"
#include "quarn/resources/impl/xml_cache_factory.h"
#include "quarn/xml/xml_file.h"
#include "recording_log.h"
#include "scoped_slot.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

using namespace quarn;

namespace {

// Fonts asked for from one file at most.
constexpr std::size_t k_max_fonts = 32;

struct Rig {
    Rig()
    {
        for (const char* alias : { "font_ui", "font_title", "font_small", "font_fuzz" })
            textures.textures[alias] = new test::FakeTexture(256, 256, alias);
    }

    test::RecordingLog log;
    test::MemoryOnlyFileSystem fs;
    test::ScopedSlot<kernel::layer, ILog> log_slot { kernel::log, &log };
    test::ScopedSlot<kernel::layer, IFileSystem> fs_slot { kernel::fs, &fs };
    test::FakeTextureCache textures;
    bool available = true;
};

Rig& TheRig()
{
    static Rig* rig = new Rig;
    return *rig;
}

// A font script naming every alias with the file.
std::string FontScript(const std::vector<std::string>& aliases, IFileSystem& fs)
{
    CXmlFile script;
    CXmlNode root = script.Create("ResourceScript");
    for (const std::string& alias : aliases) {
        CXmlNode font = root.AddNode("Font");
        font.SetAttr("alias", alias);
        font.SetAttr("file", "fonts/fuzz.xml");
    }
    buffer_handle bytes(new core::buffer);
    script.GetData(fs.WriteData(bytes));
    return std::string(reinterpret_cast<const char*>(bytes->data()), bytes->size());
}

void LookUp(const CBitmapFont& font)
{
    for (std::uint32_t code = 0; code < 300; ++code) {
        font.GetLetter(code);
        font.IsPrintable(code);
    }
    for (const std::uint32_t code : { 0x10FFFFu, 0xFFFFFFFFu }) {
        font.GetLetter(code);
        font.IsPrintable(code);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    Rig& rig = TheRig();
    rig.fs.AddFile("fonts/fuzz.xml", std::string(reinterpret_cast<const char*>(data), size));
    std::vector<std::string> aliases
        = test::AliasList("fonts/fuzz.xml", "//ResourceScript/Font", k_max_fonts);
    // A file that does not parse is still asked for under some alias.
    if (aliases.empty())
        aliases.emplace_back("fuzz");
    rig.fs.AddFile("fonts.xml", FontScript(aliases, rig.fs));

    const std::unique_ptr<IXmlCache> xml = resources_impl::CreateXmlCache(false);
    try {
        const std::unique_ptr<IFontCache> fonts = resources_impl::CreateFontCache(
            { xml.get(), &rig.available }, { &rig.textures, &rig.available }, "fonts.xml", true);
        for (const std::string& alias : aliases)
            LookUp(fonts->Get(alias.c_str()));
    } catch (const core::crush_exception&) {
    }
    rig.log.Clear();
    rig.textures.requests.clear();
    return 0;
}
