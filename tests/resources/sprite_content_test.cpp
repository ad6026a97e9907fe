#include "fake_caches.h"
#include "fake_texture.h"
#include "memory_file_system.h"
#include "quarn/registry/kernel.h"
#include "quarn/resources/impl/sprite_cache_factory.h"
#include "quarn/resources/impl/xml_cache_factory.h"
#include "quarn/resources/sprite_cache.h"
#include "quarn/xml/xml_file.h"
#include "quarn/xml/xml_node.h"
#include "quarn/xml/xml_node_list.h"
#include "recording_log.h"
#include "scoped_slot.h"
#include "temp_dir.h"
#include "test_paths.h"

#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

// The shipped sprite script against the staged content: every kind names a texture of the
// texture script (or its gray copy) and a render state of the render-state script, and
// lies inside its picture.

namespace quarn::test {
namespace {

const std::string k_stage = std::string(quarn::test::ContentStage()) + "/";

// Width and height from a PNG's header; 0 x 0 when it is no PNG.
core::size2<int> PngSize(const std::string& bytes)
{
    if (bytes.size() < 24 || bytes.compare(1, 3, "PNG") != 0)
        return {};
    auto word = [&](std::size_t at) {
        int value = 0;
        for (std::size_t i = 0; i < 4; ++i)
            value = (value << 8) | static_cast<unsigned char>(bytes[at + i]);
        return value;
    };
    return { word(16), word(20) };
}

class SpriteContent : public ::testing::Test {
protected:
    SpriteContent()
    {
        for (const char* script :
            { "settings/graphics.xml", "settings/textures.xml", "settings/render_states.xml" })
            fs.AddFile(script, ReadDiskFile(k_stage + script));

        // The textures the precache file holds: every Texture of the script, and the gray
        // copies it asks for.
        const xml_file_handle texture_script = xml->Get("settings/textures.xml");
        const CXmlNodeList texture_nodes = texture_script->SelectNodes("//ResourceScript/Texture");
        for (std::size_t i = 0; i < texture_nodes.GetLength(); ++i) {
            const std::string alias = texture_nodes[i].GetAttrAsString("alias", "");
            const core::size2<int> size
                = PngSize(ReadDiskFile(k_stage + texture_nodes[i].GetAttrAsString("file", "")));
            EXPECT_GT(size.width, 0) << alias;
            textures.textures[alias] = texture_handle(new FakeTexture(alias, size.width, size.height));
            if (texture_nodes[i].GetAttrAsBool("gray_copy", false))
                textures.textures["(GRAY)" + alias]
                    = texture_handle(new FakeTexture("(GRAY)" + alias, size.width, size.height));
        }

        const xml_file_handle state_script = xml->Get("settings/render_states.xml");
        const CXmlNodeList state_nodes = state_script->SelectNodes("//ResourceScript/RenderState");
        for (std::size_t i = 0; i < state_nodes.GetLength(); ++i)
            states.ids[state_nodes[i].GetAttrAsString("alias", "")] = static_cast<std::uint32_t>(2 + i);
        log.Clear();
    }

    RecordingLog log;
    MemoryFileSystem fs;
    ScopedSlot<kernel::layer, ILog> log_slot { kernel::log, &log };
    ScopedSlot<kernel::layer, IFileSystem> fs_slot { kernel::fs, &fs };
    std::unique_ptr<IXmlCache> xml = resources_impl::CreateXmlCache(false);
    bool available = true;
    resources_impl::xml_cache_handle xml_handle { xml.get(), &available };
    FakeTextureCache textures;
    FakeRenderStateCache states;
};

TEST_F(SpriteContent, EveryKindLoadsInsideItsTexture)
{
    const auto cache = resources_impl::CreateSpriteCache(xml_handle, { &states, &available },
        { &textures, &available }, "settings/graphics.xml", false, 60.0f);
    const xml_file_handle script = xml->Get("settings/graphics.xml");
    ASSERT_TRUE(script);
    const CXmlNodeList sprites = script->SelectNodes("//ResourceScript/Sprite");
    ASSERT_GT(sprites.GetLength(), 0u);
    for (std::size_t i = 0; i < sprites.GetLength(); ++i) {
        const std::string alias = sprites[i].GetAttrAsString("alias", "");
        SCOPED_TRACE(alias);
        ASSERT_TRUE(cache->Has(alias));
        const SpriteDesc& kind = cache->Get(alias.c_str());
        EXPECT_TRUE(kind.texture) << "its texture is in the texture script";
        EXPECT_NE(kind.render_state, 1u) << "its render state is in the render-state script";
        EXPECT_GT(kind.rect.right, kind.rect.left);
        EXPECT_GT(kind.rect.bottom, kind.rect.top);
    }
    EXPECT_FALSE(log.Contains("", 2)) << "every rectangle lies inside its picture";

    const SpriteDesc& sparkle = cache->Get("sparkle");
    EXPECT_EQ(sparkle.ani_mode, ani_loop | ani_autostart);
    ASSERT_EQ(sparkle.frames.size(), 8u);
    for (const SpriteDesc::Frame& frame : sparkle.frames)
        EXPECT_FLOAT_EQ(frame.duration, 1.0f / 16.0f);
}

} // namespace
} // namespace quarn::test
