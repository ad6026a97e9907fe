#include "audio_rig.h"
#include "quarn/registry/kernel.h"
#include "quarn/resources/impl/sound_cache_factory.h"
#include "quarn/resources/impl/xml_cache_factory.h"
#include "quarn/resources/sound_cache.h"
#include "test_sounds.h"

#include <climits>
#include <gtest/gtest.h>
#include <memory>
#include <string>

namespace {

using quarn::ISoundCache;
using quarn::MusicFadeData;
using quarn::sound_handle;

std::string Script(const std::string& body)
{
    return "<ResourceScript>" + body + "</ResourceScript>";
}

bool SameFade(const MusicFadeData& x, const MusicFadeData& y)
{
    return x.volume == y.volume && x.hold == y.hold && x.fade == y.fade;
}

class SoundCache : public ::testing::Test {
protected:
    SoundCache()
    {
        const std::string wav
            = quarn::test::MakeWav(quarn::test::SineSound(440.0f, 0.5f, 2205, 22050), 1, 22050);
        for (const char* name : { "sfx/a.wav", "sfx/b.wav", "sfx/c.wav", "sfx/d.wav" })
            rig.fs.AddFile(name, wav);
        rig.log.Clear(); // the audio system's own lines
    }

    std::unique_ptr<ISoundCache> Make(const char* script = "", bool precache = false)
    {
        return quarn::resources_impl::CreateSoundCache(xml_handle, script, precache);
    }
    int Reads(const char* file) const { return rig.fs.ReadCount(file); }

    static quarn::kernel_impl::IAudioManager::Ini AudioIni()
    {
        quarn::kernel_impl::IAudioManager::Ini ini;
        ini.sample_max_channels = 6; // told apart from the element's default of 4
        return ini;
    }

    quarn::test::AudioRig rig { AudioIni() };
    std::unique_ptr<quarn::IXmlCache> xml = quarn::resources_impl::CreateXmlCache(false);
    // Low, as while the provider builds its caches.
    bool xml_available = false;
    quarn::resources_impl::xml_cache_handle xml_handle { xml.get(), &xml_available };
};

TEST_F(SoundCache, ReadsTheSampleElement)
{
    struct Case {
        const char* attributes;
        int max_channels;
        int volume;
        int pan;
        float pitch;
        MusicFadeData fade;
    };
    const MusicFadeData none {};
    const Case cases[] = {
        { "", 4, 100, 0, 1.0f, none },
        { R"(max_channels="2" volume="60" pan="-40" freq="150")", 2, 60, -40, 1.5f, none },
        { R"(max_channels="0")", 6, 100, 0, 1.0f, none }, // the audio system's own limit
        { R"(music_fade="30 2.5 0.5")", 4, 100, 0, 1.0f, { 30, 2500, 500 } },
        { R"(music_fade="30,2")", 4, 100, 0, 1.0f, { 30, 2000, 0 } },
        { R"(music_fade=" 30 ,, 2.5 ,0.5 ")", 4, 100, 0, 1.0f, { 30, 2500, 500 } },
        { R"(music_fade="30")", 4, 100, 0, 1.0f, none },
        { R"(music_fade="")", 4, 100, 0, 1.0f, none },
        // Content cannot overflow the conversion to milliseconds.
        { R"(music_fade="30 1e12 -1e12")", 4, 100, 0, 1.0f, { 30, INT_MAX, INT_MIN } },
        { R"(music_fade="30 nan 0.25")", 4, 100, 0, 1.0f, { 30, 0, 250 } },
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.attributes);
        const std::string script = "case" + std::to_string(++n) + ".xml";
        rig.fs.AddFile(
            script, Script(std::string(R"(<Sample alias="s" file="sfx/a.wav" )") + c.attributes + "/>"));
        const auto cache = Make(script.c_str());
        MusicFadeData fade { 1, 2, 3 };
        const sound_handle sound = cache->Get("s", &fade);
        ASSERT_TRUE(sound);
        EXPECT_EQ(sound->GetMaxChannels(), c.max_channels);
        EXPECT_EQ(sound->GetDefaultVolume(), c.volume);
        EXPECT_EQ(sound->GetDefaultPan(), c.pan);
        EXPECT_FLOAT_EQ(sound->GetDefaultPitch(), c.pitch);
        EXPECT_TRUE(SameFade(fade, c.fade)) << fade.volume << " " << fade.hold << " " << fade.fade;
    }
}

TEST_F(SoundCache, GetFillsTheFadeOnlyForDefinedAliases)
{
    rig.fs.AddFile("fx.xml", Script(R"(<Sample alias="boom" file="sfx/a.wav" music_fade="30 3 0.5"/>)"));
    const auto cache = Make("fx.xml");
    const MusicFadeData preset { 1, 2, 3 };
    const MusicFadeData boom { 30, 3000, 500 };

    MusicFadeData fade = preset;
    const sound_handle first = cache->Get("boom", &fade);
    EXPECT_TRUE(SameFade(fade, boom));
    fade = preset;
    EXPECT_EQ(cache->Get("boom", &fade), first) << "loaded once";
    EXPECT_TRUE(SameFade(fade, boom)) << "filled again for a loaded sample";
    EXPECT_EQ(cache->Get("boom", nullptr), first);
    EXPECT_EQ(Reads("sfx/a.wav"), 1);

    // A file name no script defines: loaded with the audio system's defaults and kept.
    fade = preset;
    const sound_handle by_file = cache->Get("sfx/b.wav", &fade);
    ASSERT_TRUE(by_file);
    EXPECT_TRUE(SameFade(fade, preset));
    EXPECT_EQ(by_file->GetDefaultVolume(), 100);
    EXPECT_EQ(by_file->GetMaxChannels(), 6);
    EXPECT_EQ(cache->Get("sfx/b.wav", &fade), by_file);
    EXPECT_EQ(Reads("sfx/b.wav"), 1);

    EXPECT_FALSE(cache->Get("", &fade));
    EXPECT_FALSE(cache->Get(nullptr, &fade));
    EXPECT_FALSE(rig.log.Contains("", 2)) << "no errors";
}

TEST_F(SoundCache, LaterDefinitionsWinAndBelongToTheirScript)
{
    rig.fs.AddFile(
        "one.xml", Script(R"(<Include file="inc.xml"/><Sample alias="a" file="sfx/a.wav" volume="10"/>)"));
    rig.fs.AddFile("inc.xml",
        Script(R"(<Sample alias="a" file="sfx/b.wav" volume="20"/>)"
               R"(<Sample alias="only_inc" file="sfx/b.wav" volume="25"/>)"));
    rig.fs.AddFile("two.xml", Script(R"(<Sample alias="a" file="sfx/c.wav" volume="30"/>)"));
    const auto cache = Make();

    EXPECT_EQ(cache->UseScript("one.xml"), 1u);
    const sound_handle first = cache->Get("a", nullptr);
    EXPECT_EQ(first->GetDefaultVolume(), 10) << "a script's own elements override its includes";
    EXPECT_EQ(cache->Get("only_inc", nullptr)->GetDefaultVolume(), 25);

    EXPECT_EQ(cache->UseScript("two.xml"), 2u);
    const sound_handle second = cache->Get("a", nullptr);
    EXPECT_NE(second, first) << "the redefinition let go of the loaded sample";
    EXPECT_EQ(second->GetDefaultVolume(), 30);

    EXPECT_TRUE(cache->OffScript("one.xml"));
    EXPECT_EQ(cache->Get("a", nullptr), second) << "the later script still defines it";
    EXPECT_FALSE(rig.log.Contains("only_inc"));
    cache->Get("only_inc", nullptr);
    EXPECT_TRUE(rig.log.Contains("Fail load sound only_inc: io problem.", 2))
        << "dropped with its including script, so now taken as a file name";

    EXPECT_TRUE(cache->OffScript("two.xml"));
    EXPECT_FALSE(cache->OffScript("two.xml"));
    const int reads = Reads("sfx/c.wav");
    cache->Get("a", nullptr);
    EXPECT_EQ(Reads("sfx/c.wav"), reads);
    EXPECT_TRUE(rig.log.Contains("Fail load sound a: io problem.", 2));
}

TEST_F(SoundCache, PrecachesAGroupOnce)
{
    rig.fs.AddFile("fx.xml",
        Script(R"(<Sample alias="a" file="sfx/a.wav" group="0"/>)"
               R"(<Sample alias="b" file="sfx/b.wav" group="2"/>)"
               R"(<Sample alias="c" file="sfx/c.wav" group="2"/>)"
               R"(<Sample alias="d" file="sfx/d.wav"/>)"));
    const auto cache = Make("fx.xml");

    struct Step {
        std::uint32_t group;
        bool loaded;
        int reads_a, reads_b, reads_c, reads_d;
    };
    const Step steps[] = {
        { 2u, true, 0, 1, 1, 0 },
        { 2u, false, 0, 1, 1, 0 },
        { 4u, false, 0, 1, 1, 0 },
        { 0u, true, 1, 1, 1, 0 },
        { ISoundCache::all_groups, true, 1, 1, 1, 1 }, // the only way to a sample without group
        { ISoundCache::all_groups, false, 1, 1, 1, 1 },
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.group);
        EXPECT_EQ(cache->Precache(s.group), s.loaded);
        EXPECT_EQ(Reads("sfx/a.wav"), s.reads_a);
        EXPECT_EQ(Reads("sfx/b.wav"), s.reads_b);
        EXPECT_EQ(Reads("sfx/c.wav"), s.reads_c);
        EXPECT_EQ(Reads("sfx/d.wav"), s.reads_d);
    }
    cache->Get("b", nullptr);
    EXPECT_EQ(Reads("sfx/b.wav"), 1) << "a precached sample is not loaded again";
}

TEST_F(SoundCache, PrecacheByScriptOnlyLogs)
{
    rig.fs.AddFile("fx.xml", Script(R"(<Sample alias="a" file="sfx/a.wav"/>)"));
    {
        const auto cache = Make("fx.xml", true);
        EXPECT_TRUE(cache->Precache("fx.xml"));
        EXPECT_TRUE(cache->Precache("never_used.xml"));
        EXPECT_EQ(Reads("sfx/a.wav"), 0);
    }
    const auto& entries = rig.log.entries();
    ASSERT_EQ(entries.size(), 5u);
    EXPECT_EQ(entries.front().text, "Sample cache creating...");
    EXPECT_EQ(entries[1].text, "CSoundCache::Precache() not implemented yet.") << "the precache flag";
    EXPECT_EQ(entries.back().text, "Sample cache destroying...");
    for (const auto& entry : entries)
        EXPECT_EQ(entry.kind, 5) << entry.text;
}

TEST_F(SoundCache, PurgeKeepsPlayingSamples)
{
    rig.fs.AddFile("fx.xml",
        Script(R"(<Sample alias="a" file="sfx/a.wav" group="0"/>)"
               R"(<Sample alias="b" file="sfx/b.wav" group="2"/>)"
               R"(<Sample alias="c" file="sfx/c.wav" group="2"/>)"));
    const auto cache = Make("fx.xml");
    EXPECT_EQ(cache->PurgeUnused(ISoundCache::all_groups), 0u) << "nothing loaded";
    cache->Precache(ISoundCache::all_groups);
    cache->Get("sfx/d.wav", nullptr);
    quarn::channel_handle playing = cache->Get("b", nullptr)->PlayEx(100, true, 0, 1.0f, false);
    ASSERT_TRUE(playing->IsActive());

    EXPECT_EQ(cache->PurgeUnused(0u), 1u) << "a";
    EXPECT_EQ(cache->PurgeUnused(ISoundCache::all_groups), 2u) << "c and the file looked up by name";
    EXPECT_EQ(cache->PurgeUnused(ISoundCache::all_groups), 0u);

    // Purged samples load again when asked for.
    const sound_handle a = cache->Get("a", nullptr);
    cache->Get("sfx/d.wav", nullptr);
    EXPECT_EQ(Reads("sfx/a.wav"), 2);
    EXPECT_EQ(Reads("sfx/d.wav"), 2);
    EXPECT_EQ(Reads("sfx/b.wav"), 1);

    playing.reset(); // stops it
    EXPECT_EQ(cache->PurgeUnused(2u), 1u) << "b, now silent";
    EXPECT_EQ(cache->PurgeUnused(0u), 1u) << "a is purged even while the test holds it";
    EXPECT_EQ(a->GetDefaultVolume(), 100) << "and lives on with its holder";
}

TEST_F(SoundCache, AnswersNothingWithoutAnAudioSystem)
{
    rig.fs.AddFile("fx.xml", Script(R"(<Sample alias="a" file="sfx/a.wav" music_fade="30 1"/>)"));
    const auto cache = Make("fx.xml");
    quarn::kernel::audio.empty();

    MusicFadeData fade;
    EXPECT_FALSE(cache->Get("a", &fade));
    EXPECT_FALSE(cache->Get("sfx/b.wav", &fade));
    EXPECT_FALSE(cache->Precache(ISoundCache::all_groups));
    EXPECT_EQ(cache->PurgeUnused(ISoundCache::all_groups), 0u);
    EXPECT_EQ(Reads("sfx/a.wav"), 0);
}

} // namespace
