#include "png_bytes.h"
#include "test_clips.h"
#include "test_sounds.h"
#include "vclip/clip.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace {

using quarn::test::ClipColour;
using quarn::test::k_clip_blue;
using quarn::test::k_clip_green;
using quarn::test::k_clip_red;
using quarn::test::k_clip_white;
using quarn::test::SolidClip;
using vclip::State;

// Waits for the decoding thread, at most a generous while on a loaded machine.
bool WaitFor(const std::function<bool()>& done)
{
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!done()) {
        if (std::chrono::steady_clock::now() > until)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

bool Near(std::uint32_t word, const ClipColour& c)
{
    // Words are 0xAARRGGBB; VP8 keeps flat colours within a few levels.
    const int r = static_cast<int>((word >> 16) & 0xFF);
    const int g = static_cast<int>((word >> 8) & 0xFF);
    const int b = static_cast<int>(word & 0xFF);
    return (word >> 24) == 0xFF && std::abs(r - c.r) <= 12 && std::abs(g - c.g) <= 12
        && std::abs(b - c.b) <= 12;
}

std::string Hex(std::uint32_t word)
{
    char text[16];
    std::snprintf(text, sizeof text, "%08X", word);
    return text;
}

TEST(Clip, ShowsEachPictureInItsColourFromItsTimeAndDropsThosePassedBy)
{
    const std::string bytes = SolidClip({ k_clip_red, k_clip_green, k_clip_blue, k_clip_white }, 10);
    vclip::Clip clip(bytes.data(), bytes.size());
    ASSERT_TRUE(WaitFor([&] { return clip.state() != State::opening; }));
    ASSERT_NE(clip.state(), State::failed) << clip.error();
    EXPECT_EQ(clip.width(), 64);
    EXPECT_EQ(clip.height(), 32);
    EXPECT_EQ(clip.sound(), nullptr);

    // Rows wider than the picture, as a texture's storage is.
    const int stride = 128;
    std::vector<std::uint32_t> out(static_cast<std::size_t>(stride) * 32, 0u);
    const struct {
        double seconds;
        ClipColour colour;
        bool all_decoded; // wait until the decoder has queued every picture
    } steps[] = {
        { 0.0, k_clip_red, false },
        { 0.15, k_clip_green, false },
        // Blue's time has passed: it is never shown. White must be queued by then,
        // or a slow decoder would rightly show blue, the latest one it has.
        { 0.35, k_clip_white, true },
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.seconds);
        if (step.all_decoded) {
            ASSERT_TRUE(WaitFor([&] { return clip.state() == State::ended; }));
        }
        ASSERT_TRUE(WaitFor([&] { return clip.PictureDue(step.seconds); }));
        ASSERT_TRUE(clip.TakePicture(step.seconds, out.data(), stride));
        for (const int at : { 0, 31 * stride + 63, 16 * stride + 32 })
            EXPECT_TRUE(Near(out[static_cast<std::size_t>(at)], step.colour))
                << Hex(out[static_cast<std::size_t>(at)]);
        EXPECT_EQ(out[64], 0u) << "nothing written past a row's picture";
        EXPECT_FALSE(clip.TakePicture(step.seconds, out.data(), stride)) << "nothing new";
    }
    ASSERT_TRUE(WaitFor([&] { return clip.state() == State::ended; }));
    EXPECT_FALSE(clip.Finished(0.38)) << "the last picture shows for its time";
    EXPECT_TRUE(clip.Finished(0.41));
}

TEST(Clip, ItsSoundComesAsFloatFramesAtItsOwnRateAndEnds)
{
    const int rate = 22050;
    const std::string bytes = SolidClip(std::vector<ClipColour>(10, k_clip_blue), 10, rate);
    vclip::Clip clip(bytes.data(), bytes.size());
    ASSERT_TRUE(WaitFor([&] { return clip.state() != State::opening; }));
    const std::shared_ptr<vclip::Sound> sound = clip.sound();
    ASSERT_NE(sound, nullptr) << clip.error();
    EXPECT_EQ(sound->rate(), rate);
    EXPECT_EQ(sound->channels(), 1);

    std::vector<std::uint32_t> out(64 * 32);
    std::vector<float> block(4096);
    long frames = 0;
    float peak = 0.0f;
    // The pictures are taken as they come, so the decoder never waits for them.
    ASSERT_TRUE(WaitFor([&] {
        clip.TakePicture(100.0, out.data(), 64);
        for (int got = sound->Read(block.data(), 4096); got > 0; got = sound->Read(block.data(), 4096)) {
            frames += got;
            for (int i = 0; i < got; ++i)
                peak = std::max(peak, std::fabs(block[static_cast<std::size_t>(i)]));
        }
        return sound->Ended();
    }));
    EXPECT_NEAR(frames, rate, 2048) << "one second of sound";
    EXPECT_NEAR(peak, 0.5f, 0.08f);
}

// Replaces the first run of bytes as it stands; false when there is none.
bool Patch(std::string& bytes, const std::string& from, const std::string& to)
{
    const std::size_t at = bytes.find(from);
    if (at == std::string::npos)
        return false;
    bytes.replace(at, from.size(), to);
    return true;
}

// A clip whose container and pictures say 16383 x 16383, the largest a VP8
// picture can say: a 256 x 256 clip with both sizes written over.
std::string GiantClip()
{
    std::string bytes = SolidClip({ k_clip_red }, 10, 0, 256, 256);
    const bool patched = Patch(bytes, std::string("\xB0\x82\x01\x00", 4), std::string("\xB0\x82\x3F\xFF", 4))
        && Patch(bytes, std::string("\xBA\x82\x01\x00", 4), std::string("\xBA\x82\x3F\xFF", 4))
        && Patch(bytes, std::string("\x9D\x01\x2A\x00\x01\x00\x01", 7),
            std::string("\x9D\x01\x2A\xFF\x3F\xFF\x3F", 7));
    EXPECT_TRUE(patched) << "the clip writer's layout changed";
    return bytes;
}

TEST(Clip, DataThatHoldsNoPlayablePictureFailsWithAReason)
{
    std::string noise(5000, '\0');
    for (std::size_t i = 0; i < noise.size(); ++i)
        noise[i] = static_cast<char>((i * 7919u + 13u) % 251u);
    const std::string whole = SolidClip({ k_clip_red, k_clip_green }, 10);
    const std::vector<std::uint8_t> png = quarn::test::MakePng(2, 2, std::vector<std::uint8_t>(16, 200));
    const struct {
        const char* name;
        std::string bytes;
        const char* reason; // a part of the error
    } cases[] = {
        { "empty", "", "empty" },
        { "noise", noise, "not a movie" },
        { "text", "<?xml version=\"1.0\"?><Dialog/>", "not a movie" },
        { "picture", std::string(png.begin(), png.end()), "not a movie" },
        { "sound only", quarn::test::MakeOgg(quarn::test::SineSound(440.0f, 0.5f, 8000, 8000), 1, 8000),
            "no pictures" },
        { "head cut", whole.substr(0, 120), "" },
        { "too wide", SolidClip({ k_clip_red }, 10, 0, 2064, 16), "its pictures are 2064 x 16, beyond" },
        { "too large to decode", GiantClip(), "its pictures are 16383 x 16383, beyond" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        vclip::Clip clip(c.bytes.data(), c.bytes.size());
        ASSERT_TRUE(WaitFor([&] { return clip.state() == State::failed || clip.state() == State::ended; }));
        EXPECT_EQ(clip.state(), State::failed);
        EXPECT_NE(clip.error().find(c.reason), std::string::npos) << clip.error();
        EXPECT_FALSE(clip.error().empty());
        EXPECT_EQ(clip.width(), 0);
        std::uint32_t word = 0;
        EXPECT_FALSE(clip.TakePicture(100.0, &word, 1));
        EXPECT_FALSE(clip.Finished(100.0)) << "a failure is no end of play";
    }
}

// A clip cut short plays what it holds and ends, and says it was damaged: its
// pictures and sound end well before the duration its container states. A
// whole clip says nothing.
TEST(Clip, ACutClipPlaysWhatItHoldsEndsAndSaysItIsDamaged)
{
    const std::string pictures = SolidClip(std::vector<ClipColour>(30, k_clip_green), 10);
    const std::string heard = SolidClip(std::vector<ClipColour>(30, k_clip_green), 10, 22050);
    const struct {
        const char* name;
        std::string bytes;
        const char* damage; // a part of it; empty: none
    } cases[] = {
        { "whole", pictures, "" },
        { "whole, with sound", heard, "" },
        { "cut to a half", pictures.substr(0, pictures.size() / 2), "it ends after " },
        { "cut to two thirds, with sound", heard.substr(0, heard.size() * 2 / 3), "it ends after " },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        vclip::Clip clip(c.bytes.data(), c.bytes.size());
        std::vector<std::uint32_t> out(64 * 32);
        std::vector<float> block(4096);
        int shown = 0;
        ASSERT_TRUE(WaitFor([&] {
            shown += clip.TakePicture(100.0, out.data(), 64) ? 1 : 0;
            if (const std::shared_ptr<vclip::Sound> sound = clip.sound())
                while (sound->Read(block.data(), 4096) > 0) { }
            return clip.Finished(100.0) || clip.state() == State::failed;
        }));
        EXPECT_EQ(clip.state(), State::ended) << clip.error();
        EXPECT_GE(shown, 1);
        EXPECT_TRUE(Near(out[0], k_clip_green));
        if (*c.damage)
            EXPECT_NE(clip.damage().find(c.damage), std::string::npos) << clip.damage();
        else
            EXPECT_EQ(clip.damage(), "");
    }
}

TEST(Clip, GoesAtOnceWhileItsDecoderWaitsForRoom)
{
    const std::string bytes = SolidClip(std::vector<ClipColour>(40, k_clip_red), 25, 22050);
    const auto start = std::chrono::steady_clock::now();
    {
        vclip::Clip clip(bytes.data(), bytes.size());
        ASSERT_TRUE(WaitFor([&] { return clip.PictureDue(10.0); }));
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        EXPECT_EQ(clip.state(), State::playing) << "nothing taken: the decoder waits";
    }
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(10));
}

TEST(Clip, SoundRingDropsWhatDoesNotFitAndEndsOnceDrained)
{
    vclip::Sound sound(10, 2, 0.4); // four frames of two channels
    const float in[12] = { 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12 };
    EXPECT_EQ(sound.Write(in, 3), 3);
    float out[12] = {};
    EXPECT_EQ(sound.Read(out, 2), 2);
    EXPECT_EQ(out[3], 4.0f);
    // Across the ring's end: one old frame and three new ones fit, the rest is dropped.
    EXPECT_EQ(sound.Write(in + 6, 3), 3);
    EXPECT_EQ(sound.Write(in, 2), 0);
    sound.End();
    EXPECT_FALSE(sound.Ended()) << "frames still wait";
    EXPECT_EQ(sound.Read(out, 6), 4);
    EXPECT_EQ(std::vector<float>(out, out + 8), (std::vector<float> { 5, 6, 7, 8, 9, 10, 11, 12 }));
    EXPECT_EQ(sound.Read(out, 6), 0);
    EXPECT_TRUE(sound.Ended());
}

} // namespace
