// Sound themes: the random ranges, the environment sounds' schedule and the
// theme's music, over a media system that writes down what it is asked.
#include "null_media.h"
#include "quarn/core/random.h"
#include "quarn/xml/xml_file.h"
#include "scoped_slot.h"
#include "velmora/widgets/param_range.h"
#include "velmora/widgets/sound_theme.h"

#include <cmath>
#include <gtest/gtest.h>
#include <set>
#include <string>
#include <vector>

namespace {

using quarn::test::NullMedia;
using quarn::test::ScopedSlot;

// A media system that turns each music and sample request into one line of text, in the order
// asked, and remembers which music was played and not yet freed. The fixture puts it in the media
// slot, builds themes from XML text and drives them with Start, Update, Pause, Stop and Retrack,
// so a test compares the whole list of requests at once. The range tests need no media. Delays and
// ranges are drawn from the shared random generator, so it is seeded before anything that must
// repeat.
class RecordingMedia : public NullMedia {
public:
    using NullMedia::PlaySample;
    void PlayMusic(const std::string& name, int fade, int volume) override
    {
        calls.push_back("play " + name + " " + std::to_string(fade) + " " + std::to_string(volume));
        playing.insert(name);
    }
    void StopMusic(const std::string& name, int fade) override
    {
        // The name stays in playing, so a stopped track still answers as present and as playing
        // here. Only a free takes it out.
        calls.push_back("stop " + name + " " + std::to_string(fade));
    }
    void FreeMusic(const std::string& name, int fade) override
    {
        calls.push_back("free " + name + " " + std::to_string(fade));
        playing.erase(name);
    }
    void FadeMusic(const std::string& name, int fade, int volume, int hold) override
    {
        calls.push_back("fade " + name + " " + std::to_string(fade) + " " + std::to_string(volume) + " "
            + std::to_string(hold));
    }
    // Both questions are answered from the same set, so this class knows no music that is loaded
    // but silent.
    bool HasMusic(const std::string& name) override { return playing.count(name) != 0; }
    bool IsMusicPlaying(const std::string& name) override { return playing.count(name) != 0; }
    void PlaySample(
        const std::string& name, int volume, int pan, float pitch, const quarn::MusicFadeData*, bool) override
    {
        // The pitch is written as rounded hundredths to keep the text exact: a float near 1.2
        // gives 120, where plain cutting could give 119.
        calls.push_back("sample " + name + " " + std::to_string(volume) + " " + std::to_string(pan) + " "
            + std::to_string(std::lround(pitch * 100.0f)));
    }

    std::vector<std::string> calls;
    std::set<std::string> playing;
};

// Goes through the same two steps as a real load, first splitting the text into items and then
// reading each one.
ParamRange Range(const std::string& text, bool integer, int multiplier)
{
    ParamRange range;
    range.Load(ParamRange::SplitItems(text), integer, multiplier);
    return range;
}

TEST(ParamRange, ReadsSinglesPairsAndAtMostFiveItems)
{
    // The multiplier is applied before the fraction is cut toward zero: 0.0015 by 1000 is 1.5 and
    // gives 1, and -1.9 gives -1. A missing upper bound repeats the lower one, a third part is
    // ignored, and the sixth item is dropped. A lone slash still makes a range of zeros, while an
    // empty text makes none.
    const struct {
        const char* text;
        bool integer;
        int multiplier;
        std::vector<std::pair<int, int>> ranges;
    } cases[] = {
        { "5", true, 1, { { 5, 5 } } },
        { "3/7", true, 1, { { 3, 7 } } },
        { "1.5/2", false, 1000, { { 1500, 2000 } } },
        { "0.0015", false, 1000, { { 1, 1 } } },
        { "-1.9", false, 1, { { -1, -1 } } },
        { "1, 2 3,4 5 6", true, 1, { { 1, 1 }, { 2, 2 }, { 3, 3 }, { 4, 4 }, { 5, 5 } } },
        { "/", true, 1, { { 0, 0 } } },
        { "4/", true, 1, { { 4, 4 } } },
        { "2/3/9", true, 10, { { 20, 30 } } },
        { "", true, 1, {} },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const ParamRange range = Range(c.text, c.integer, c.multiplier);
        // This has to stop the test, because the loop below uses the loaded count to index the
        // expected ranges.
        ASSERT_EQ(range.GetCount(), c.ranges.size());
        for (unsigned i = 0; i < range.GetCount(); ++i) {
            EXPECT_EQ(range.GetRange(i).min, c.ranges[i].first);
            EXPECT_EQ(range.GetRange(i).max, c.ranges[i].second);
        }
    }
}

TEST(ParamRange, DrawsWithinTheLoadedRangesAndRepeatsWithTheSeed)
{
    const ParamRange empty;
    EXPECT_EQ(empty.GetValue(), 0);
    // The last pair is written high to low and must still draw from 4 to 9. Together with 3/7 that
    // makes the span from 3 to 9 which the check accepts, beside the single 100.
    const ParamRange range = Range("3/7 100 9/4", true, 1);
    quarn::core::random_seed(77);
    std::vector<int> first;
    std::set<int> seen;
    for (int i = 0; i < 300; ++i) {
        const int value = range.GetValue();
        first.push_back(value);
        seen.insert(value);
        EXPECT_TRUE((value >= 3 && value <= 9) || value == 100) << value;
    }
    EXPECT_EQ(seen.count(100), 1u);
    EXPECT_GT(seen.size(), 5u) << "both ranges are drawn from across their width";
    // The same seed must give the same 300 values in the same order.
    quarn::core::random_seed(77);
    for (int expected : first)
        EXPECT_EQ(range.GetValue(), expected);
}

class SoundThemeTest : public ::testing::Test {
protected:
    // The delay test sets this same number again before its second theme, so both themes begin
    // from the same generator state.
    void SetUp() override { quarn::core::random_seed(4321); }

    CSoundTheme Load(const char* xml)
    {
        // The document ends with this call, so the returned theme has to have read all it needs by
        // then.
        const quarn::CXmlFile document(xml, quarn::CXmlFile::xml_text);
        CSoundTheme theme;
        theme.Load(document.SelectFirstNode("SoundTheme"));
        return theme;
    }

    RecordingMedia media;
    // Declared after media and so destroyed before it: the slot's own clean-up runs while the
    // object it points to still exists.
    ScopedSlot<quarn::engine::layer, quarn::IMedia> _media { quarn::engine::media, &media };
};

TEST_F(SoundThemeTest, StartsItsMusicAndPlaysASampleWithoutDelaysOnce)
{
    // The pan is a range of one value, so its draw is known beforehand. The fade time is written
    // in seconds and kept in milliseconds, 1.5 becoming 1500.
    CSoundTheme theme = Load(R"(<SoundTheme><Music alias="menu" volume="70" fade_time="1.5"/>
        <Environment><Sample alias="bird" volume="40" pan="-10/-10" freq="120"/></Environment></SoundTheme>)");
    EXPECT_EQ(theme.GetMusicFade(), 1500);
    theme.Start();
    theme.Update();
    // The second update must add no request: a sample with neither delay is done after one play.
    theme.Update();
    EXPECT_EQ(media.calls, (std::vector<std::string> { "play menu 1500 70", "sample bird 40 -10 120" }));
    EXPECT_TRUE(theme.GetSamples()[0].IsDone());
}

TEST_F(SoundThemeTest, UnsetLevelsAskForTheSoundsOwn)
{
    CSoundTheme theme = Load(R"(<SoundTheme><Environment><Sample alias="drop"/></Environment></SoundTheme>)");
    EXPECT_EQ(theme.GetMusicVolume(), quarn::media_default_volume);
    theme.Start();
    theme.Update();
    // Levels that were not written reach the media system as these negative values. The last is a
    // pitch of -202, recorded in hundredths.
    EXPECT_EQ(media.calls.back(), "sample drop -200 -201 -20200");
}

TEST_F(SoundThemeTest, DelaysAreDrawnFromTheirRangesWithTheSeed)
{
    const char* xml = R"(<SoundTheme><Environment>
        <Sample alias="a" start_delay="2/4" repeat_delay="10/20"/>
        <Sample alias="b" repeat_delay="0.5"/>
        <Sample alias="c"/></Environment></SoundTheme>)";
    CSoundTheme theme = Load(xml);
    theme.Start();
    const int a = theme.GetSamples()[0].GetDelay();
    EXPECT_GE(a, 2000);
    EXPECT_LE(a, 4000);
    EXPECT_EQ(theme.GetSamples()[1].GetDelay(), 500) << "without a start delay the repeat delay waits first";
    EXPECT_EQ(theme.GetSamples()[2].GetDelay(), 0);
    // The seed is set before loading, as SetUp did for the first theme, so any draws come in the
    // same order.
    quarn::core::random_seed(4321);
    CSoundTheme again = Load(xml);
    again.Start();
    EXPECT_EQ(again.GetSamples()[0].GetDelay(), a);
}

TEST_F(SoundThemeTest, PauseWithoutMusicDoesNothingAndStartBeginsAfresh)
{
    CSoundTheme theme = Load(R"(<SoundTheme><Environment><Sample alias="bird"/></Environment></SoundTheme>)");
    // With no music to fade, the theme must not count as paused, or the next Start would be taken
    // for a resume and the sample would not begin.
    theme.Pause();
    EXPECT_FALSE(theme.IsPaused());
    theme.Start();
    theme.Update();
    EXPECT_EQ(media.calls.back(), "sample bird -200 -201 -20200");
}

TEST_F(SoundThemeTest, PauseAndResumeFadeTheMusicDownAndBack)
{
    CSoundTheme theme = Load(R"(<SoundTheme><Music alias="city" volume="60" fade_time="0.5"/></SoundTheme>)");
    theme.Start();
    theme.Pause();
    theme.Pause();
    EXPECT_TRUE(theme.IsPaused());
    // On a paused theme Start fades the music up again and asks for no second play. The repeated
    // Pause above leaves no line either, so the list holds one fade down and one fade up.
    theme.Start();
    theme.Stop();
    EXPECT_EQ(media.calls,
        (std::vector<std::string> {
            "play city 500 60", "fade city 500 0 0", "fade city 500 100 0", "stop city 500" }));
}

TEST_F(SoundThemeTest, RetrackChangesTheMusicAndPlaysItOnlyWhenTheOldOnePlayed)
{
    CSoundTheme theme = Load(R"(<SoundTheme><Music alias="one" volume="50" fade_time="1"/></SoundTheme>)");
    theme.Retrack("one");
    EXPECT_TRUE(media.calls.empty());
    theme.Retrack("two");
    EXPECT_EQ(theme.GetMusicAlias(), "two");
    EXPECT_TRUE(media.calls.empty()) << "nothing played, so nothing starts";
    theme.Start();
    // By now "two" is in the playing set, so the change frees it and plays "three" with the fade
    // and volume the theme was loaded with.
    theme.Retrack("three");
    EXPECT_EQ(media.calls,
        (std::vector<std::string> { "play two 1000 50", "free two 1000", "play three 1000 50" }));
}

} // namespace
