#include "magic_rig.h"
#include "quarn/resources/impl/cursor_cache_factory.h"
#include "quarn/xml/xml_file.h"
#include "quarn/xml/xml_node_list.h"
#include "temp_dir.h"
#include "test_paths.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <string>

// The shipped particle scripts, particle files and images as the content build
// stages them, loaded by the binding; and the shipped cursor kinds.
namespace quarn::test {
namespace {

namespace fs = std::filesystem;

const std::string k_stage = std::string(quarn::test::ContentStage()) + "/";

class ParticleContent : public MagicRig {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(fs::exists(k_stage + "settings/particles.xml")) << "the content build stages the scripts";
        for (const auto& entry : fs::recursive_directory_iterator(k_stage)) {
            const std::string name = fs::relative(entry.path(), k_stage).generic_string();
            if (entry.is_regular_file()
                && (name.rfind("settings/", 0) == 0 || name.rfind("particles/", 0) == 0
                    || name.rfind("textures/particles/", 0) == 0))
                files.AddFile(name, ReadDiskFile(entry.path().string()));
        }
        MagicRig::SetUp();
    }

    // The particle scripts of the stage.
    static std::vector<std::string> Scripts()
    {
        std::vector<std::string> scripts;
        for (const auto& entry : fs::directory_iterator(k_stage + "settings")) {
            const std::string name = entry.path().filename().string();
            if (name.rfind("particles", 0) == 0 && entry.path().extension() == ".xml")
                scripts.push_back("settings/" + name);
        }
        return scripts;
    }
};

TEST_F(ParticleContent, EveryParticleScriptLoadsWithoutAProblem)
{
    const std::vector<std::string> scripts = Scripts();
    EXPECT_GE(scripts.size(), 10u);
    for (const std::string& script : scripts) {
        SCOPED_TRACE(script);
        log.Clear();
        system().OffScripts();
        const std::uint32_t count = system().UseScriptStart(script.c_str());
        EXPECT_GT(count, 0u);
        system().UseScriptContinue(count);
        EXPECT_GT(system().GetPrototypeCount(), 0u);
        EXPECT_GT(system().GetAtlasCount(), 0);
        EXPECT_EQ(log.GetCount(2) + log.GetCount(3), 0u)
            << (log.entries().empty() ? "" : log.entries()[0].text);
        EXPECT_FALSE(library().GetAtlas(0)->images.empty());
    }
    // The effects the game names.
    system().OffScripts();
    system().UseScript("settings/particles.xml");
    for (const char* name : { "sparkle", "sparkle_burst", "twinkle_field", "chip_burst", "chip_burst_red",
             "chip_burst_purple", "explosion", "small_explosion", "fireworks", "firework_burst",
             "firework_rocket", "glow_trail", "cursor_trail" }) {
        SCOPED_TRACE(name);
        ASSERT_TRUE(system().HasEmitter(name));
        const std::unique_ptr<IMagicEmitter> emitter = system().CreateEmitter(name);
        emitter->MoveTo({ 512.0f, 384.0f }, magic_position_normal);
        emitter->Revive(false);
        graphics.quads.clear();
        for (int frame = 0; frame < 20; ++frame)
            emitter->Update(1.0 / 60.0);
        emitter->Render();
        EXPECT_FALSE(graphics.quads.empty()) << "it shows particles a third of a second in";
    }
}

TEST_F(ParticleContent, TheDefaultCursorShowsASpriteOfTheSpriteScript)
{
    const std::unique_ptr<IXmlCache> xml = resources_impl::CreateXmlCache(false);
    bool available = true;
    const auto cursors
        = resources_impl::CreateCursorCache({ xml.get(), &available }, "settings/cursors.xml", false);
    const CursorDesc& desc = cursors->Get("default");
    ASSERT_FALSE(desc.sprite.empty());
    const CXmlFile graphics_script(files.ReadFile("settings/graphics.xml"), "settings/graphics.xml");
    const CXmlNodeList kinds
        = graphics_script.SelectNodes(("//ResourceScript/Sprite[@alias='" + desc.sprite + "']").c_str());
    EXPECT_EQ(kinds.GetLength(), 1u);
    EXPECT_NE(desc.system, cursor_system_none) << "the platform arrow without the engine's own cursor";
}

} // namespace
} // namespace quarn::test
