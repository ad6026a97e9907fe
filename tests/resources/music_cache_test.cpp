#include "audio_rig.h"
#include "quarn/resources/impl/music_cache_factory.h"
#include "quarn/resources/impl/xml_cache_factory.h"
#include "quarn/resources/music_cache.h"
#include "test_sounds.h"

#include <gtest/gtest.h>
#include <memory>
#include <string>

namespace {

using quarn::IMusicCache;
using quarn::music_handle;

std::string Script(const std::string& body)
{
    return "<ResourceScript>" + body + "</ResourceScript>";
}

class MusicCache : public ::testing::Test {
protected:
    MusicCache()
    {
        // Two seconds, so that a looping track is still playing when looked at.
        const std::string wav
            = quarn::test::MakeWav(quarn::test::SineSound(220.0f, 0.5f, 44100, 22050), 1, 22050);
        rig.fs.AddFile("music/theme.wav", wav);
        rig.fs.AddFile("music/other.wav", wav);
        rig.fs.AddFile("musics.xml",
            Script(R"(<Music alias="theme" file="music/theme.wav" volume="70"/>)"
                   R"(<Music alias="quiet" file="music/other.wav"/>)"
                   R"(<Music file="music/other.wav" volume="50"/>)"));
        rig.log.Clear(); // the audio system's own lines
    }

    std::unique_ptr<IMusicCache> Make(const char* script = "musics.xml", bool precache = false)
    {
        return quarn::resources_impl::CreateMusicCache(xml_handle, script, precache);
    }
    int Reads(const char* file) const { return rig.fs.ReadCount(file); }

    quarn::test::AudioRig rig;
    std::unique_ptr<quarn::IXmlCache> xml = quarn::resources_impl::CreateXmlCache(false);
    bool xml_available = false;
    quarn::resources_impl::xml_cache_handle xml_handle { xml.get(), &xml_available };
};

TEST_F(MusicCache, GivesEachTrackItsDefaultVolume)
{
    struct Case {
        const char* alias;
        int volume;
    };
    const Case cases[] = {
        { "theme", 70 }, { "quiet", 0 }, // an element without a volume is silent by default
        { "music/theme.wav", 100 }, // a file no script names keeps the volume it opened with
    };
    const auto cache = Make();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.alias);
        const music_handle music = cache->Get(c.alias);
        ASSERT_TRUE(music);
        EXPECT_EQ(music->GetDefaultVolume(), c.volume);
    }
    EXPECT_FALSE(cache->Get(""));
    EXPECT_FALSE(cache->Get(nullptr));
    EXPECT_TRUE(rig.log.entries().size() == 1) << "only the creation line";
}

TEST_F(MusicCache, OpensATrackOnce)
{
    const auto cache = Make();
    const music_handle theme = cache->Get("theme");
    EXPECT_EQ(cache->Get("theme"), theme);
    EXPECT_EQ(Reads("music/theme.wav"), 1);

    const music_handle by_file = cache->Get("music/other.wav");
    EXPECT_EQ(cache->Get("music/other.wav"), by_file);
    EXPECT_EQ(Reads("music/other.wav"), 1);
}

TEST_F(MusicCache, DoesNotReadIncludes)
{
    rig.fs.AddFile(
        "outer.xml", Script(R"(<Include file="musics.xml"/><Music alias="own" file="music/other.wav"/>)"));
    const auto cache = Make("outer.xml");
    EXPECT_EQ(Reads("musics.xml"), 0);
    EXPECT_EQ(cache->Get("own")->GetDefaultVolume(), 0);
    cache->Get("theme");
    EXPECT_TRUE(rig.log.Contains("Fail load music theme: file is not exist.", 2));
}

TEST_F(MusicCache, AScriptReplacesATrackOpenedByFileName)
{
    rig.fs.AddFile(
        "late.xml", Script(R"(<Music alias="music/theme.wav" file="music/theme.wav" volume="40"/>)"));
    const auto cache = Make("");
    const music_handle by_file = cache->Get("music/theme.wav");
    EXPECT_EQ(cache->UseScript("late.xml"), 1u);
    const music_handle scripted = cache->Get("music/theme.wav");
    EXPECT_NE(scripted, by_file);
    EXPECT_EQ(scripted->GetDefaultVolume(), 40);
    EXPECT_EQ(Reads("music/theme.wav"), 2);
}

TEST_F(MusicCache, DroppingAScriptLeavesTheTrackToItsLastHolder)
{
    const auto cache = Make();
    music_handle theme = cache->Get("theme");
    const quarn::channel_handle track = theme->PlayEx(100, true, true);
    ASSERT_TRUE(track->IsActive());

    EXPECT_TRUE(cache->OffScript("musics.xml"));
    EXPECT_FALSE(cache->OffScript("musics.xml"));
    EXPECT_TRUE(track->IsActive()) << "the holder keeps it playing";
    theme.reset();
    EXPECT_FALSE(track->IsActive()) << "the cache let go of it: the last release closed it";

    // OffScripts drops everything; the alias is now taken as a file name.
    const auto again = Make();
    again->OffScripts();
    again->Get("quiet");
    EXPECT_TRUE(rig.log.Contains("Fail load music quiet: file is not exist.", 2));
}

TEST_F(MusicCache, NeitherPrecachesNorPurges)
{
    {
        const auto cache = Make("musics.xml", true);
        cache->Get("theme");
        EXPECT_TRUE(cache->Precache("musics.xml"));
        EXPECT_EQ(cache->PurgeUnused(), 0u);
        EXPECT_EQ(cache->Get("theme")->GetDefaultVolume(), 70);
        EXPECT_EQ(Reads("music/theme.wav"), 1);
    }
    const char* const lines[] = {
        "Music cache creating...",
        "CMusicCache::Precache() not implemented yet.", // the precache flag
        "CMusicCache::Precache() not implemented yet.",
        "CMusicCache::PurgeUnused() not implemented yet.",
        "Music cache destroying...",
    };
    const auto& entries = rig.log.entries();
    ASSERT_EQ(entries.size(), std::size(lines));
    for (std::size_t i = 0; i < entries.size(); ++i) {
        EXPECT_EQ(entries[i].text, lines[i]);
        EXPECT_EQ(entries[i].kind, 5);
    }
}

TEST_F(MusicCache, AnswersNothingWithoutAnAudioSystem)
{
    const auto cache = Make();
    quarn::kernel::audio.empty();
    EXPECT_FALSE(cache->Get("theme"));
    EXPECT_FALSE(cache->Get("music/other.wav"));
    EXPECT_EQ(Reads("music/theme.wav"), 0);
}

} // namespace
