#include "fake_os_io.h"
#include "gl_rig.h"
#include "quarn/kernel/impl/file_system_manager.h"
#include "quarn/registry/os.h"
#include "quarn/resources/impl/texture_cache_factory.h"
#include "quarn/resources/impl/xml_cache_factory.h"
#include "quarn/xml/xml_file.h"
#include "quarn/xml/xml_node.h"
#include "quarn/xml/xml_node_list.h"
#include "temp_dir.h"
#include "test_paths.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

// The shipped texture precache file, read through the built pak, against the
// texture script it was written from: both caches give every texture the same
// picture size and the same transparency map.

namespace quarn::test {
namespace {

namespace fs = std::filesystem;

// The pak file system over the built pak, from an empty current folder, so that
// every read comes from the pak.
class PakFiles {
public:
    PakFiles()
        : _previous(fs::current_path())
        , _io(_dir.path())
    {
        fs::current_path(_dir.path());
        kernel_impl::IFileSystemManager::Ini ini;
        ini.folder_mode = 2;
        _manager = kernel_impl::CreatePakFileSystem({ &log, &_log_on }, quarn::test::ResourcesPak(), ini);
    }
    ~PakFiles()
    {
        if (_manager.available())
            _manager->Destroy();
        fs::current_path(_previous);
    }
    PakFiles(const PakFiles&) = delete;
    PakFiles& operator=(const PakFiles&) = delete;

    IFileSystem* files() { return _manager->GetFileSystem().get(); }

    RecordingLog log;

private:
    TempDir _dir;
    fs::path _previous;
    FakeOsIo _io;
    ScopedSlot<os::layer, IOsIo> _io_slot { os::io, &_io };
    bool _log_on = true;
    core::static_interface<kernel_impl::IFileSystemManager> _manager;
};

class TextureContent : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_NE(pak.files(), nullptr);
        ASSERT_TRUE(rig.ready());
    }

    // The Texture elements of the shipped script: alias and whether it asks for a gray copy.
    std::vector<std::pair<std::string, bool>> ScriptTextures()
    {
        std::vector<std::pair<std::string, bool>> textures;
        const auto document = xml->Get("settings/textures.xml");
        if (!document)
            return textures;
        const CXmlNodeList nodes = document->SelectNodes("//ResourceScript/Texture");
        for (std::size_t i = 0; i < nodes.GetLength(); ++i)
            textures.emplace_back(
                nodes[i].GetAttrAsString("alias", ""), nodes[i].GetAttrAsBool("gray_copy", false));
        return textures;
    }

    PakFiles pak;
    GlRig rig { pak.files() };
    std::unique_ptr<IXmlCache> xml = resources_impl::CreateXmlCache(false);
    bool xml_available = true;
    resources_impl::xml_cache_handle xml_handle { xml.get(), &xml_available };
};

TEST_F(TextureContent, ThePrecacheFileAgreesWithItsScript)
{
    const auto bin = resources_impl::CreateBinTextureCache("settings/tex_precache.bin", false, false, false);
    const auto script = resources_impl::CreateTextureCache(xml_handle, "settings/textures.xml", false);
    const auto textures = ScriptTextures();
    ASSERT_GE(textures.size(), 5u);
    for (const auto& [alias, gray_copy] : textures) {
        SCOPED_TRACE(alias);
        const texture_handle packed = bin->Get(alias.c_str(), 0);
        const texture_handle loaded = script->Get(alias.c_str(), 0);
        ASSERT_TRUE(packed);
        ASSERT_TRUE(loaded);
        EXPECT_EQ(packed->GetName(), alias);
        EXPECT_FALSE(packed->IsLoaded());
        packed->Precache();
        EXPECT_TRUE(packed->IsLoaded()) << "its picture reads from the pak";
        EXPECT_EQ(packed->GetImgWidth(), loaded->GetImgWidth());
        EXPECT_EQ(packed->GetImgHeight(), loaded->GetImgHeight());
        EXPECT_EQ(packed->GetWidth(), loaded->GetWidth());
        EXPECT_EQ(packed->GetHeight(), loaded->GetHeight());
        int differ = 0;
        for (int y = 0; y < loaded->GetImgHeight(); ++y) {
            for (int x = 0; x < loaded->GetImgWidth(); ++x)
                differ += packed->IsTransparent(x, y) != loaded->IsTransparent(x, y) ? 1 : 0;
        }
        EXPECT_EQ(differ, 0) << "pixels whose transparency differs";

        // A gray copy of the precache file looks as the graphics system would gray it.
        const texture_handle gray = bin->GetGrayed(packed);
        EXPECT_EQ(static_cast<bool>(gray), gray_copy);
        if (!gray)
            continue;
        EXPECT_EQ(gray->GetName(), "(GRAY)" + alias);
        const texture_handle grayed = script->GetGrayed(loaded);
        ASSERT_TRUE(grayed);
        rig.Frame(*bin, { gray, grayed });
        for (int at : { 3, 8, 12 }) {
            const Rgba a = GlRig::Pixel(at, at);
            const Rgba b = GlRig::Pixel(16 + at, at);
            EXPECT_NEAR(a.r, b.r, 1) << at;
            EXPECT_EQ(a.r, a.g);
            EXPECT_EQ(a.g, a.b);
        }
    }
    EXPECT_EQ(rig.log.GetCount(1) + rig.log.GetCount(2), 0u);
    EXPECT_EQ(pak.log.GetCount(1) + pak.log.GetCount(2), 0u);
}

TEST_F(TextureContent, DiscardedTexturesReloadFromThePak)
{
    const auto bin = resources_impl::CreateBinTextureCache("settings/tex_precache.bin", false, false, false);
    const texture_handle chips = bin->Get("chips", 0);
    const texture_handle font = bin->Get("font_ui", 0);
    ASSERT_TRUE(chips);
    ASSERT_TRUE(font);
    rig.Frame(*bin, { chips, font });
    ASSERT_TRUE(chips->IsLoaded() && font->IsLoaded());
    EXPECT_GT(bin->DiscardAll(true), 0u);
    EXPECT_FALSE(chips->IsLoaded());
    EXPECT_TRUE(font->IsLoaded()) << "resident";
    rig.Frame(*bin, { chips });
    EXPECT_TRUE(chips->IsLoaded());
    EXPECT_EQ(rig.log.GetCount(1) + rig.log.GetCount(2), 0u);
}

} // namespace
} // namespace quarn::test
