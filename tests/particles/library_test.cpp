#include "alloc_counter.h"
#include "particle_files.h"
#include "pfx/library.h"

#include <gtest/gtest.h>
#include <set>
#include <string>
#include <vector>

namespace {

using quarn::test::Layer;
using quarn::test::OneEmitter;
using quarn::test::ParticleDataFile;

constexpr double k_step_ms = 1000.0 / 60.0;

const char* const example_files[] = { "sparkles.ptc", "explosion.ptc", "trail.ptc" };

// Loads every emitter of a file the way the engine walks it; answers the handles.
std::vector<pfx::EmitterHandle> LoadAll(
    pfx::Library& library, const std::string& text, std::vector<std::string>* errors)
{
    std::vector<pfx::EmitterHandle> loaded;
    const pfx::FileHandle file = library.OpenFile(text.data(), text.size(), errors);
    if (!file)
        return loaded;
    struct Walker {
        pfx::Library& library;
        pfx::FileHandle file;
        std::vector<pfx::EmitterHandle>& loaded;
        void Folder()
        {
            pfx::FindRecord find;
            for (const char* name = library.FindFirst(file, &find, pfx::find_all); name;
                 name = library.FindNext(file, &find)) {
                if (find.folder) {
                    library.SetCurrentFolder(file, name);
                    Folder();
                    library.SetCurrentFolder(file, "..");
                } else {
                    loaded.push_back(library.LoadEmitter(file, name));
                }
            }
        }
    };
    Walker { library, file, loaded }.Folder();
    return loaded;
}

TEST(Library, EveryExampleEmitterLoadsRunsAndDraws)
{
    for (const char* name : example_files) {
        SCOPED_TRACE(name);
        pfx::Library library;
        std::vector<std::string> errors;
        const std::vector<pfx::EmitterHandle> emitters = LoadAll(library, ParticleDataFile(name), &errors);
        EXPECT_TRUE(errors.empty()) << errors.front();
        ASSERT_FALSE(emitters.empty());
        ASSERT_TRUE(library.CreateAtlases(512, 512));
        for (pfx::EmitterHandle emitter : emitters) {
            SCOPED_TRACE(library.GetName(emitter));
            library.SetPosition(emitter, { 300.0f, 200.0f });
            library.RestartWarm(emitter);
            int drawn = 0;
            for (int frame = 0; frame < 20 && library.Update(emitter, k_step_ms); ++frame) {
                for (int layer = library.LayerCount(emitter) - 1; layer >= 0; --layer) {
                    pfx::RenderList list;
                    if (library.LayerInInterval(emitter, layer))
                        drawn += library.FillRenderList(emitter, layer, &list);
                }
            }
            EXPECT_GT(drawn, 0);
        }
    }
}

TEST(Library, ADuplicateHasTheSettingsButRunsOnItsOwn)
{
    pfx::Library library;
    const pfx::EmitterHandle source
        = quarn::test::LoadEmitter(library, OneEmitter("duration 500\n" + Layer("rate 100")), "e");
    library.SetLoop(source, true);
    library.SetPositionMode(source, true);
    library.SetDirectionMode(source, true);
    library.SetInterpolation(source, false);
    library.SetPosition(source, { 120.0f, 40.0f });
    library.SetDirection(source, 30.0f);
    library.SetScale(source, 2.0f);
    library.Update(source, 200.0);
    ASSERT_GT(library.ParticleCount(source), 0);

    const pfx::EmitterHandle copy = library.DuplicateEmitter(source);
    ASSERT_NE(copy, pfx::no_handle);
    EXPECT_NE(copy, source);
    EXPECT_STREQ(library.GetName(copy), "e");
    EXPECT_TRUE(library.IsLoop(copy));
    EXPECT_TRUE(library.GetPositionMode(copy));
    EXPECT_TRUE(library.GetDirectionMode(copy));
    EXPECT_FALSE(library.IsInterpolation(copy));
    EXPECT_FLOAT_EQ(library.GetPosition(copy).x, 120.0f);
    EXPECT_FLOAT_EQ(library.GetPosition(copy).y, 40.0f);
    EXPECT_FLOAT_EQ(library.GetDirection(copy), 30.0f);
    EXPECT_FLOAT_EQ(library.GetScale(copy), 2.0f);
    EXPECT_EQ(library.ParticleCount(copy), 0);
    EXPECT_TRUE(library.InInterval(copy));

    const int before = library.ParticleCount(source);
    library.Update(copy, 500.0);
    EXPECT_EQ(library.ParticleCount(source), before);
    library.Stop(source);
    EXPECT_GT(library.ParticleCount(copy), 0);
}

TEST(Library, AnUnloadedEmitterIsNamedByNothing)
{
    pfx::Library library;
    const std::string text = OneEmitter(Layer("rate 10"));
    const pfx::EmitterHandle first = quarn::test::LoadEmitter(library, text, "e");
    const pfx::EmitterHandle copy = library.DuplicateEmitter(first);
    EXPECT_TRUE(library.UnloadEmitter(first));
    EXPECT_FALSE(library.UnloadEmitter(first));
    // The copy does not share the source's life.
    EXPECT_STREQ(library.GetName(copy), "e");
    EXPECT_TRUE(library.Update(copy, 100.0));

    // The slot taken again answers only to its new handle.
    const pfx::EmitterHandle next = quarn::test::LoadEmitter(library, text, "e");
    EXPECT_NE(next, first);
    pfx::RenderList list;
    EXPECT_EQ(library.GetName(first), nullptr);
    EXPECT_FALSE(library.Update(first, 100.0));
    EXPECT_FALSE(library.SetLoop(first, true));
    EXPECT_FALSE(library.InInterval(first));
    EXPECT_EQ(library.LayerCount(first), 0);
    EXPECT_EQ(library.FillRenderList(first, 0, &list), 0);
    EXPECT_EQ(library.DuplicateEmitter(first), pfx::no_handle);
    EXPECT_EQ(library.GetUpdateTime(first), 0.0f);
    for (pfx::EmitterHandle none : { pfx::no_handle, 0xFFFFFFFFu, 0x00050001u }) {
        SCOPED_TRACE(none);
        EXPECT_EQ(library.GetName(none), nullptr);
        EXPECT_FALSE(library.Restart(none));
    }
}

TEST(Library, AtlasesHoldTheImagesOfTheEmittersLoadedOnceEach)
{
    pfx::Library library;
    std::vector<std::string> errors;
    const std::vector<pfx::EmitterHandle> blasts
        = LoadAll(library, ParticleDataFile("explosion.ptc"), &errors);
    LoadAll(library, ParticleDataFile("trail.ptc"), &errors);
    ASSERT_TRUE(library.CreateAtlases(256, 256));
    std::set<std::string> files;
    int images = 0;
    for (int a = 0; a < library.AtlasCount(); ++a) {
        for (const pfx::AtlasImage& image : library.GetAtlas(a)->images) {
            files.insert(image.file);
            ++images;
        }
    }
    const std::set<std::string> expected
        = { "particles/glow.png", "particles/spark.png", "particles/puff.png" };
    EXPECT_EQ(files, expected);
    EXPECT_EQ(images, 3);
    EXPECT_EQ(library.GetAtlas(library.AtlasCount()), nullptr);
    EXPECT_EQ(library.GetAtlas(-1), nullptr);

    // Once only the trails are loaded, the smoke's image takes no room.
    for (pfx::EmitterHandle emitter : blasts)
        EXPECT_TRUE(library.UnloadEmitter(emitter));
    ASSERT_TRUE(library.CreateAtlases(256, 256));
    ASSERT_EQ(library.AtlasCount(), 1);
    EXPECT_EQ(library.GetAtlas(0)->images.size(), 2u);
}

TEST(Library, RefusesAtlasesOfAbsurdSizes)
{
    pfx::Library library;
    for (int size : { 0, -5, 15, 8193, 1 << 30 }) {
        SCOPED_TRACE(size);
        EXPECT_FALSE(library.CreateAtlases(size, 256));
        EXPECT_FALSE(library.CreateAtlases(256, size));
    }
    EXPECT_TRUE(library.CreateAtlases(16, 8192));
}

TEST(Library, UpdatingAndFillingAllocateNothing)
{
    pfx::Library library;
    std::vector<std::string> errors;
    std::vector<pfx::EmitterHandle> emitters;
    for (const char* name : example_files) {
        for (pfx::EmitterHandle emitter : LoadAll(library, ParticleDataFile(name), &errors))
            emitters.push_back(emitter);
    }
    library.CreateAtlases(512, 512);
    for (pfx::EmitterHandle emitter : emitters)
        library.SetLoop(emitter, true);
    pfx::RenderList list;
    int drawn = 0;
    const std::uint64_t before = AllocationCount();
    for (int frame = 0; frame < 120; ++frame) {
        for (pfx::EmitterHandle emitter : emitters) {
            library.SetPosition(emitter, { 10.0f * frame, 5.0f * frame });
            library.Update(emitter, k_step_ms);
            for (int layer = 0; layer < library.LayerCount(emitter); ++layer)
                drawn += library.FillRenderList(emitter, layer, &list);
        }
        if (frame == 60) {
            for (pfx::EmitterHandle emitter : emitters)
                library.RestartWarm(emitter);
        }
    }
    const std::uint64_t allocations = AllocationCount() - before;
    EXPECT_EQ(allocations, 0u);
    EXPECT_GT(drawn, 1000);
}

} // namespace
