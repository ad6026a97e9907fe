#include "magic_rig.h"
#include "quarn/particles/magic.h"

#include <gtest/gtest.h>
#include <string>

// The particle library binding: scripts loaded at once and in chunks, names,
// waiting emitters, dropped scripts and the atlases.
namespace quarn::test {
namespace {

using MagicSystem = MagicRig;

const std::string k_looping = "duration 1000\nloop yes";
const std::string k_emitting = "rate 60\nmax 32\nlife 500";

TEST_F(MagicSystem, LoadsAScriptInChunksAndFinishesAfterItsLastFile)
{
    std::vector<std::string> listed;
    for (int i = 0; i < 10; ++i) {
        const std::string file = "p/" + std::to_string(i) + ".ptc";
        files.AddFile(file, EmitterFile("e" + std::to_string(i), k_looping, k_emitting));
        listed.push_back(file);
    }
    AddScript("s.xml", listed);

    EXPECT_EQ(system().UseScriptStart("s.xml"), 10u);
    system().UseScriptContinue(3);
    EXPECT_EQ(system().GetPrototypeCount(), 3u);
    EXPECT_TRUE(system().IsLoading());
    EXPECT_FALSE(system().HasEmitter("e0")) << "names are known once the script finishes";
    system().UseScriptContinue(3);
    EXPECT_EQ(system().GetPrototypeCount(), 3u) << "nothing more below the same end";
    EXPECT_FALSE(log.Contains("create atlases"));

    system().UseScriptContinue(20);
    EXPECT_EQ(system().GetPrototypeCount(), 10u);
    EXPECT_FALSE(system().IsLoading());
    EXPECT_TRUE(system().HasEmitter("e0"));
    EXPECT_TRUE(system().HasEmitter(std::string("e9")));
    EXPECT_EQ(system().GetSignature(), 'm');
    EXPECT_EQ(system().GetAtlasCount(), 1);
    EXPECT_TRUE(log.Contains("Particles (magic): total atlases 1, size 4096K", 4));
}

TEST_F(MagicSystem, ScriptsThatLoadNothing)
{
    files.AddFile("empty.xml", "<ResourceScript><Particles><Magic/></Particles></ResourceScript>");
    const struct {
        const char* name;
        const char* file;
        const char* error; // null: none
    } cases[] = {
        { "a missing script", "missing.xml", "Particles (magic): can't open resource script missing.xml" },
        { "no Data elements", "empty.xml", nullptr },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        log.Clear();
        EXPECT_EQ(system().UseScriptStart(c.file), 0u);
        system().UseScriptContinue(5);
        if (c.error) {
            EXPECT_TRUE(log.Contains(c.error, 2));
        }
        EXPECT_FALSE(log.Contains("create atlases")) << "the finishing steps never run";
        EXPECT_EQ(system().GetSignature(), 0);
    }
}

TEST_F(MagicSystem, TheFirstOfTwoEmittersOfOneNameWins)
{
    files.AddFile("a.ptc", EmitterFile("twin", "step 10", k_emitting));
    files.AddFile("b.ptc", EmitterFile("twin", "step 20", k_emitting));
    AddScript("s.xml", { "a.ptc", "b.ptc" });
    system().UseScript("s.xml");

    const std::unique_ptr<IMagicEmitter> emitter = system().CreateEmitter("twin");
    ASSERT_TRUE(emitter);
    EXPECT_FLOAT_EQ(library().GetUpdateTime(Impl(emitter).GetHandle()), 10.0f);
}

TEST_F(MagicSystem, AnEmitterWaitingForItsNameComesAliveWhenAScriptDefinesIt)
{
    files.AddFile("later.ptc", EmitterFile("later", k_looping, k_emitting));
    AddScript("s.xml", { "later.ptc" });

    const std::unique_ptr<IMagicEmitter> emitter = system().CreateEmitter("later");
    ASSERT_TRUE(emitter);
    emitter->Revive(false);
    emitter->Update(0.1);
    emitter->Render();
    EXPECT_FALSE(emitter->IsAlive());
    EXPECT_EQ(Impl(emitter).GetState(), 1);
    EXPECT_TRUE(graphics.quads.empty());

    // Made while the script loads, it waits for the load to finish too.
    EXPECT_EQ(system().UseScriptStart("s.xml"), 1u);
    const std::unique_ptr<IMagicEmitter> during = system().CreateEmitter("later");
    system().UseScriptContinue(1);

    for (const auto* e : { &emitter, &during }) {
        (*e)->Revive(false);
        EXPECT_TRUE((*e)->IsAlive());
    }
    emitter->Update(0.1);
    emitter->Render();
    EXPECT_FALSE(graphics.quads.empty());
}

TEST_F(MagicSystem, DroppedScriptsLeaveEmittersThatComeBackAsTheyWere)
{
    files.AddFile("e.ptc", EmitterFile("e", "duration 1000", k_emitting));
    AddScript("s.xml", { "e.ptc" });
    system().UseScript("s.xml");
    const std::unique_ptr<IMagicEmitter> emitter = system().CreateEmitter("e");
    emitter->MoveTo({ 120.0f, 40.0f }, magic_position_normal);
    emitter->Loop(true);
    emitter->Revive(false);

    system().OffScripts();
    EXPECT_EQ(Impl(emitter).GetHandle(), pfx::no_handle);
    EXPECT_FALSE(emitter->IsAlive());
    EXPECT_EQ(system().GetPrototypeCount(), 0u);
    EXPECT_EQ(system().GetAtlasCount(), 0);

    system().UseScript("s.xml");
    const pfx::EmitterHandle handle = Impl(emitter).GetHandle();
    ASSERT_NE(handle, pfx::no_handle);
    EXPECT_TRUE(emitter->IsAlive());
    EXPECT_TRUE(emitter->IsLooped());
    EXPECT_TRUE(library().IsLoop(handle));
    EXPECT_FLOAT_EQ(library().GetPosition(handle).x, 120.0f);
    EXPECT_FLOAT_EQ(library().GetPosition(handle).y, 40.0f);
}

TEST_F(MagicSystem, BadParticleFilesAreLoggedAndLeaveEmptyEmitters)
{
    files.AddFile("not_particles.ptc", "this is no particle file");
    files.AddFile(
        "cut.ptc", "particles 1\nemitter whole\nlayer\nimage p.png 16 16\nrate 10\nend\nend\nemitter cut\n");
    files.AddFile("absurd.ptc", EmitterFile("absurd", "", "max 100000000\nrate 10"));
    files.AddFile("huge_image.ptc", "particles 1\nemitter huge\nlayer\nimage p.png 99999 99999\nend\nend\n");
    const struct {
        const char* name;
        const char* file;
        const char* error;
        const char* emitter; // an emitter the file leaves empty; null: none
    } cases[] = {
        { "a missing file", "missing.ptc", "Particles (magic): can't open file missing.ptc", nullptr },
        { "no particle file", "not_particles.ptc", "Particles (magic): file not_particles.ptc not loaded.",
            nullptr },
        { "a file cut short", "cut.ptc", "cut.ptc", "cut" },
        { "an absurd count", "absurd.ptc", "absurd.ptc", "absurd" },
        { "an absurd image size", "huge_image.ptc", "huge_image.ptc", "huge" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        log.Clear();
        system().OffScripts();
        AddScript("s.xml", { c.file });
        system().UseScript("s.xml");
        EXPECT_TRUE(log.Contains(c.error, 2));
        if (std::string(c.file) == "cut.ptc") {
            EXPECT_TRUE(system().HasEmitter("whole")) << "the blocks before the cut load";
        }
        if (!c.emitter)
            continue;
        const std::unique_ptr<IMagicEmitter> emitter = system().CreateEmitter(c.emitter);
        ASSERT_TRUE(emitter);
        emitter->Revive(false);
        emitter->Render();
        EXPECT_TRUE(graphics.quads.empty()) << "an empty emitter draws nothing";
        emitter->Update(0.016);
        EXPECT_FALSE(emitter->IsAlive()) << "and finishes at its first update";
    }
}

TEST_F(MagicSystem, FramesAreScaledIntoTheirPlaceInTheAtlas)
{
    // A 64x64 picture in a 32x32 frame takes every second pixel of every second row.
    files.AddFile("tex/big.png", GradientPng(64, 64));
    files.AddFile("e.ptc", "particles 1\nemitter e\nlayer\nimage big.png 32 32\nend\nend\n");
    AddScript("s.xml", { "e.ptc" });
    system().UseScript("s.xml");

    ASSERT_EQ(library().AtlasCount(), 1);
    const pfx::AtlasImage& place = library().GetAtlas(0)->images.at(0);
    ASSERT_EQ(place.width, 32);
    const AtlasTexture& atlas = *graphics.textures.back();
    for (const int c : { 0, 1, 15, 31 }) {
        for (const int r : { 0, 7, 31 }) {
            SCOPED_TRACE(std::to_string(c) + "," + std::to_string(r));
            const std::uint32_t expected = 0xFF000000u | (static_cast<std::uint32_t>(2 * c) << 16)
                | (static_cast<std::uint32_t>(2 * r) << 8);
            EXPECT_EQ(atlas.At(place.x + c, place.y + r), expected);
        }
    }
    // A frame of the picture's own size is copied as it is.
    files.AddFile("same.ptc", "particles 1\nemitter same\nlayer\nimage p.png 16 16\nend\nend\n");
    AddScript("t.xml", { "same.ptc" });
    system().UseScript("t.xml");
    const pfx::Atlas& atlas_now = *library().GetAtlas(0);
    for (const pfx::AtlasImage& image : atlas_now.images) {
        if (image.file == "p.png") {
            EXPECT_EQ(graphics.textures.back()->At(image.x + 5, image.y + 9), 0xFF050900u);
        }
    }
}

TEST_F(MagicSystem, ImagesThatCannotBeReadOrPlacedAreLoggedAndLeftOut)
{
    files.AddFile("tex/junk.png", "not a picture");
    const struct {
        const char* name;
        const char* image;
        bool locks_fail;
        const char* error;
    } cases[] = {
        { "a missing image", "none.png", false, "Particles (magic): can't read image tex/none.png" },
        { "an image that does not decode", "junk.png", false,
            "Particles (magic): can't decode image tex/junk.png" },
        { "a place the texture refuses", "p.png", true, "Particles (magic): image tex/p.png does not fit" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        log.Clear();
        system().OffScripts();
        graphics.locks_fail = c.locks_fail;
        files.AddFile("e.ptc",
            std::string("particles 1\nemitter e\nlayer\nimage ") + c.image
                + " 16 16\nrate 60\nmax 8\nend\nend\n");
        AddScript("s.xml", { "e.ptc" });
        system().UseScript("s.xml");
        EXPECT_TRUE(log.Contains(c.error, 2));
        // The emitter still runs but draws nothing; the layer with its picture does.
        const std::unique_ptr<IMagicEmitter> emitter = system().CreateEmitter("e");
        emitter->Revive(false);
        emitter->Update(0.1);
        EXPECT_TRUE(emitter->IsAlive());
        graphics.quads.clear();
        emitter->Render();
        EXPECT_TRUE(graphics.quads.empty());
        graphics.locks_fail = false;
    }
    system().OffScripts();
    files.AddFile("e.ptc",
        "particles 1\nemitter e\nlayer\nimage none.png 16 16\nrate 60\nmax 8\nend\n"
        "layer\nimage p.png 16 16\nrate 60\nmax 8\nend\nend\n");
    AddScript("s.xml", { "e.ptc" });
    system().UseScript("s.xml");
    const std::unique_ptr<IMagicEmitter> both = system().CreateEmitter("e");
    both->Revive(false);
    both->Update(0.1);
    graphics.quads.clear();
    both->Render();
    EXPECT_FALSE(graphics.quads.empty()) << "the layer whose picture was read";
}

TEST_F(MagicSystem, AtlasStatisticsAreLoggedOnlyAtTheDebugLevel)
{
    files.AddFile("e.ptc", EmitterFile("e", k_looping, k_emitting));
    AddScript("s.xml", { "e.ptc" });
    for (const int level : { 4, 5 }) {
        SCOPED_TRACE(level);
        log.Clear();
        log.SetLevel(level);
        system().UseScript("s.xml");
        EXPECT_EQ(log.Contains("total atlases"), level > 4);
        EXPECT_EQ(graphics.textures.back()->precaches, level > 4 ? 1 : 0);
    }
}

TEST_F(MagicSystem, AnAtlasSizeOutOfRangeIsLoggedAndTheLastOneKept)
{
    files.AddFile("e.ptc", EmitterFile("e", k_looping, k_emitting));
    AddScript("s.xml", { "e.ptc" }, "atlas_size=\"64 64\"");
    system().UseScript("s.xml");
    EXPECT_EQ(system().GetAtlasSize().width, 64);
    AddScript("t.xml", { "e.ptc" }, "atlas_size=\"0 100000\"");
    system().UseScript("t.xml");
    EXPECT_TRUE(log.Contains("atlas size 0x100000 of t.xml is out of range, 64x64 is kept", 2));
    EXPECT_EQ(system().GetAtlasCount(), 1);
}

} // namespace
} // namespace quarn::test
