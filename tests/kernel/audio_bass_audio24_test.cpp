#include "audio_test_files.h"
#include "test_sounds.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <string>

namespace {

using quarn::IAudio;
using quarn::kernel_impl::IAudioManager;
using quarn::test::MakeOgg;
using quarn::test::MakeWav;
using quarn::test::SineSound;

class BassAudio24 : public quarn::test::AudioFixture {
protected:
    void SetUp() override
    {
        _files.packed["sounds/tone.wav"] = MakeWav(SineSound(440.0f, 0.5f, 22050, 22050), 1, 22050);
        _files.packed["music/theme.ogg"] = MakeOgg(SineSound(330.0f, 0.5f, 44100, 44100), 1, 44100);
        _files.packed["music/tune.xm"] = quarn::test::MakeTrackerModuleHead();
    }
    int Errors() { return static_cast<int>(_log.GetCount(2)); }
};

TEST_F(BassAudio24, DescribesItsDeviceWhenCreatedAndSaysGoodbye)
{
    Open();
    EXPECT_TRUE(_log.Contains("Audio system (BASS 1000000) creating...", 5));
    EXPECT_TRUE(_log.Contains("Sound Device: Name ", 4));
    EXPECT_TRUE(_log.Contains(" Driver dummy", 4));
    EXPECT_TRUE(_log.Contains("Sample rate: 44100\n", 4));
    EXPECT_TRUE(_log.Contains("\nAvailable sound devices:", 4));
    EXPECT_EQ(Errors(), 0);
    Close();
    EXPECT_TRUE(_log.Contains("Audio system (BASS) destroying...", 5));
}

TEST_F(BassAudio24, KeepsOneMusicVolumeAndOneSoundVolume)
{
    IAudioManager::Ini ini;
    ini.sound_volume = 50;
    ini.music_volume = 10;
    IAudio& audio = Open(ini);
    EXPECT_EQ(audio.GetGlobalSoundVolume(), 50);
    EXPECT_EQ(audio.GetGlobalMusicVolume(), 10);

    struct Case {
        bool music;
        int set;
        int got;
    };
    const Case cases[] = {
        { true, 37, 37 },
        { false, 37, 37 },
        { true, 0, 0 },
        { false, 100, 100 },
        { true, 150, 100 },
        { false, -5, 0 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.music ? "music " : "sound ") + std::to_string(c.set));
        if (c.music)
            audio.SetGlobalMusicVolume(c.set);
        else
            audio.SetGlobalSoundVolume(c.set);
        EXPECT_EQ(c.music ? audio.GetGlobalMusicVolume() : audio.GetGlobalSoundVolume(), c.got);
    }
}

TEST_F(BassAudio24, RunsSilentWhenTheDeviceIsMissing)
{
    quarn::test::ScopedEnv driver("SDL_AUDIODRIVER", "no_such_audio_driver");
    IAudioManager::Ini ini;
    ini.sound_volume = 50;
    IAudio& audio = Open(ini);
    // The game plays silent: a warning, not an error that ends the run badly.
    EXPECT_TRUE(_log.Contains("BASS Init failed, using no sound", 3));
    EXPECT_EQ(Errors(), 0);
    EXPECT_FALSE(_log.Contains("Sound Device"));
    EXPECT_EQ(audio.GetGlobalSoundVolume(), 50) << "volumes are still set";

    const int errors = Errors();
    const quarn::sound_handle sound = audio.LoadSound("sounds/tone.wav");
    ASSERT_TRUE(sound);
    EXPECT_EQ(sound->GetMaxChannels(), 0);
    EXPECT_FALSE(sound->PlayEx(100, true, 0, 1.0f, true)->IsActive());
    sound->Play(100, 0, 1.0f, true);
    EXPECT_FALSE(sound->IsActive());

    const quarn::music_handle music = audio.LoadMusic("music/theme.ogg");
    ASSERT_TRUE(music);
    EXPECT_FALSE(music->PlayEx(100, true, true)->IsActive());
    EXPECT_EQ(Errors(), errors) << "silent loads log nothing";
    EXPECT_EQ(_files.reads, 0);
    audio.Pause();
    audio.Start();
    audio.Stop();
}

TEST_F(BassAudio24, OpensNoDeviceWhenDisabled)
{
    IAudioManager::Ini ini;
    ini.enabled = false;
    IAudio& audio = Open(ini);
    EXPECT_FALSE(_log.Contains("Sound Device"));
    EXPECT_EQ(Errors(), 0);
    EXPECT_EQ(audio.LoadSound("sounds/tone.wav")->GetMaxChannels(), 0);
    EXPECT_EQ(_files.reads, 0);
}

TEST_F(BassAudio24, AnswersAFailedSoundLoadWithAnInertSample)
{
    _files.packed["sounds/empty.wav"] = "";
    _files.packed["sounds/junk.wav"] = "this is no sound at all";
    struct Case {
        const char* file;
        const char* error;
    };
    const Case cases[] = {
        { nullptr, "Fail load sound: empty file name." },
        { "sounds/missing.wav", "Fail load sound sounds/missing.wav: io problem." },
        { "sounds/empty.wav", "Fail load sound sounds/empty.wav: io problem." },
        { "sounds/junk.wav", "Fail load sound sounds/junk.wav: error code 2." },
    };
    IAudio& audio = Open();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.error);
        _log.Clear();
        const quarn::sound_handle sound = audio.LoadSound(c.file);
        ASSERT_TRUE(sound);
        EXPECT_TRUE(_log.Contains(c.error, 2));
        EXPECT_EQ(sound->GetMaxChannels(), 0);
        EXPECT_FALSE(sound->PlayEx(100, true, 0, 1.0f, true)->IsActive());
    }
}

TEST_F(BassAudio24, AnswersAFailedMusicLoadWithAnInertTrack)
{
    _files.packed["music/empty.ogg"] = "";
    _files.packed["music/junk.ogg"] = "this is no music at all";
    struct Case {
        const char* file;
        const char* error;
    };
    const Case cases[] = {
        { nullptr, "Fail load music: empty file name." },
        { "music/missing.ogg", "Fail load music music/missing.ogg: file is not exist." },
        { "music/empty.ogg", "Fail load music music/empty.ogg: io problem." },
        { "music/junk.ogg", "Fail load music music/junk.ogg: error code 2." },
    };
    IAudio& audio = Open();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.error);
        _log.Clear();
        const quarn::music_handle music = audio.LoadMusic(c.file);
        ASSERT_TRUE(music);
        EXPECT_TRUE(_log.Contains(c.error, 2));
        EXPECT_EQ(music->GetDefaultVolume(), 100);
        EXPECT_FALSE(music->PlayEx(100, true, true)->IsActive());
    }
}

TEST_F(BassAudio24, LoadsATrackerModuleSilentlyAndOggOrWavAsAStream)
{
    _files.packed["music/theme.wav"] = MakeWav(SineSound(330.0f, 0.5f, 22050, 22050), 1, 22050);
    IAudio& audio = Open();
    const quarn::music_handle module = audio.LoadMusic("music/tune.xm");
    EXPECT_FALSE(module->PlayEx(100, true, true)->IsActive());
    for (const char* file : { "music/theme.ogg", "music/theme.wav" }) {
        SCOPED_TRACE(file);
        const quarn::music_handle stream = audio.LoadMusic(file);
        const quarn::channel_handle channel = stream->PlayEx(100, true, true);
        EXPECT_TRUE(channel->IsActive());
    }
    EXPECT_EQ(Errors(), 0);
}

TEST_F(BassAudio24, StreamsADiskTrackByItsLowerCaseName)
{
    // The disk holds content names in lower case; the track is asked for as a
    // script may spell it.
    const std::string folder = "audio-disk-test";
    std::filesystem::create_directories(folder);
    {
        std::ofstream out(folder + "/theme.ogg", std::ios::binary);
        const std::string ogg = _files.packed["music/theme.ogg"];
        out.write(ogg.data(), static_cast<std::streamsize>(ogg.size()));
    }
    _files.disk["Audio-Disk-Test\\Theme.OGG"] = folder + "/theme.ogg";
    IAudioManager::Ini ini;
    for (bool in_memory : { false, true }) {
        SCOPED_TRACE(in_memory ? "read whole" : "streamed from the disk");
        ini.music_in_memory = in_memory;
        IAudio& audio = Open(ini);
        _files.reads = 0;
        const quarn::music_handle music = audio.LoadMusic("Audio-Disk-Test\\Theme.OGG");
        EXPECT_TRUE(music->PlayEx(100, true, true)->IsActive());
        EXPECT_EQ(_files.reads, in_memory ? 1 : 0);
        EXPECT_EQ(Errors(), 0);
    }
    Close();
    std::filesystem::remove_all(folder);
}

TEST_F(BassAudio24, StopEndsEverySound)
{
    IAudio& audio = Open();
    const quarn::sound_handle sound = audio.LoadSound("sounds/tone.wav");
    const quarn::channel_handle copy = sound->PlayEx(100, true, 0, 1.0f, false);
    const quarn::music_handle music = audio.LoadMusic("music/theme.ogg");
    const quarn::channel_handle track = music->PlayEx(100, true, true);
    ASSERT_TRUE(copy->IsActive());
    ASSERT_TRUE(track->IsActive());
    audio.Stop();
    EXPECT_FALSE(copy->IsActive());
    EXPECT_FALSE(track->IsActive());
    EXPECT_FALSE(sound->IsActive());
    EXPECT_TRUE(sound->PlayEx(100, true, 0, 1.0f, false)->IsActive()) << "the output runs on";
}

} // namespace
