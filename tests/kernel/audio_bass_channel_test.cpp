#include "audio_test_files.h"
#include "quarn/core/frame_due.h"
#include "test_sounds.h"

#include <cstdint>
#include <functional>
#include <gtest/gtest.h>

namespace {

using quarn::channel_handle;
using quarn::music_handle;
using quarn::sound_handle;

class BassChannel : public quarn::test::AudioFixture {
protected:
    void SetUp() override
    {
        _files.packed["sounds/tone.wav"]
            = quarn::test::MakeWav(quarn::test::SineSound(440.0f, 0.5f, 22050, 22050), 1, 22050);
        _files.packed["music/theme.ogg"]
            = quarn::test::MakeOgg(quarn::test::SineSound(330.0f, 0.5f, 44100 * 2, 44100), 1, 44100);
        _sound = Open().LoadSound("sounds/tone.wav");
    }
    channel_handle Copy() { return _sound->PlayEx(100, true, 0, 1.0f, false); }

    sound_handle _sound;
};

TEST_F(BassChannel, SlidingTheVolumeToMinus100StopsTheSound)
{
    const channel_handle now = Copy();
    now->SlideTo(0.0f, -100, 500, 0.0f);
    EXPECT_FALSE(now->IsActive()) << "no time to fade: it stops at once";

    const channel_handle later = Copy();
    later->SetPanning(20);
    later->SlideTo(2.0f, -100, 500, 0.0f);
    EXPECT_TRUE(later->IsActive());
    EXPECT_TRUE(later->IsSliding());
    EXPECT_EQ(later->GetPanning(), 20) << "a pan out of range is left alone";
    EXPECT_FLOAT_EQ(later->GetPitch(), 1.0f) << "a pitch of 0 is left alone";
}

TEST_F(BassChannel, ASlideWithoutTimeAppliesAtOnce)
{
    for (float seconds : { 0.0f, -1.0f, 0.0004f }) {
        SCOPED_TRACE(seconds);
        const channel_handle copy = Copy();
        copy->SlideTo(seconds, 30, -40, 2.0f);
        EXPECT_FALSE(copy->IsSliding());
        EXPECT_EQ(copy->GetVolume(), 30);
        EXPECT_EQ(copy->GetPanning(), -40);
        EXPECT_FLOAT_EQ(copy->GetPitch(), 2.0f);
    }
}

TEST_F(BassChannel, GivesBackTheVolumeItWasSet)
{
    const channel_handle copy = Copy();
    for (int volume : { 0, 7, 29, 37, 57, 58, 100, 150 }) {
        SCOPED_TRACE(volume);
        copy->SetVolume(volume);
        EXPECT_EQ(copy->GetVolume(), volume);
    }
}

TEST_F(BassChannel, PausesResumesAndMovesATrack)
{
    const music_handle music = Open().LoadMusic("music/theme.ogg");
    const channel_handle track = music->PlayEx(100, true, true);
    track->Pause();
    EXPECT_TRUE(track->IsActive());
    EXPECT_FALSE(track->IsPlaying());
    track->SetTime(1.5f);
    EXPECT_NEAR(track->GetTime(), 1.5f, 1e-3f);
    track->Resume();
    EXPECT_TRUE(track->IsPlaying());
    track->Stop();
    EXPECT_FALSE(track->IsActive());
}

TEST_F(BassChannel, AChannelThatCouldNotBeHadDoesNothing)
{
    _sound->SetMaxChannels(1);
    const channel_handle first = Copy();
    const channel_handle none = Copy();
    none->SetVolume(50);
    none->SetPanning(50);
    none->SetPitch(2.0f);
    none->SetTime(1.0f);
    none->SlideTo(1.0f, 50, 50, 2.0f);
    none->Resume();
    EXPECT_EQ(none->GetVolume(), 0);
    EXPECT_EQ(none->GetPanning(), 0);
    EXPECT_FLOAT_EQ(none->GetPitch(), 1.0f);
    EXPECT_FLOAT_EQ(none->GetTime(), 0.0f);
    EXPECT_FALSE(none->IsActive());
    EXPECT_FALSE(none->IsPlaying());
    EXPECT_FALSE(none->IsSliding());
    EXPECT_EQ(first->GetVolume(), 100) << "the copy that plays is untouched";
}

// Whoever asks whether a sound still plays waits for its end: the question asks
// the resting frame loop for a frame then, at the sound's pace, or at the end of
// a fade-out that stops it first. A sound with no end of its own asks nothing.
TEST_F(BassChannel, AskedWhetherItPlaysAChannelAsksForTheFrameItEndsIn)
{
    constexpr std::uint32_t none = quarn::frame_due::k_none;
    const music_handle music = Open().LoadMusic("music/theme.ogg");
    const struct {
        const char* name;
        std::function<channel_handle()> start;
        std::uint32_t due; // at most this, and little less: the sound plays on meanwhile
        bool playing = true;
    } cases[] = {
        { "a copy of 1 s", [this] { return _sound->PlayEx(100, false, 0, 1.0f, false); }, 1000 },
        { "at twice its pitch", [this] { return _sound->PlayEx(100, false, 0, 2.0f, false); }, 500 },
        { "looping", [this] { return _sound->PlayEx(100, true, 0, 1.0f, false); }, none },
        { "looping, fading out over 0.3 s",
            [this] {
                const channel_handle copy = _sound->PlayEx(100, true, 0, 1.0f, false);
                copy->SlideTo(0.3f, -100, -101, -1.0f);
                return copy;
            },
            300 },
        { "paused",
            [this] {
                const channel_handle copy = _sound->PlayEx(100, false, 0, 1.0f, false);
                copy->Pause();
                return copy;
            },
            none, false },
        { "a track of 2 s moved to 1.5 s",
            [&music] {
                const channel_handle track = music->PlayEx(100, false, true);
                track->SetTime(1.5f);
                return track;
            },
            500 },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const channel_handle channel = c.start();
        for (bool asks_playing : { false, true }) {
            SCOPED_TRACE(asks_playing ? "IsPlaying" : "IsActive");
            quarn::frame_due::take();
            EXPECT_EQ(asks_playing ? channel->IsPlaying() : channel->IsActive(), c.playing || !asks_playing);
            const std::uint32_t due = quarn::frame_due::take();
            if (c.due == none) {
                EXPECT_EQ(due, none);
                continue;
            }
            EXPECT_LE(due, c.due);
            EXPECT_GE(due + 200, c.due);
        }
        channel->Stop();
    }
}

} // namespace
