#include "audio_rig.h"
#include "quarn/core/app_time.h"
#include "quarn/core/frame_due.h"
#include "quarn/registry/rm.h"
#include "quarn/resources/impl/music_cache_factory.h"
#include "quarn/resources/impl/sound_cache_factory.h"
#include "quarn/resources/impl/xml_cache_factory.h"
#include "quarn/resources/music_cache.h"
#include "quarn/resources/sound_cache.h"
#include "quarn/systems/impl/media_provider.h"
#include "scoped_slot.h"
#include "spy_audio.h"
#include "test_sounds.h"

#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

namespace {

using quarn::MusicFadeData;

std::string Script(const std::string& body)
{
    return "<ResourceScript>" + body + "</ResourceScript>";
}

// The media system over the real caches and audio system, on an application
// clock the test moves. Samples: "click" lowers the music to 30 for 3 s with 0.5 s fades,
// "snap" to 30 for 1 s at once, "plain" (a file of its own) not at all.
// Tracks: "theme" at 80, "other" at 20.
class MediaSystem : public ::testing::Test {
protected:
    MediaSystem()
    {
        _provider = quarn::engine_impl::CreateMediaSystem();
        media = _provider->GetMediaSystem().get();
        internal = _provider->GetMediaInternalSystem().get();
    }
    ~MediaSystem() override
    {
        if (_provider.available())
            _provider->Destroy();
        quarn::app_time::set(0);
    }

    // Moves the clock to ms and runs a frame.
    void At(std::uint32_t ms)
    {
        quarn::app_time::set(ms);
        internal->Update();
    }
    quarn::test::SpyMusic& Track(const char* file) { return *spy.musics.at(file); }
    void DestroyMedia()
    {
        _provider->Destroy();
        media = nullptr;
        internal = nullptr;
    }
    quarn::test::SpySound& Sample(const char* file) { return *spy.sounds.at(file); }
    // The volume the track's channel plays at.
    int Heard(const char* file) { return Track(file).channel->GetVolume(); }

    quarn::test::AudioRig rig;
    quarn::test::SpyAudio spy { rig.audio() };
    quarn::IMedia* media = nullptr;
    quarn::IMediaInternal* internal = nullptr;

private:
    bool AddFiles()
    {
        using quarn::test::MakeWav;
        using quarn::test::SineSound;
        rig.fs.AddFile("sfx/click.wav", MakeWav(SineSound(880.0f, 0.5f, 2205, 22050), 1, 22050));
        rig.fs.AddFile("sfx/plain.wav", MakeWav(SineSound(660.0f, 0.5f, 2205, 22050), 1, 22050));
        // Two seconds each, looping.
        rig.fs.AddFile("music/theme.wav", MakeWav(SineSound(220.0f, 0.5f, 44100, 22050), 1, 22050));
        rig.fs.AddFile("music/other.wav", MakeWav(SineSound(330.0f, 0.5f, 44100, 22050), 1, 22050));
        rig.fs.AddFile("samples.xml",
            Script(R"(<Sample alias="click" file="sfx/click.wav" music_fade="30 3 0.5"/>)"
                   R"(<Sample alias="snap" file="sfx/click.wav" music_fade="30 1 0"/>)"
                   R"(<Sample alias="plain" file="sfx/plain.wav"/>)"));
        rig.fs.AddFile("musics.xml",
            Script(R"(<Music alias="theme" file="music/theme.wav" volume="80"/>)"
                   R"(<Music alias="other" file="music/other.wav" volume="20"/>)"));
        return true;
    }

    bool _files = AddFiles();
    bool _available = true;
    quarn::test::ScopedSlot<quarn::kernel::layer, quarn::IAudio> _audio_slot { quarn::kernel::audio, &spy };
    std::unique_ptr<quarn::IXmlCache> _xml = quarn::resources_impl::CreateXmlCache(false);
    quarn::resources_impl::xml_cache_handle _xml_handle { _xml.get(), &_available };
    std::unique_ptr<quarn::ISoundCache> _sounds
        = quarn::resources_impl::CreateSoundCache(_xml_handle, "samples.xml", false);
    std::unique_ptr<quarn::IMusicCache> _musics
        = quarn::resources_impl::CreateMusicCache(_xml_handle, "musics.xml", false);
    quarn::test::ScopedSlot<quarn::engine::rm::layer, quarn::ISoundCache> _sound_slot {
        quarn::engine::rm::sound_cache, _sounds.get()
    };
    quarn::test::ScopedSlot<quarn::engine::rm::layer, quarn::IMusicCache> _music_slot {
        quarn::engine::rm::music_cache, _musics.get()
    };
    quarn::core::static_interface<quarn::engine_impl::IMediaProvider> _provider;
};

// One look at a track after a frame.
struct Step {
    std::uint32_t at; // ms on the clock
    int volume;
    bool fading;
};

TEST_F(MediaSystem, PlayMusicFadesInOnTheClock)
{
    media->PlayMusic("theme", 1000, 100);
    EXPECT_EQ(Track("music/theme.wav").starts, 1);
    const Step steps[] = {
        { 0, 0, true },
        { 250, 25, true },
        { 500, 50, true },
        { 999, 100, true },
        { 1000, 100, false },
        { 5000, 100, false },
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.at);
        At(s.at);
        EXPECT_EQ(media->GetMusicVolume("theme"), s.volume);
        EXPECT_EQ(Heard("music/theme.wav"), s.volume);
        EXPECT_EQ(media->IsMusicFading("theme"), s.fading);
        EXPECT_TRUE(media->IsMusicPlaying("theme"));
    }
    EXPECT_EQ(Track("music/theme.wav").starts, 1);
    EXPECT_TRUE(Track("music/theme.wav").channel->IsActive());
}

TEST_F(MediaSystem, PlayMusicOnAPlayingTrackMovesItsVolume)
{
    media->PlayMusic("theme", 0, quarn::media_default_volume);
    EXPECT_EQ(media->GetMusicVolume("theme"), 80) << "the script's volume";
    EXPECT_EQ(Heard("music/theme.wav"), 80);

    media->PlayMusic("theme", 0, 50);
    EXPECT_EQ(Heard("music/theme.wav"), 50);
    media->PlayMusic("theme", 400, 90);
    At(200);
    EXPECT_EQ(Heard("music/theme.wav"), 70);
    At(400);
    EXPECT_EQ(Heard("music/theme.wav"), 90);
    EXPECT_EQ(Track("music/theme.wav").starts, 1) << "never restarted";
}

TEST_F(MediaSystem, ZeroAndNegativeTimesActAtOnce)
{
    struct Case {
        const char* name;
        std::function<void(quarn::IMedia&)> act;
        bool has;
        bool playing;
        int volume;
    };
    const Case cases[] = {
        { "play in 0 ms", [](quarn::IMedia& m) { m.PlayMusic("theme", 0, 50); }, true, true, 50 },
        { "play in -500 ms", [](quarn::IMedia& m) { m.PlayMusic("theme", -500, 50); }, true, true, 50 },
        { "stop in 0 ms", [](quarn::IMedia& m) { m.StopMusic("theme", 0); }, true, false, 0 },
        { "stop in -1 ms", [](quarn::IMedia& m) { m.StopMusic("theme", -1); }, true, false, 0 },
        { "free in 0 ms", [](quarn::IMedia& m) { m.FreeMusic("theme", 0); }, false, false, 0 },
        { "free in -1 ms", [](quarn::IMedia& m) { m.FreeMusic("theme", -1); }, false, false, 0 },
        { "fade in 0 ms", [](quarn::IMedia& m) { m.FadeMusic("theme", 0, 40, 0); }, true, true, 40 },
        { "fade in -100 ms", [](quarn::IMedia& m) { m.FadeMusic("theme", -100, 40, 0); }, true, true, 40 },
        { "lower in 0 ms", [](quarn::IMedia& m) { m.FadeMusic("theme", 0, 40, 1000); }, true, true, 40 },
        { "lower in -100 ms", [](quarn::IMedia& m) { m.FadeMusic("theme", -100, 40, 1000); }, true, true,
            40 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        media->FreeMusic("theme", 0);
        media->PlayMusic("theme", 0, 80);
        const quarn::channel_handle channel = Track("music/theme.wav").channel;
        c.act(*media);
        // Frames without time passing.
        internal->Update();
        internal->Update();
        EXPECT_EQ(media->HasMusic("theme"), c.has);
        EXPECT_EQ(media->IsMusicPlaying("theme"), c.playing);
        EXPECT_FALSE(media->IsMusicFading("theme"));
        EXPECT_EQ(media->GetMusicVolume("theme"), c.volume);
        EXPECT_EQ(channel->IsActive(), c.playing);
        if (c.playing) {
            EXPECT_EQ(channel->GetVolume(), c.volume);
        }
    }
    // The lowerings above end after their hold; the last one still runs.
    At(999);
    EXPECT_EQ(media->GetMusicVolume("theme"), 40);
    At(1000);
    EXPECT_EQ(media->GetMusicVolume("theme"), 80);
}

TEST_F(MediaSystem, StopMusicFadesOutAndKeepsTheTrack)
{
    media->PlayMusic("theme", 0, 80);
    const quarn::channel_handle channel = Track("music/theme.wav").channel;
    media->StopMusic("theme", 500);
    const Step steps[] = { { 0, 80, true }, { 250, 40, true }, { 499, 0, true } };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.at);
        At(s.at);
        EXPECT_EQ(media->GetMusicVolume("theme"), s.volume);
        EXPECT_EQ(media->IsMusicFading("theme"), s.fading);
        EXPECT_TRUE(channel->IsActive());
    }
    At(500);
    EXPECT_FALSE(media->IsMusicPlaying("theme"));
    EXPECT_FALSE(media->IsMusicFading("theme"));
    EXPECT_TRUE(media->HasMusic("theme"));
    EXPECT_FALSE(channel->IsActive());

    media->StopMusic("theme", 500); // not playing: nothing
    media->PlayMusic("theme", 0, quarn::media_default_volume);
    EXPECT_EQ(Track("music/theme.wav").starts, 2);
    EXPECT_TRUE(Track("music/theme.wav").channel->IsActive());
    EXPECT_EQ(Heard("music/theme.wav"), 80);
}

TEST_F(MediaSystem, FreeMusicForgetsTheTrackWhenItsFadeEnds)
{
    media->PlayMusic("theme", 0, 80);
    media->PlayMusic("other", 0, 20);
    const quarn::channel_handle theme = Track("music/theme.wav").channel;
    media->FreeMusic("theme", 400);
    media->FreeMusic("other", 400);
    At(200);
    EXPECT_TRUE(media->HasMusic("theme"));
    EXPECT_EQ(media->GetMusicVolume("theme"), 40);
    media->PlayMusic("other", 0, 20); // called back before it went

    At(400);
    EXPECT_FALSE(media->HasMusic("theme"));
    EXPECT_FALSE(theme->IsActive());
    EXPECT_TRUE(media->IsMusicPlaying("other"));
    EXPECT_EQ(Heard("music/other.wav"), 20);
    media->FreeMusic("theme", 400); // unknown: nothing
}

TEST_F(MediaSystem, FadeMusicRestartsAStoppedTrackOnlyWithoutHold)
{
    media->PlayMusic("theme", 0, 80);
    media->StopMusic("theme", 0);
    media->FadeMusic("theme", 0, 60, 1000);
    EXPECT_FALSE(media->IsMusicPlaying("theme")) << "a lowering does not start it";
    media->FadeMusic("nothing", 0, 60, 0);
    EXPECT_FALSE(media->HasMusic("nothing"));

    media->FadeMusic("theme", 500, 60, 0);
    EXPECT_EQ(Track("music/theme.wav").starts, 2);
    const Step steps[] = { { 0, 0, true }, { 250, 30, true }, { 500, 60, false } };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.at);
        At(s.at);
        EXPECT_EQ(Heard("music/theme.wav"), s.volume);
        EXPECT_EQ(media->IsMusicFading("theme"), s.fading);
    }
}

// While lowered, a track says when it comes back, and while it fades it needs
// every frame: the frame loop may rest only that long.
TEST_F(MediaSystem, ASampleLowersLouderTracksForItsHold)
{
    constexpr std::uint32_t none = quarn::frame_due::k_none;
    struct LoweredStep {
        std::uint32_t at; // ms on the clock
        int volume;
        bool fading;
        std::uint32_t due; // the frame it asks for, in ms from now
    };
    struct Case {
        const char* sample;
        std::vector<LoweredStep> theme;
    };
    const Case cases[] = {
        { "click", // to 30 for 3 s, fading over 0.5 s
            { { 0, 80, true, 0 }, { 250, 55, true, 0 }, { 500, 30, false, 0 }, { 2499, 30, false, 1 },
                { 2500, 30, true, 0 }, { 2750, 55, true, 0 }, { 3000, 80, false, 0 },
                { 6000, 80, false, none } } },
        { "snap", // to 30 for 1 s, at once
            { { 0, 30, false, 1000 }, { 999, 30, false, 1 }, { 1000, 80, false, 0 },
                { 6000, 80, false, none } } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sample);
        quarn::app_time::set(0);
        media->PlayMusic("theme", 0, 80);
        media->PlayMusic("other", 0, 20);
        media->PlaySample(c.sample);
        for (const LoweredStep& s : c.theme) {
            SCOPED_TRACE(s.at);
            quarn::frame_due::take();
            At(s.at);
            EXPECT_EQ(quarn::frame_due::take(), s.due);
            EXPECT_EQ(Heard("music/theme.wav"), s.volume);
            EXPECT_EQ(media->IsMusicFading("theme"), s.fading);
            EXPECT_EQ(Heard("music/other.wav"), 20) << "a quieter track is left alone";
            EXPECT_FALSE(media->IsMusicFading("other"));
        }
    }
}

TEST_F(MediaSystem, ASecondLoweringKeepsTheFirstSavedVolumeAndRestartsTheWait)
{
    media->PlayMusic("theme", 0, 80);
    media->PlaySample("click");
    At(1000);
    EXPECT_EQ(Heard("music/theme.wav"), 30);

    const MusicFadeData deeper { 10, 2000, 0 };
    media->PlaySample("plain", quarn::media_default_volume, quarn::media_default_pan,
        quarn::media_default_pitch, &deeper, true);
    At(2999);
    EXPECT_EQ(Heard("music/theme.wav"), 10) << "the first lowering's end has passed";
    At(3000);
    EXPECT_EQ(Heard("music/theme.wav"), 80);
    EXPECT_FALSE(media->IsMusicFading("theme"));
}

TEST_F(MediaSystem, ALoweringLeavesATrackOnItsWayOut)
{
    struct Case {
        const char* name;
        void (quarn::IMedia::*end)(const std::string&, int);
        bool kept;
    };
    const Case cases[] = {
        { "stop", &quarn::IMedia::StopMusic, true },
        { "free", &quarn::IMedia::FreeMusic, false },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        quarn::app_time::set(0);
        media->PlayMusic("theme", 0, 80);
        const quarn::channel_handle channel = Track("music/theme.wav").channel;
        (media->*c.end)("theme", 1000);
        media->PlaySample("click");
        At(500);
        EXPECT_EQ(media->GetMusicVolume("theme"), 40) << "still on the way out";
        At(1000);
        EXPECT_FALSE(media->IsMusicPlaying("theme"));
        EXPECT_EQ(media->HasMusic("theme"), c.kept);
        EXPECT_FALSE(channel->IsActive());
        At(4000);
        EXPECT_FALSE(media->IsMusicPlaying("theme"));
    }
}

TEST_F(MediaSystem, PlaySinglePlaysOnceAtTheEndOfTheFrame)
{
    media->PlayMusic("theme", 0, 80);
    for (int i = 0; i < 5; ++i)
        media->PlaySingle("click");
    media->PlaySingle("");
    EXPECT_EQ(spy.sounds.count("sfx/click.wav"), 0u) << "nothing played yet";

    At(0);
    EXPECT_EQ(Sample("sfx/click.wav").plays, 1);
    EXPECT_TRUE(media->IsMusicFading("theme")) << "and it lowered the music";
    At(10);
    EXPECT_EQ(Sample("sfx/click.wav").plays, 1);
    media->PlaySingle("click");
    At(20);
    EXPECT_EQ(Sample("sfx/click.wav").plays, 2);
}

TEST_F(MediaSystem, StabilizeVolumeHoldsFadesWhereTheyStand)
{
    media->PlayMusic("theme", 1000, 100);
    At(250);
    media->StabilizeVolume(true);
    const Step steps[] = { { 250, 25, true }, { 750, 25, true } };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.at);
        At(s.at);
        EXPECT_EQ(Heard("music/theme.wav"), s.volume);
        EXPECT_EQ(media->IsMusicFading("theme"), s.fading);
    }
    media->StabilizeVolume(false);
    At(1000);
    EXPECT_EQ(Heard("music/theme.wav"), 50);
    At(1500);
    EXPECT_EQ(Heard("music/theme.wav"), 100);
    EXPECT_FALSE(media->IsMusicFading("theme"));
}

TEST_F(MediaSystem, SamplesPlayWithTheirOwnOrTheGivenFade)
{
    media->PlayMusic("theme", 0, 80);
    media->PlaySample("plain");
    At(0);
    EXPECT_EQ(Sample("sfx/plain.wav").plays, 1);
    EXPECT_EQ(Heard("music/theme.wav"), 80) << "no fade of its own";

    quarn::channel_handle looping = media->PlaySampleEx("plain", 70, true, 0, 1.0f, nullptr, false);
    ASSERT_TRUE(looping);
    EXPECT_TRUE(looping->IsActive());
    EXPECT_EQ(looping->GetVolume(), 70);
    looping.reset();

    const MusicFadeData given { 50, 1000, 0 };
    const quarn::channel_handle given_fade
        = media->PlaySampleEx("click", quarn::media_default_volume, false, 0, 1.0f, &given, true);
    EXPECT_EQ(Heard("music/theme.wav"), 50) << "the given fade, not the sample's";
    EXPECT_EQ(Sample("sfx/plain.wav").plays, 2);
    EXPECT_EQ(Sample("sfx/click.wav").plays, 1);
    EXPECT_FALSE(media->PlaySampleEx("", 100, false, 0, 1.0f, nullptr, false));
}

TEST_F(MediaSystem, NamesNoCacheKnowsPlayNothing)
{
    media->PlayMusic("nothing", 0, quarn::media_default_volume);
    EXPECT_TRUE(media->HasMusic("nothing"));
    media->PlaySample("nothing");
    media->PlaySingle("nothing");
    At(10);
    EXPECT_TRUE(rig.log.Contains("Fail load music nothing: file is not exist.", 2));
    EXPECT_TRUE(rig.log.Contains("Fail load sound nothing: io problem.", 2));

    // Without caches at all.
    quarn::engine::rm::music_cache.empty();
    quarn::engine::rm::sound_cache.empty();
    media->PlayMusic("bare", 500, quarn::media_default_volume);
    At(600);
    EXPECT_TRUE(media->IsMusicPlaying("bare"));
    EXPECT_EQ(media->GetMusicVolume("bare"), 100);
    EXPECT_FALSE(media->PlaySampleEx("click", 100, false, 0, 1.0f, nullptr, false));
    media->PlaySingle("click");
    media->StopMusic("bare", 0);
    At(700);
}

TEST_F(MediaSystem, DestructionStopsWhatPlays)
{
    EXPECT_TRUE(rig.log.Contains("Media system creating...", 5));
    media->PlayMusic("theme", 0, 80);
    media->PlayMusic("other", 0, 20);
    media->StopMusic("other", 0);
    const quarn::channel_handle theme = Track("music/theme.wav").channel;
    ASSERT_TRUE(theme->IsActive());
    DestroyMedia();
    EXPECT_FALSE(theme->IsActive()) << "stopped, though the test still holds its channel";
    EXPECT_TRUE(rig.log.Contains("Media system destroying...", 5));
}

} // namespace
