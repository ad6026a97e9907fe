// The screen fader's alpha over time, frame by frame.
#include "velmora/widgets/screen_fader.h"

#include <gtest/gtest.h>
#include <vector>

namespace {

TEST(ScreenFader, ClearsInWholeStepsAtItsSpeedAndClosesWhenClear)
{
    CScreenFader fader(100, 255, 255, false);
    fader.FadeIn(255, 0);
    EXPECT_TRUE(fader.IsOpen());
    // Ten frames of a tenth of a second each, at 255 a second.
    const int expected[] = { 230, 204, 179, 153, 128, 102, 77, 51, 26, 0 };
    for (int frame = 0; frame < 10; ++frame) {
        SCOPED_TRACE(frame);
        fader.Update(0.1f);
        EXPECT_EQ(fader.GetFade(), expected[frame]);
    }
    EXPECT_TRUE(fader.IsIdle());
    EXPECT_TRUE(fader.IsClosed());
}

TEST(ScreenFader, DarkensToItsUpperBoundAndStaysOpen)
{
    CScreenFader fader(100, 0, 100, false);
    fader.FadeOut(0, 200);
    fader.Update(1.0f);
    EXPECT_EQ(fader.GetFade(), 100);
    fader.Update(5.0f);
    EXPECT_EQ(fader.GetFade(), 200);
    EXPECT_TRUE(fader.IsIdle());
    EXPECT_TRUE(fader.IsOpen());
}

TEST(ScreenFader, ShortFramesCarryTheirFractionToTheNext)
{
    CScreenFader fader(100, 255, 10, false);
    fader.FadeIn(255, 0);
    // A tenth of an alpha step moves nothing but is kept.
    for (int i = 0; i < 9; ++i)
        fader.Update(0.01f);
    EXPECT_EQ(fader.GetFade(), 255);
    fader.Update(0.011f);
    EXPECT_EQ(fader.GetFade(), 254);
}

TEST(ScreenFader, FadeToMovesTowardsTheTargetOrNowhere)
{
    const struct {
        int from;
        int target;
        CScreenFader::FadeMode mode;
        bool open;
    } cases[] = {
        { 100, 40, CScreenFader::fade_clearing, true },
        { 100, 180, CScreenFader::fade_darkening, true },
        { 100, 100, CScreenFader::fade_idle, false },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.target);
        CScreenFader fader(100, static_cast<std::uint32_t>(c.from), 50, false);
        fader.FadeTo(c.target);
        EXPECT_EQ(fader.GetFadeMode(), c.mode);
        EXPECT_EQ(fader.IsOpen(), c.open);
    }
}

TEST(ScreenFader, SetFadeOpensAndClosesWithoutStoppingAFade)
{
    CScreenFader fader(100, 0, 255, false);
    fader.SetFade(128);
    EXPECT_TRUE(fader.IsOpen());
    fader.FadeIn(128, 0);
    fader.SetFade(64);
    EXPECT_EQ(fader.GetFadeMode(), CScreenFader::fade_clearing);
    fader.SetFade(0);
    EXPECT_TRUE(fader.IsClosed());
}

TEST(ScreenFader, AModalFaderTakesEveryPointAndAnotherNone)
{
    CScreenFader modal(100, 255, 0, false);
    CScreenFader see_through(100, 255, 0, true);
    EXPECT_TRUE(modal.ContainsBySelf(-5.0f, 3000.0f));
    EXPECT_FALSE(see_through.ContainsBySelf(10.0f, 10.0f));
}

// A modal cover holds the player's input while it darkens and while it stands,
// at a dim or black, and lets it through once it lifts away and is no darker
// than a dialog's dim: the picture under it reads.
TEST(ScreenFader, ALiftingCoverTakesNoPointOnceThePictureReads)
{
    const struct {
        const char* name;
        int from;
        int target;
        float seconds; // at 150 alpha units a second
        bool holds;
    } cases[] = {
        { "darkening to the dim", 0, CScreenFader::k_dim, 0.5f, true },
        { "standing at the dim", 0, CScreenFader::k_dim, 2.0f, true },
        { "lifting from black, still dark", CScreenFader::k_black, 0, 0.5f, true },
        { "lifting from black, now light", CScreenFader::k_black, 0, 0.9f, false },
        { "lifting from the dim", CScreenFader::k_dim, 0, 0.1f, false },
        { "lifting to a dim, not away", CScreenFader::k_black, 100, 2.0f, true },
        { "lifted away", CScreenFader::k_dim, 0, 2.0f, false },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CScreenFader fader(1, static_cast<std::uint32_t>(c.from), 150, false);
        fader.SetFade(c.from);
        fader.FadeTo(c.target);
        fader.Update(c.seconds);
        EXPECT_EQ(fader.IsModal(), c.holds);
        EXPECT_EQ(fader.IsOpen() && fader.ContainsBySelf(512.0f, 384.0f), c.holds);
    }
    // Darkened again, it holds input again.
    CScreenFader fader(1, CScreenFader::k_dim, 150, false);
    fader.SetFade(CScreenFader::k_dim);
    fader.FadeTo(0);
    EXPECT_FALSE(fader.IsModal());
    fader.FadeTo(CScreenFader::k_black);
    EXPECT_TRUE(fader.IsModal());
}

} // namespace
