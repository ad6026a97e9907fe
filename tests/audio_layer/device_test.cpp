/*
 * Runs a mixer behind a real output device on SDL's dummy driver, which needs no sound hardware.
 * The driver is chosen through the environment before the device opens, sounds are built in
 * memory, and the checks read channel states from the mixer. Pausing, stopping, closing, late
 * stream starts and a failed open are covered.
 */
#include "alayer/device.h"
#include "alayer/mixer.h"
#include "scoped_env.h"
#include "test_sounds.h"

#include <chrono>
#include <gtest/gtest.h>
#include <string>
#include <thread>

namespace {

using quarn::test::ScopedEnv;

TEST(Device, OpensTheDummyOutputAndPlaysThroughIt)
{
    ScopedEnv driver("SDL_AUDIODRIVER", "dummy");
    alayer::Mixer mixer(44100);
    alayer::Device device(mixer);
    ASSERT_TRUE(device.Open());
    EXPECT_TRUE(device.IsOpen());
    EXPECT_EQ(device.Current().driver, "dummy");
    alayer::DeviceInfo info;
    // No such index is expected to exist, so the call must report failure.
    EXPECT_FALSE(device.Describe(1000, &info));

    const std::string wav = quarn::test::MakeWav(quarn::test::ConstantSound(0.5f, 44100), 1, 44100);
    const alayer::Handle sample = mixer.LoadSample(wav.data(), wav.size(), 4, true);
    const alayer::Handle copy = mixer.SampleChannel(sample, true);
    mixer.SetLoop(copy, true);
    mixer.Play(copy, true);
    device.Pause();
    EXPECT_EQ(mixer.GetState(copy), alayer::State::playing) << "holding the output keeps the channel's state";
    device.Stop();
    EXPECT_EQ(mixer.GetState(copy), alayer::State::stopped);
    EXPECT_EQ(mixer.GetSampleChannels(sample), 0);

    device.Close();
    EXPECT_FALSE(device.IsOpen());
    // Closing a closed device must do no harm.
    device.Close();
}

// With nothing to decode the decoding thread sleeps long; a stream started then
// holds only the quarter second its start decoded, and must not run dry waiting
// for the thread to wake on its own.
TEST(Device, AStreamStartedAfterAQuietSpellPlaysOnPastItsStart)
{
    ScopedEnv driver("SDL_AUDIODRIVER", "dummy");
    alayer::Mixer mixer(44100);
    alayer::Device device(mixer);
    ASSERT_TRUE(device.Open());
    // Four seconds of sound cannot reach their end in the 600 ms below, yet those are more than
    // twice what the start decoded.
    const std::string wav = quarn::test::MakeWav(quarn::test::ConstantSound(0.5f, 44100 * 4), 1, 44100);
    const alayer::Handle stream = mixer.CreateStream(wav.data(), wav.size());
    std::this_thread::sleep_for(std::chrono::milliseconds(100)); // the decoding thread has gone to sleep
    ASSERT_TRUE(mixer.Play(stream, true));
    std::this_thread::sleep_for(std::chrono::milliseconds(600));
    EXPECT_EQ(mixer.GetState(stream), alayer::State::playing);
    device.Close();
    // The stream reads from wav, which is destroyed before the mixer, so it goes first.
    mixer.FreeStream(stream);
}

TEST(Device, FailsWithoutAUsableDriver)
{
    ScopedEnv driver("SDL_AUDIODRIVER", "no_such_audio_driver");
    alayer::Mixer mixer(44100);
    alayer::Device device(mixer);
    EXPECT_FALSE(device.Open());
    EXPECT_FALSE(device.IsOpen());
    EXPECT_EQ(device.Current().name, "");
}

} // namespace
