/*
 * Drives the mixer without an output device: sounds are built in memory, loaded as samples,
 * streams or live sources, and pulled through the fixture's rendering into a buffer of stereo
 * frames. Each render replaces that buffer, so frame numbers count from the start of the latest
 * render, while channels carry their state on from one render to the next. Uncompressed sounds are
 * compared value by value; compressed ones by zero crossings for pitch, root mean square for
 * loudness, and position for time. Streams read the bytes they were created from, so these must
 * outlive them.
 */
#include "alayer/mixer.h"
#include "allocation_watch.h"
#include "heap_in_use.h"
#include "temp_dir.h"
#include "test_sounds.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

namespace {

using alayer::Attribute;
using alayer::Error;
using alayer::Handle;
using alayer::State;
using quarn::test::ConstantSound;
using quarn::test::MakeOgg;
using quarn::test::MakeWav;
using quarn::test::SineSound;

constexpr int rate = 44100;

class Mixer : public ::testing::Test {
protected:
    // The WAV image is gone when this returns, so tests that play the handle also rely on the
    // sample keeping its own data.
    Handle LoadWav(const std::vector<float>& samples, int channels = 1, int copies = 4, bool replace = true,
        int sample_rate = rate)
    {
        const std::string wav = MakeWav(samples, channels, sample_rate);
        return _mixer.LoadSample(wav.data(), wav.size(), copies, replace);
    }
    // Asks for a new copy only, so it does not take over a playing one. Looping by default lets a
    // short sound last through long renders.
    Handle PlayCopy(Handle sample, bool loop = true)
    {
        const Handle copy = _mixer.SampleChannel(sample, true);
        _mixer.SetLoop(copy, loop);
        _mixer.Play(copy, true);
        return copy;
    }
    // Mixes frames the way the device does: decoding ahead, then mixing a buffer.
    void Render(int frames, bool feed = true)
    {
        _out.clear();
        std::vector<float> block;
        for (int done = 0; done < frames;) {
            // Blocks hold at most 1024 frames and the last one takes the rest: 2000 frames come as
            // 1024 and 976.
            const int n = std::min(1024, frames - done);
            block.resize(2 * static_cast<std::size_t>(n));
            // Without feeding, a stream has only what is already decoded, which is how tests make
            // it run dry.
            if (feed)
                _mixer.Feed();
            _mixer.Mix(block.data(), n);
            _out.insert(_out.end(), block.begin(), block.end());
            done += n;
        }
    }
    // Frames are interleaved, left first: frame 5 is at 10 and 11.
    float Left(int frame) const { return _out[2 * static_cast<std::size_t>(frame)]; }
    float Right(int frame) const { return _out[2 * static_cast<std::size_t>(frame) + 1]; }
    // Keeps the bytes for the rest of the test. Each string has its own allocation, so its data
    // stays put when the vector grows.
    Handle Stream(const std::string& image)
    {
        _images.push_back(std::make_unique<std::string>(image));
        return _mixer.CreateStream(_images.back()->data(), _images.back()->size());
    }

    alayer::Mixer _mixer { rate };
    std::vector<float> _out;
    std::vector<std::unique_ptr<std::string>> _images;
};

TEST_F(Mixer, AppliesVolumePanAndGlobalVolumeToAConstantSample)
{
    struct Case {
        const char* name;
        float volume;
        float pan;
        int global;
        float left;
        float right;
    };
    // Pan runs from -100 to 100 and only lowers the side it moves away from. For the last row, 0.5
    // * 0.5 volume * 0.5 global is 0.125 on the left, and half of that, 0.0625, on the right.
    const Case cases[] = {
        { "unchanged", 1.0f, 0.0f, 10000, 0.5f, 0.5f },
        { "half volume", 0.5f, 0.0f, 10000, 0.25f, 0.25f },
        { "half left", 1.0f, -50.0f, 10000, 0.5f, 0.25f },
        { "hard right", 1.0f, 100.0f, 10000, 0.0f, 0.5f },
        { "global half", 1.0f, 0.0f, 5000, 0.25f, 0.25f },
        { "all together", 0.5f, -50.0f, 5000, 0.125f, 0.0625f },
    };
    const Handle sample = LoadWav(ConstantSound(0.5f, 4096));
    ASSERT_NE(sample, alayer::no_handle);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        _mixer.SetGlobalVolume(alayer::Kind::sample, c.global);
        const Handle copy = _mixer.SampleChannel(sample, true);
        _mixer.SetAttribute(copy, Attribute::volume, c.volume);
        _mixer.SetAttribute(copy, Attribute::pan, c.pan);
        _mixer.Play(copy, true);
        Render(1000);
        // Frame 0 is included: settings made before the first mix must hold from the very start,
        // without a ramp.
        for (int i : { 0, 500, 999 }) {
            EXPECT_NEAR(Left(i), c.left, 1e-4f);
            EXPECT_NEAR(Right(i), c.right, 1e-4f);
        }
        // A copy left playing would be added to the next case's output.
        _mixer.Stop(copy);
    }
}

TEST_F(Mixer, PansAStereoSampleAsABalance)
{
    std::vector<float> stereo;
    for (int i = 0; i < 2048; ++i) {
        stereo.push_back(0.5f);
        stereo.push_back(-0.25f);
    }
    const Handle copy = PlayCopy(LoadWav(stereo, 2));
    // Pan 50 halves the left channel, 0.5 to 0.25, and leaves the right at -0.25. The opposite
    // signs would show any mixing of one channel into the other.
    _mixer.SetAttribute(copy, Attribute::pan, 50.0f);
    Render(512);
    EXPECT_NEAR(Left(100), 0.25f, 1e-4f);
    EXPECT_NEAR(Right(100), -0.25f, 1e-4f);
}

// Sounds come as 16-bit words: a sample keeps its words (half the memory of
// floats) and mixes them as the floats word / 32768.
TEST_F(Mixer, KeepsA16BitSampleAsItsWordsAndMixesThemExactly)
{
    struct Case {
        const char* name;
        int channels;
        float rate; // 0: the sample's own
    };
    const Case cases[] = {
        { "mono", 1, 0.0f },
        { "stereo", 2, 0.0f },
        { "mono at twice its rate", 1, 2.0f * rate },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<float> values(static_cast<std::size_t>(rate * c.channels));
        // 7919 is odd, so the products run through all 65536 words before one repeats, starting at
        // -32768. Each word divided by 32768 is exact in a float, which the exact comparison below
        // needs.
        for (std::size_t i = 0; i < values.size(); ++i)
            values[i] = static_cast<float>(static_cast<int>(i * 7919 % 65536) - 32768) / 32768.0f;
        const std::string wav = MakeWav(values, c.channels, rate);
        // The words as the file holds them, at its end.
        std::vector<std::int16_t> words(values.size());
        std::memcpy(words.data(), wav.data() + wav.size() - 2 * words.size(), 2 * words.size());

        const std::size_t before = quarn::test::HeapInUse();
        const Handle sample = _mixer.LoadSample(wav.data(), wav.size(), 1, true);
        // The sizes are unsigned; taking the smaller one as the base gives 0 rather than a huge
        // number if the heap shrank meanwhile.
        const std::size_t kept = quarn::test::HeapInUse() - std::min(before, quarn::test::HeapInUse());
        ASSERT_NE(sample, alayer::no_handle);
        // Words take 2 bytes a value and floats 4, so a limit of 3 tells them apart and leaves
        // room for bookkeeping: 132300 bytes for 44100 values, where the words need 88200.
        EXPECT_LT(kept, 3 * values.size()) << kept << " bytes kept for " << values.size() << " values";

        const Handle copy = _mixer.SampleChannel(sample, true);
        _mixer.SetAttribute(copy, Attribute::rate, c.rate);
        _mixer.Play(copy, true);
        Render(2000);
        // At twice the rate each output frame lands on every second sample frame, never between
        // two, so interpolation changes nothing and the match can still be exact.
        const int step = c.rate > 0.0f ? 2 : 1;
        int wrong = 0;
        for (int k = 128; k < 2000; ++k) { // after the first block's ramp
            const std::size_t at = static_cast<std::size_t>(k * step * c.channels);
            const float left = static_cast<float>(words[at]) / 32768.0f;
            // For mono the offset is 0 and both sides expect the same word; for stereo it is 1,
            // the right one.
            const float right
                = static_cast<float>(words[at + static_cast<std::size_t>(c.channels) - 1]) / 32768.0f;
            // Differences are counted so that a failure gives one message instead of thousands.
            if (Left(k) != left || Right(k) != right)
                ++wrong;
        }
        EXPECT_EQ(wrong, 0);
        _mixer.Stop(copy);
        _mixer.FreeSample(sample);
    }
}

TEST_F(Mixer, ClampsTheSumOnOutput)
{
    const Handle sample = LoadWav(ConstantSound(0.75f, 4096));
    // Two copies at 0.75 add up to 1.5, which must come out as 1.
    PlayCopy(sample);
    PlayCopy(sample);
    Render(256);
    EXPECT_FLOAT_EQ(Left(10), 1.0f);
    EXPECT_FLOAT_EQ(Right(200), 1.0f);
}

TEST_F(Mixer, RampsAVolumeChangeOverOneBlock)
{
    const Handle copy = PlayCopy(LoadWav(ConstantSound(0.5f, 8192)));
    // Plays at full volume first, so that the change below meets a running sound and has something
    // to ramp from.
    Render(256);
    _mixer.SetAttribute(copy, Attribute::volume, 0.0f);
    Render(256);
    // The ramp takes 128 frames: about 0.5 at its start, 0.25 at frame 64 and close to nothing at
    // frame 127. A sudden jump to 0 would fail the first check.
    EXPECT_GT(Left(0), 0.45f);
    EXPECT_LT(Left(64), 0.3f);
    EXPECT_NEAR(Left(127), 0.0f, 0.01f);
    EXPECT_FLOAT_EQ(Left(200), 0.0f);
}

// Zero crossings of the left channel.
int Crossings(const std::vector<float>& out)
{
    int count = 0;
    // Compares each left value with the one a frame before. Zero counts as positive, so -0.1, 0,
    // 0.1 is one crossing, and sound falling silent from above adds none.
    for (std::size_t i = 2; i < out.size(); i += 2)
        if ((out[i - 2] < 0.0f) != (out[i] < 0.0f))
            ++count;
    return count;
}

TEST_F(Mixer, PlaysAtItsRateWithInterpolation)
{
    // A 441 Hz sine recorded at 22050 Hz: at its own rate it sounds at 441 Hz, at
    // twice its rate one octave up.
    const Handle sample = LoadWav(SineSound(441.0f, 0.5f, 22050, 22050), 1, 4, true, 22050);
    ASSERT_EQ(_mixer.GetSampleRate(sample), 22050);
    struct Case {
        float rate;
        int crossings; // in 0.1 s
    };
    // A sine crosses zero twice a cycle: 441 * 2 * 0.1 s is 88, and 176 at twice the rate. Rate 0
    // stands for the sample's own rate.
    for (const Case& c : { Case { 0.0f, 88 }, Case { 44100.0f, 176 } }) {
        SCOPED_TRACE(c.rate);
        const Handle copy = PlayCopy(sample);
        _mixer.SetAttribute(copy, Attribute::rate, c.rate);
        Render(rate / 10);
        EXPECT_NEAR(Crossings(_out), c.crossings, 2);
        float energy = 0.0f;
        for (int i = 0; i < rate / 10; ++i)
            energy += Left(i) * Left(i);
        // The root mean square of a sine is its peak divided by the square root of 2, here about
        // 0.354. Gaps or a wrong level would pass the crossing count but not this.
        EXPECT_NEAR(std::sqrt(energy / (rate / 10)), 0.5f / std::sqrt(2.0f), 0.01f);
        _mixer.Stop(copy);
    }
}

TEST_F(Mixer, LimitsCopiesAndTakesOverTheLongestPlayed)
{
    struct Case {
        const char* name;
        bool replace_longest;
        bool only_new;
        bool granted;
    };
    // The sample allows two copies. A third is granted only if the sample was loaded to give up
    // its longest played copy and the caller does not insist on a new one.
    const Case cases[] = {
        { "take over", true, false, true },
        { "only a new copy", true, true, false },
        { "sample refuses take-over", false, false, false },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Handle sample = LoadWav(ConstantSound(0.1f, 8192), 1, 2, c.replace_longest);
        const Handle first = PlayCopy(sample);
        // Rendering between the two starts makes the first copy the longer played, 512 frames
        // against 256, so which one is taken over is certain.
        Render(256);
        const Handle second = PlayCopy(sample);
        Render(256);
        ASSERT_EQ(_mixer.GetSampleChannels(sample), 2);

        const Handle third = _mixer.SampleChannel(sample, c.only_new);
        EXPECT_EQ(third != alayer::no_handle, c.granted);
        // A take-over reuses a place, so the count stays at the limit.
        EXPECT_EQ(_mixer.GetSampleChannels(sample), 2);
        if (c.granted) {
            EXPECT_EQ(_mixer.GetState(first), State::stopped) << "the first copy is taken over";
            EXPECT_EQ(_mixer.GetState(second), State::playing);
        } else {
            EXPECT_EQ(_mixer.last_error(), Error::no_channel);
            EXPECT_EQ(_mixer.GetState(first), State::playing);
        }
        // Freeing the sample must also stop its copies, whose handles then read as stopped.
        _mixer.FreeSample(sample);
        EXPECT_EQ(_mixer.GetState(second), State::stopped);
    }
}

TEST_F(Mixer, AVolumeSlideBelowZeroFadesOutAndStops)
{
    const Handle sample = LoadWav(ConstantSound(0.5f, 4096));
    const Handle copy = PlayCopy(sample);
    // A target below zero means fade to silence over the whole time, then stop. At frame 511 about
    // 0.5 * (1 - 511 / 882) = 0.21 is left; a straight line down to -1 would have passed zero at
    // frame 441.
    ASSERT_TRUE(_mixer.SlideAttribute(copy, Attribute::volume, -1.0f, 20)); // 882 frames
    Render(512);
    EXPECT_TRUE(_mixer.IsSliding(copy, Attribute::volume));
    EXPECT_LT(Left(511), 0.3f);
    EXPECT_GT(Left(511), 0.1f);
    // Frame 1000 of this render is number 1512 of the fade, well past its end at 882.
    Render(1024);
    EXPECT_EQ(_mixer.GetState(copy), State::stopped);
    EXPECT_EQ(_mixer.GetSampleChannels(sample), 0);
    EXPECT_FLOAT_EQ(Left(1000), 0.0f);
}

TEST_F(Mixer, AZeroLengthSlideAppliesAtOnce)
{
    // Nothing is rendered in this test, so both slides must take effect within the call itself.
    const Handle copy = PlayCopy(LoadWav(ConstantSound(0.5f, 4096)));
    ASSERT_TRUE(_mixer.SlideAttribute(copy, Attribute::pan, 50.0f, 0));
    float pan = 0.0f;
    _mixer.GetAttribute(copy, Attribute::pan, &pan);
    EXPECT_FLOAT_EQ(pan, 50.0f);
    EXPECT_FALSE(_mixer.IsSliding(copy, Attribute::pan));

    ASSERT_TRUE(_mixer.SlideAttribute(copy, Attribute::volume, -1.0f, 0));
    EXPECT_EQ(_mixer.GetState(copy), State::stopped);
}

TEST_F(Mixer, SettingAnAttributeEndsItsSlide)
{
    const Handle copy = PlayCopy(LoadWav(ConstantSound(0.5f, 4096)));
    // The slide would end after 1000 ms, and the render below lasts just that long, so a slide
    // still running would have stopped the copy.
    _mixer.SlideAttribute(copy, Attribute::volume, -1.0f, 1000);
    _mixer.SetAttribute(copy, Attribute::volume, 0.5f);
    EXPECT_FALSE(_mixer.IsSliding(copy, Attribute::volume));
    Render(rate);
    EXPECT_EQ(_mixer.GetState(copy), State::playing) << "the fade-out no longer stops it";
}

TEST_F(Mixer, ACopyWithoutLoopEndsAndIsGone)
{
    const Handle sample = LoadWav(ConstantSound(0.5f, 300));
    const Handle copy = PlayCopy(sample, false);
    // The sound covers frames 0 to 299; the rest of the render must be silent, and the finished
    // copy no longer counts against the sample.
    Render(1024);
    EXPECT_EQ(_mixer.GetState(copy), State::stopped);
    EXPECT_EQ(_mixer.GetSampleChannels(sample), 0);
    EXPECT_NEAR(Left(299), 0.5f, 1e-4f);
    EXPECT_FLOAT_EQ(Left(301), 0.0f);
}

TEST_F(Mixer, DecodesAnOggStreamAsItPlays)
{
    const Handle stream = Stream(MakeOgg(SineSound(440.0f, 0.5f, rate * 2, rate), 1, rate));
    ASSERT_NE(stream, alayer::no_handle);
    ASSERT_TRUE(_mixer.Play(stream, true));
    // Starting decodes only a little ahead; without the decoding thread the stream
    // runs dry and waits.
    Render(rate, false);
    EXPECT_EQ(_mixer.GetState(stream), State::stalled);
    // The position counts frames played, not time passed: a whole second was rendered, yet it
    // stays below 0.5 because the wait adds nothing.
    const double waited = _mixer.GetPosition(stream);
    EXPECT_GT(waited, 0.1);
    EXPECT_LT(waited, 0.5);
    // Feeding again lets the stream go on from where it ran dry, with no restart and nothing
    // skipped.
    Render(rate / 2);
    EXPECT_EQ(_mixer.GetState(stream), State::playing);
    EXPECT_NEAR(_mixer.GetPosition(stream), waited + 0.5, 0.03);
}

TEST_F(Mixer, AStreamEndsOrLoops)
{
    const std::vector<float> tone = SineSound(440.0f, 0.5f, rate / 2, rate);
    // The same half second as OGG and as WAV, so both ways of decoding have to end and loop alike.
    for (const std::string& image : { MakeOgg(tone, 1, rate), MakeWav(tone, 1, rate) }) {
        const Handle stream = Stream(image);
        ASSERT_NE(stream, alayer::no_handle);
        _mixer.Play(stream, true);
        Render(rate);
        EXPECT_EQ(_mixer.GetState(stream), State::stopped);
        EXPECT_NEAR(_mixer.GetPosition(stream), 0.5, 0.001);

        // A stream at its end starts over, this time looping.
        _mixer.SetLoop(stream, true);
        // Without the restart flag a stream goes on from its place; only because it is at its end
        // does it begin again. Of the 0.6 s rendered, 0.5 finish the first round and 0.1 begin the
        // second.
        _mixer.Play(stream, false);
        Render(rate * 6 / 10);
        EXPECT_EQ(_mixer.GetState(stream), State::playing);
        EXPECT_NEAR(_mixer.GetPosition(stream), 0.1, 0.03);

        // Loop cleared mid-way: this round is the last.
        _mixer.SetLoop(stream, false);
        // From 0.1 only 0.4 s are left in this round, so half a second runs past the end.
        Render(rate / 2);
        EXPECT_EQ(_mixer.GetState(stream), State::stopped);
        _mixer.FreeStream(stream);
    }
}

TEST_F(Mixer, SamplesAndStreamsPlayEveryFrameInOrderAcrossTheLoop)
{
    // A sawtooth of 30000 frames: longer than a block and the stream's ring
    // (half a second), so runs split at the sound's end and at the ring's.
    constexpr int length = 30000;
    std::vector<float> saw(length);
    // One frame up the ramp is a step of 1 / 997, within the tolerance below, but a skipped or
    // repeated frame still shows at the next drop from nearly 0.5 to -0.5, where the values differ
    // by almost 1.
    for (int i = 0; i < length; ++i)
        saw[i] = static_cast<float>(i % 997) / 997.0f - 0.5f;
    const std::string wav = MakeWav(saw, 1, rate);
    const Handle sample = _mixer.LoadSample(wav.data(), wav.size(), 1, false);
    const Handle stream = Stream(wav);
    ASSERT_NE(sample, alayer::no_handle);
    ASSERT_NE(stream, alayer::no_handle);
    struct Case {
        const char* name;
        float rate;
        float pan;
    };
    const Case cases[] = {
        { "own rate, centred", 0.0f, 0.0f },
        { "own rate, panned", 0.0f, 40.0f },
        { "faster", 1.5f * rate, 0.0f },
        { "slower", 0.75f * rate, -30.0f },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Sample frames moved per output frame: 1.5 for the faster case, 0.75 for the slower.
        const double step = (c.rate > 0.0f ? c.rate : rate) / static_cast<double>(rate);
        for (const Handle channel : { _mixer.SampleChannel(sample, true), stream }) {
            SCOPED_TRACE(channel == stream ? "stream" : "sample");
            _mixer.SetLoop(channel, true);
            _mixer.SetAttribute(channel, Attribute::rate, c.rate);
            _mixer.SetAttribute(channel, Attribute::pan, c.pan);
            _mixer.Play(channel, true);
            // Twice the length crosses the loop in each case: even at 0.75 a frame it covers one
            // and a half rounds.
            Render(2 * length);
            // The expected gains follow the same rule as the pan test: 40 gives 0.6 on the left
            // and 1 on the right, -30 gives 1 and 0.7.
            const float left = c.pan > 0.0f ? 1.0f - c.pan / 100.0f : 1.0f;
            const float right = c.pan < 0.0f ? 1.0f + c.pan / 100.0f : 1.0f;
            int wrong = 0;
            for (int k = 128; k < 2 * length; ++k) { // after the first block's ramp to a new pan
                // Works out the source position anew for each frame, so no rounding error builds
                // up. In the slower case frame 39999 is at 29999.25, a quarter of the way from the
                // last value to the first, which is why the next index wraps.
                const double at = std::fmod(k * step, static_cast<double>(length));
                const int i0 = static_cast<int>(at);
                const float t = static_cast<float>(at - i0);
                const float x = saw[i0] + (saw[(i0 + 1) % length] - saw[i0]) * t;
                if (std::fabs(Left(k) - x * left) > 2e-3f || std::fabs(Right(k) - x * right) > 2e-3f)
                    ++wrong;
            }
            EXPECT_EQ(wrong, 0);
            // The sample allows one copy and refuses take-overs, so the next case gets its copy
            // only if this one has ended.
            _mixer.Stop(channel);
        }
    }
}

// Live sound the test hands over as it goes.
class QueuedSource : public alayer::LiveSource {
public:
    // Hands over at most what is queued and removes it. A short or empty read means nothing is
    // ready yet, not that the sound is over.
    int Read(float* out, int count) override
    {
        const int n = std::min(count, static_cast<int>(frames.size()));
        std::copy_n(frames.begin(), n, out);
        frames.erase(frames.begin(), frames.begin() + n);
        return n;
    }
    // The end counts only once the queue is drained, so frames queued before the flag was set are
    // still played.
    bool Ended() const override { return ended && frames.empty(); }
    std::vector<float> frames;
    bool ended = false;
};

TEST_F(Mixer, ALiveStreamWaitsForItsSourceAndEndsWithIt)
{
    // No source, a rate of 0 and three channels are each refused as bad parameters.
    for (const auto& [source, live_rate, channels] :
        { std::tuple { std::shared_ptr<QueuedSource>(), rate, 1 }, { std::make_shared<QueuedSource>(), 0, 1 },
            { std::make_shared<QueuedSource>(), rate, 3 } }) {
        EXPECT_EQ(_mixer.CreateLiveStream(source, live_rate, channels), alayer::no_handle);
        EXPECT_EQ(_mixer.last_error(), Error::param);
    }

    const auto source = std::make_shared<QueuedSource>();
    const Handle stream = _mixer.CreateLiveStream(source, rate, 1);
    ASSERT_NE(stream, alayer::no_handle);
    ASSERT_TRUE(_mixer.Play(stream, false));
    Render(1000);
    EXPECT_EQ(_mixer.GetState(stream), State::stalled) << "nothing ready is no end";
    EXPECT_EQ(Left(500), 0.0f);

    // 3000 frames are queued and 2000 rendered, leaving 1000 for the ending below. The 1000 silent
    // frames before do not count in the position.
    source->frames = ConstantSound(0.5f, 3000);
    Render(2000);
    EXPECT_EQ(_mixer.GetState(stream), State::playing);
    EXPECT_NEAR(Left(1500), 0.5f, 1e-4f);
    EXPECT_NEAR(_mixer.GetPosition(stream), 2000.0 / rate, 1e-3);

    // The flag is set with 1000 frames still to play, so sound lasts through frame 999 and silence
    // begins at 1000.
    source->ended = true;
    Render(2000);
    EXPECT_EQ(_mixer.GetState(stream), State::stopped);
    EXPECT_NEAR(Left(999), 0.5f, 1e-4f);
    EXPECT_EQ(Left(1000), 0.0f) << "ends where its source did";
    EXPECT_FALSE(_mixer.SetPosition(stream, 0.0)) << "live sound cannot be moved";
    EXPECT_TRUE(_mixer.FreeStream(stream));
}

// The decoding thread wakes to decode half a buffer at a time, and no sooner than
// the fullest need asks: a stream over half full is left alone, and a full ring
// lasts until half of it has played at the rate the stream plays.
TEST_F(Mixer, FeedsInHalfBufferChunksAndSaysWhenToFeedAgain)
{
    EXPECT_EQ(_mixer.Feed(), alayer::Mixer::max_feed_ms) << "nothing playing";
    ASSERT_TRUE(_mixer.SetStreamBuffer(1000)); // a ring of 65536 frames
    const Handle stream = Stream(MakeWav(ConstantSound(0.25f, rate * 4), 1, rate));
    ASSERT_TRUE(_mixer.Play(stream, true));
    // 32768 frames at 44100 a second last 743 ms.
    EXPECT_EQ(_mixer.Feed(), 743) << "a full ring lasts its half: 32768 frames";

    // 65536 - 30870 frames left: 1898 above half, 43 ms at the stream's rate.
    Render(rate * 7 / 10, false);
    EXPECT_EQ(_mixer.Feed(), 43) << "over half full: not decoded";
    // Another 4410 frames leave 30256, now under the half of 32768, so this feed decodes and the
    // wait is the full one again.
    Render(rate / 10, false);
    EXPECT_EQ(_mixer.Feed(), 743) << "under half: filled up";
    EXPECT_EQ(_mixer.GetState(stream), State::playing);

    _mixer.SetAttribute(stream, Attribute::rate, 2.0f * rate);
    // The ring is still full, but 32768 frames at 88200 a second last only 371 ms.
    EXPECT_EQ(_mixer.Feed(), 371) << "played twice as fast";
    _mixer.SlideAttribute(stream, Attribute::rate, 4.0f * rate, 1000);
    // The slide counts by the rate it is heading for, 176400, not by the one it has reached: 185
    // ms.
    EXPECT_EQ(_mixer.Feed(), 185) << "sliding towards four times as fast";
    _mixer.Pause(stream);
    // Setting the rate also ends the slide, and 0 means the stream's own 44100 again. A paused
    // stream is still planned for.
    _mixer.SetAttribute(stream, Attribute::rate, 0.0f);
    EXPECT_EQ(_mixer.Feed(), 743) << "paused at its own rate";
    EXPECT_TRUE(_mixer.FreeStream(stream));
    EXPECT_EQ(_mixer.Feed(), alayer::Mixer::max_feed_ms) << "freed";

    const auto source = std::make_shared<QueuedSource>();
    const Handle live = _mixer.CreateLiveStream(source, rate, 1);
    ASSERT_TRUE(_mixer.Play(live, false));
    EXPECT_EQ(_mixer.Feed(), alayer::Mixer::min_feed_ms) << "a live source is read as it comes";
}

// The decoding thread sleeps as long as the last feed said; what makes a stream
// need decoding sooner tells it so: a start or a move (the ring then holds only
// what the start decoded) and a faster rate. Nothing else wakes it.
TEST_F(Mixer, TellsTheDecodingSideOfNeedsTheLastFeedDidNotForesee)
{
    int wakes = 0;
    _mixer.SetFeedWake([&wakes] { ++wakes; });
    const Handle stream = Stream(MakeWav(ConstantSound(0.25f, rate * 4), 1, rate));
    const Handle sample = LoadWav(ConstantSound(0.5f, 1000));
    const Handle copy = _mixer.SampleChannel(sample, true);
    struct Case {
        const char* name;
        std::function<void()> call;
        bool wakes;
    };
    // The cases build on each other: each call starts from the state and rate the one before left,
    // so their order matters. Moving a paused stream wakes the decoding side at once and resuming
    // then adds no need, while moving a stopped one leaves the wake to the next start.
    const Case cases[] = {
        { "a stream starts", [&] { _mixer.Play(stream, true); }, true },
        { "a playing stream plays on", [&] { _mixer.Play(stream, false); }, false },
        { "a stream's volume", [&] { _mixer.SetAttribute(stream, Attribute::volume, 0.5f); }, false },
        { "a stream's volume slides", [&] { _mixer.SlideAttribute(stream, Attribute::volume, 1.0f, 100); },
            false },
        { "a stream plays faster", [&] { _mixer.SetAttribute(stream, Attribute::rate, 1.5f * rate); }, true },
        { "a stream plays slower", [&] { _mixer.SetAttribute(stream, Attribute::rate, 1.0f * rate); },
            false },
        { "a stream slides faster", [&] { _mixer.SlideAttribute(stream, Attribute::rate, 2.0f * rate, 100); },
            true },
        { "a stream slides slower", [&] { _mixer.SlideAttribute(stream, Attribute::rate, 1.0f * rate, 100); },
            false },
        { "a stream moves", [&] { _mixer.SetPosition(stream, 1.0); }, true },
        { "a stream pauses", [&] { _mixer.Pause(stream); }, false },
        { "a paused stream moves", [&] { _mixer.SetPosition(stream, 2.0); }, true },
        { "a paused stream resumes", [&] { _mixer.Play(stream, false); }, false },
        { "a stream stops", [&] { _mixer.Stop(stream); }, false },
        { "a stopped stream moves", [&] { _mixer.SetPosition(stream, 1.0); }, false },
        { "a stopped stream goes on", [&] { _mixer.Play(stream, false); }, true },
        { "a sample plays faster", [&] { _mixer.SetAttribute(copy, Attribute::rate, 2.0f * rate); }, false },
        { "a sample starts", [&] { _mixer.Play(copy, true); }, false },
    };
    for (const Case& c : cases) {
        const int before = wakes;
        c.call();
        // A call that creates a need must wake exactly once, not several times.
        EXPECT_EQ(wakes - before, c.wakes ? 1 : 0) << c.name;
    }
    // The callback refers to a local counter, while the mixer belongs to the fixture and outlives
    // it. The start after this also checks that a stream plays with no callback set.
    _mixer.SetFeedWake(nullptr);
    _mixer.Play(stream, true);
    EXPECT_TRUE(_mixer.FreeStream(stream));
}

TEST_F(Mixer, MovesAStreamAndKeepsItsPlaceWhenStopped)
{
    const Handle stream = Stream(MakeOgg(SineSound(440.0f, 0.5f, rate * 2, rate), 1, rate));
    _mixer.Play(stream, true);
    ASSERT_TRUE(_mixer.SetPosition(stream, 1.0));
    // Read back before any rendering, so the move itself must set the position.
    EXPECT_NEAR(_mixer.GetPosition(stream), 1.0, 1e-6);
    Render(rate / 10);
    EXPECT_NEAR(_mixer.GetPosition(stream), 1.1, 0.01);

    // Unlike a sample's copy, a stopped stream keeps its handle and place: rendering does not move
    // it, and playing without a restart goes on from 1.1.
    _mixer.Stop(stream);
    Render(rate / 10);
    EXPECT_NEAR(_mixer.GetPosition(stream), 1.1, 0.01);
    _mixer.Play(stream, false);
    Render(rate / 10);
    EXPECT_NEAR(_mixer.GetPosition(stream), 1.2, 0.01);
}

TEST_F(Mixer, AFreedStreamNoLongerReadsItsMemory)
{
    // The test owns these bytes itself, because the fixture would keep them alive until the end.
    auto image = std::make_unique<std::string>(MakeOgg(SineSound(440.0f, 0.5f, rate, rate), 1, rate));
    const Handle stream = _mixer.CreateStream(image->data(), image->size());
    _mixer.Play(stream, true);
    Render(2048);
    ASSERT_TRUE(_mixer.FreeStream(stream));
    image.reset(); // the address sanitizer catches any later read
    Render(4096);
    // A freed handle reads as stopped, but trying to play it is an error.
    EXPECT_EQ(_mixer.GetState(stream), State::stopped);
    EXPECT_FALSE(_mixer.Play(stream, true));
    EXPECT_EQ(_mixer.last_error(), Error::handle);
}

TEST_F(Mixer, RefusesBrokenDataWithAReason)
{
    const std::string wav = MakeWav(ConstantSound(0.5f, 1000), 1, rate);
    const std::string ogg = MakeOgg(SineSound(440.0f, 0.5f, 4000, rate), 1, rate);
    struct Case {
        const char* name;
        std::string bytes;
        Error error;
    };
    // Each cut goes through both the sample and the stream path, which must refuse it for the same
    // reason.
    const Case cases[] = {
        { "not audio", "hello, this is not a sound file at all", Error::format },
        { "wav head only", wav.substr(0, 44), Error::format },
        { "wav cut in its header", wav.substr(0, 30), Error::format },
        { "ogg cut in its headers", ogg.substr(0, 60), Error::format },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(_mixer.LoadSample(c.bytes.data(), c.bytes.size(), 4, true), alayer::no_handle);
        EXPECT_EQ(_mixer.last_error(), c.error);
        EXPECT_EQ(Stream(c.bytes), alayer::no_handle);
        EXPECT_EQ(_mixer.last_error(), c.error);
    }
    // A size of 0 is a wrong argument, reported apart from bytes that cannot be understood.
    EXPECT_EQ(_mixer.LoadSample(wav.data(), 0, 4, true), alayer::no_handle);
    EXPECT_EQ(_mixer.last_error(), Error::param);
    EXPECT_EQ(_mixer.CreateStreamFile("no/such/file.ogg"), alayer::no_handle);
    EXPECT_EQ(_mixer.last_error(), Error::file);
}

// SDL sizes a chunk's block by the length its header states: a WAV of a few
// kilobytes whose chunk claims a gigabyte must cost no more than a cut file.
TEST_F(Mixer, AWavChunkLongerThanTheFileCostsNoMoreThanTheFile)
{
    if (!quarn::test::AllocationWatch::supported())
        GTEST_SKIP() << "needs the sanitizer's allocation hooks";
    const std::string wav = MakeWav(ConstantSound(0.5f, 1000), 1, rate);
    struct Case {
        const char* name;
        const char* chunk;
        bool plays;
    };
    const Case cases[] = {
        { "data chunk", "data", true },
        { "format chunk", "fmt ", false },
    };
    quarn::test::TempDir dir;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string claims = wav;
        const std::size_t at = claims.find(c.chunk);
        ASSERT_NE(at, std::string::npos);
        // A chunk's length is the four bytes after its four-letter name, lowest byte first, so
        // these claim 0x46000000, about 1.17 billion bytes. The explicit count is needed because a
        // string made from the literal alone would stop at its first zero byte.
        claims.replace(at + 4, 4, std::string("\x00\x00\x00\x46", 4));
        // The same bytes are also read from disk, since a stream from a file takes another way in
        // than a sample from memory.
        dir.write("claims.wav", claims);

        // Starts watching only now, so building the bytes and writing the file are not measured.
        quarn::test::AllocationWatch watch;
        const Handle sample = _mixer.LoadSample(claims.data(), claims.size(), 1, true);
        const Handle stream = _mixer.CreateStreamFile(dir.file("claims.wav").c_str());
        // The file is about two kilobytes, so a megabyte is generous for honest work and far below
        // the length claimed.
        EXPECT_LT(watch.largest(), 1024u * 1024u);
        // A data chunk cut short still plays what is there; without a sound format chunk nothing
        // can be played.
        EXPECT_EQ(sample != alayer::no_handle, c.plays);
        EXPECT_EQ(stream != alayer::no_handle, c.plays);
    }
}

TEST_F(Mixer, PlaysWhatSurvivesOfACutOggStream)
{
    const std::string ogg = MakeOgg(SineSound(440.0f, 0.5f, rate * 12, rate), 1, rate);
    const Handle stream = Stream(ogg.substr(0, ogg.size() / 2));
    ASSERT_NE(stream, alayer::no_handle);
    // At four times the rate, three seconds of output could cover all twelve of the sound, so the
    // stream stops because its data ends and not because the render does.
    _mixer.SetAttribute(stream, Attribute::rate, 4.0f * rate); // through it quickly
    _mixer.Play(stream, true);
    Render(rate * 3);
    EXPECT_EQ(_mixer.GetState(stream), State::stopped);
    // Half the bytes should hold roughly six seconds. The bounds are wide because compressed bytes
    // are not spread evenly over time.
    EXPECT_GT(_mixer.GetPosition(stream), 1.0);
    EXPECT_LT(_mixer.GetPosition(stream), 9.0);
}

// Zero crossings of the left channel and its root mean square, over output frames
// from .. to - 1.
int CrossingsIn(const std::vector<float>& out, int from, int to)
{
    return Crossings(std::vector<float>(out.begin() + 2 * from, out.begin() + 2 * to));
}
float RmsIn(const std::vector<float>& out, int from, int to)
{
    // Summed as double, so that tens of thousands of small squares do not lose precision. The
    // range must not be empty, as its length divides the sum.
    double energy = 0.0;
    for (int i = from; i < to; ++i)
        energy += static_cast<double>(out[2 * static_cast<std::size_t>(i)])
            * out[2 * static_cast<std::size_t>(i)];
    return static_cast<float>(std::sqrt(energy / (to - from)));
}

// Half a second of a 441 Hz sine at the rate, in the channel count.
std::vector<float> HalfSecondTone(int sample_rate, int channels)
{
    std::vector<float> out;
    // Repeats each value once per channel, so the left output carries the same tone whatever the
    // channel count.
    for (float x : SineSound(441.0f, 0.5f, sample_rate / 2, sample_rate))
        out.insert(out.end(), static_cast<std::size_t>(channels), x);
    return out;
}

TEST_F(Mixer, PlaysEveryLinkOfAChainedOggAtItsOwnPitch)
{
    struct Case {
        const char* name;
        int first_rate;
        int first_channels;
        int second_rate;
        int second_channels;
        double seconds; // what plays
    };
    // Two half-second links make one second; in the last row the three-channel link is not played,
    // which leaves 0.5.
    const Case cases[] = {
        { "rate falls", 44100, 1, 22050, 1, 1.0 },
        { "rate rises", 22050, 1, 44100, 1, 1.0 },
        { "mono to stereo", 44100, 1, 44100, 2, 1.0 },
        { "stereo to mono at another rate", 22050, 2, 32000, 1, 1.0 },
        { "a link of three channels ends it", 44100, 1, 44100, 3, 0.5 },
    };
    // The length of one link in output frames, 22050, whatever rate the link was recorded at.
    const int half = rate / 2;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string chain
            = MakeOgg(HalfSecondTone(c.first_rate, c.first_channels), c.first_channels, c.first_rate, 1)
            + MakeOgg(HalfSecondTone(c.second_rate, c.second_channels), c.second_channels, c.second_rate, 2);

        // Decoded as it plays, and decoded whole as a sample.
        const Handle stream = Stream(chain);
        ASSERT_NE(stream, alayer::no_handle);
        alayer::ChannelInfo info;
        ASSERT_TRUE(_mixer.GetInfo(stream, &info));
        // A chain is described by its first link, even when a later one differs.
        EXPECT_EQ(info.rate, c.first_rate);
        EXPECT_EQ(info.channels, c.first_channels);
        const Handle sample = _mixer.LoadSample(chain.data(), chain.size(), 1, false);
        ASSERT_NE(sample, alayer::no_handle);
        EXPECT_EQ(_mixer.GetSampleRate(sample), c.first_rate);

        for (const Handle channel : { stream, _mixer.SampleChannel(sample, true) }) {
            _mixer.Play(channel, true);
            // Renders 1.2 s, so a chain of one second has to stop by itself within it.
            Render(rate * 6 / 5);
            EXPECT_EQ(_mixer.GetState(channel), State::stopped);
            // One octave apart is 2x the crossings: within 1% is the right pitch.
            EXPECT_NEAR(CrossingsIn(_out, half / 5, half * 4 / 5), 529 / 2, 3);
            EXPECT_NEAR(RmsIn(_out, half / 5, half * 4 / 5), 0.5f / std::sqrt(2.0f), 0.03f);
            if (c.seconds > 0.5) {
                // The window from 0.6 s to 0.9 s lies inside the second link, clear of the join
                // and the end. Its 0.3 s hold 441 * 2 * 0.3, about 264 crossings; a link played at
                // the first one's rate would give half or double that in the first two rows.
                EXPECT_NEAR(CrossingsIn(_out, half * 6 / 5, half * 9 / 5), 529 / 2, 3);
                EXPECT_NEAR(RmsIn(_out, half * 6 / 5, half * 9 / 5), 0.5f / std::sqrt(2.0f), 0.03f);
            }
            const int end = static_cast<int>(c.seconds * rate);
            // The sound must still be loud 10 frames before its end and exactly zero 10 frames
            // after it.
            EXPECT_GT(RmsIn(_out, end - 200, end - 10), 0.2f) << "plays to its end";
            EXPECT_EQ(RmsIn(_out, end + 10, end + 200), 0.0f) << "and not past it";
        }
        EXPECT_NEAR(_mixer.GetPosition(stream), c.seconds, 0.001) << "the length counts what played";

        // Positions in the second link land on the same timeline.
        if (c.seconds > 0.5) {
            // The second link starts at 0.5, so this is a quarter second into it. Another 0.1 s of
            // playing leads to 0.85 and holds 88 crossings if the pitch is right.
            ASSERT_TRUE(_mixer.SetPosition(stream, 0.75));
            _mixer.Play(stream, false);
            Render(rate / 10);
            EXPECT_NEAR(_mixer.GetPosition(stream), 0.85, 0.01);
            EXPECT_NEAR(Crossings(_out), 88, 2);
        }
        // A place past the end is accepted and becomes the end.
        ASSERT_TRUE(_mixer.SetPosition(stream, 5.0));
        EXPECT_NEAR(_mixer.GetPosition(stream), c.seconds, 0.001);
        _mixer.FreeStream(stream);
        _mixer.FreeSample(sample);
    }
}

TEST_F(Mixer, AChainedOggLinkThatBreaksOffKeepsItsTimeline)
{
    // Ten seconds at 22050 Hz, then half a second at 44100 Hz. A spoiled byte late in
    // the first link makes it deliver about six of its ten seconds.
    std::string chain = MakeOgg(SineSound(441.0f, 0.5f, 22050 * 10, 22050), 1, 22050, 1);
    // Only the first link is in the string so far, so the spoiled byte falls in it. The exclusive
    // or with a non-zero value always changes the byte, whatever it was.
    chain[chain.size() * 7 / 10] ^= 0x55;
    chain += MakeOgg(HalfSecondTone(44100, 1), 1, 44100, 2);

    const Handle stream = Stream(chain);
    ASSERT_NE(stream, alayer::no_handle);
    _mixer.Play(stream, true);
    // Eleven seconds, to pass the announced 10.5 even though part of the sound is lost.
    Render(rate * 11);
    EXPECT_EQ(_mixer.GetState(stream), State::stopped);
    EXPECT_NEAR(_mixer.GetPosition(stream), 10.5, 0.001) << "the length announced";
    // From 1 s to 2 s the first link is still whole and must sound at full level.
    EXPECT_NEAR(RmsIn(_out, rate, rate * 2), 0.5f / std::sqrt(2.0f), 0.03f);
    EXPECT_EQ(RmsIn(_out, rate * 7, rate * 19 / 2), 0.0f) << "what broke off is silence";
    // The second link plays in its place, at its pitch.
    EXPECT_NEAR(CrossingsIn(_out, rate * 101 / 10, rate * 104 / 10), 529 / 2, 3);
    // 21 / 2 is 10.5 s, the end of the second link: it must not run on to make up for the lost
    // part.
    EXPECT_EQ(RmsIn(_out, rate * 21 / 2 + 10, rate * 21 / 2 + 200), 0.0f);
}

TEST_F(Mixer, RecognisesTrackerModulesOnly)
{
    const std::string module = quarn::test::MakeTrackerModuleHead();
    const Handle handle = _mixer.LoadModule(module.data(), module.size());
    EXPECT_NE(handle, alayer::no_handle);
    EXPECT_TRUE(_mixer.FreeModule(handle));
    // The handle is gone after the first call, so freeing it again must fail.
    EXPECT_FALSE(_mixer.FreeModule(handle));

    const std::string ogg = MakeOgg(SineSound(440.0f, 0.5f, 4000, rate), 1, rate);
    EXPECT_EQ(_mixer.LoadModule(ogg.data(), ogg.size()), alayer::no_handle);
    EXPECT_EQ(_mixer.last_error(), Error::not_module);
}

TEST_F(Mixer, KeepsGlobalVolumesAndStreamBufferInRange)
{
    // Each kind has its own volume. Values outside the range are moved to its nearest end rather
    // than refused: 20000 becomes the maximum and -5 becomes 0.
    _mixer.SetGlobalVolume(alayer::Kind::stream, 3700);
    _mixer.SetGlobalVolume(alayer::Kind::module, 20000);
    _mixer.SetGlobalVolume(alayer::Kind::sample, -5);
    EXPECT_EQ(_mixer.GetGlobalVolume(alayer::Kind::stream), 3700);
    EXPECT_EQ(_mixer.GetGlobalVolume(alayer::Kind::module), alayer::max_global_volume);
    EXPECT_EQ(_mixer.GetGlobalVolume(alayer::Kind::sample), 0);

    EXPECT_TRUE(_mixer.SetStreamBuffer(1000));
    // A buffer length out of range is refused instead, and the earlier 1000 stays in force.
    EXPECT_FALSE(_mixer.SetStreamBuffer(10));
    EXPECT_EQ(_mixer.last_error(), Error::param);
    EXPECT_EQ(_mixer.GetStreamBuffer(), 1000);
}

} // namespace
