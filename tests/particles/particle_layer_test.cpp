#include "particle_files.h"
#include "pfx/library.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

using quarn::test::OneEmitter;

// One particle that stands still at (100, 50) for a life of 1000 ms, in an atlas
// of 64 x 64 where its strip of four 8 x 8 frames is the only image.
class ParticleLayer : public ::testing::Test {
protected:
    void Load(const std::string& layer_settings)
    {
        const std::string text
            = OneEmitter("duration 2000\nlayer\nimage p.png 8 8\nframes 4\nburst 1\nwindow 0 10\n"
                         "life 1000\n"
                + layer_settings + "\nend\n");
        std::vector<std::string> errors;
        _emitter = quarn::test::LoadEmitter(_library, text, "e", &errors);
        ASSERT_NE(_emitter, pfx::no_handle);
        ASSERT_TRUE(errors.empty()) << errors.front();
        _library.SetPosition(_emitter, { 100.0f, 50.0f });
        ASSERT_TRUE(_library.CreateAtlases(64, 64));
    }
    const pfx::ParticleQuad& At(double ms)
    {
        _library.Update(_emitter, ms);
        EXPECT_EQ(_library.FillRenderList(_emitter, 0, &_list), 1);
        return _list.quads[0];
    }

    pfx::Library _library;
    pfx::EmitterHandle _emitter = pfx::no_handle;
    pfx::RenderList _list;
};

TEST_F(ParticleLayer, SizeColourAlphaAndFrameFollowTheLife)
{
    Load("size 0:10 1:30\ncolour 0:FF0000 1:0000FF\nalpha 0:1 1:0");
    struct Step {
        double ms; // to go on by
        float size;
        std::uint32_t colour;
        int frame;
    };
    const Step steps[] = {
        { 1, 10.02f, 0xFFFF0000u, 0 },
        { 249, 15.0f, 0xBFBF0040u, 1 },
        { 350, 22.0f, 0x66660099u, 2 },
        { 390, 29.8f, 0x030300FCu, 3 },
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.ms);
        const pfx::ParticleQuad& quad = At(step.ms);
        const float half = step.size / 2;
        const float expected[4][2] = { { 100 - half, 50 - half }, { 100 + half, 50 - half },
            { 100 + half, 50 + half }, { 100 - half, 50 + half } };
        for (int c = 0; c < 4; ++c) {
            EXPECT_NEAR(quad.corners[c].x, expected[c][0], 1e-3f) << c;
            EXPECT_NEAR(quad.corners[c].y, expected[c][1], 1e-3f) << c;
        }
        EXPECT_EQ(quad.colour, step.colour);
        // The strip is 4 * 8 pixels wide at (0, 0) of the atlas.
        const float left = step.frame * 8 / 64.0f;
        EXPECT_FLOAT_EQ(quad.corners[0].u, left);
        EXPECT_FLOAT_EQ(quad.corners[1].u, left + 8 / 64.0f);
        EXPECT_FLOAT_EQ(quad.corners[2].u, left + 8 / 64.0f);
        EXPECT_FLOAT_EQ(quad.corners[3].u, left);
        EXPECT_FLOAT_EQ(quad.corners[0].v, 0.0f);
        EXPECT_FLOAT_EQ(quad.corners[2].v, 8 / 64.0f);
    }
    EXPECT_EQ(_list.atlas, 0);
    EXPECT_FALSE(_list.additive);
}

TEST_F(ParticleLayer, AFrameRateRunsTheStripRoundAndRound)
{
    Load("fps 10");
    struct Step {
        double ms;
        int frame;
    };
    const Step steps[] = { { 50, 0 }, { 100, 1 }, { 200, 3 }, { 100, 0 }, { 100, 1 } };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.ms);
        EXPECT_FLOAT_EQ(At(step.ms).corners[0].u, step.frame * 8 / 64.0f);
    }
}

TEST_F(ParticleLayer, AnAngleTurnsTheCornersClockwise)
{
    Load("size 0:10\nangle 90\nblend add");
    const pfx::ParticleQuad& quad = At(1);
    // The top-left corner of the square turned a quarter clockwise is its top right.
    EXPECT_NEAR(quad.corners[0].x, 105.0f, 1e-3f);
    EXPECT_NEAR(quad.corners[0].y, 45.0f, 1e-3f);
    EXPECT_NEAR(quad.corners[1].x, 105.0f, 1e-3f);
    EXPECT_NEAR(quad.corners[1].y, 55.0f, 1e-3f);
    EXPECT_TRUE(_list.additive);
}

TEST_F(ParticleLayer, ASpinTurnsTheParticleOverItsLife)
{
    Load("size 0:10\nspin 180");
    const pfx::ParticleQuad& quad = At(500);
    // Half a second at 180 degrees a second: a quarter turn.
    EXPECT_NEAR(quad.corners[0].x, 105.0f, 1e-2f);
    EXPECT_NEAR(quad.corners[0].y, 45.0f, 1e-2f);
}

TEST_F(ParticleLayer, QuadsOfAFrameThatIsNotSquareKeepItsShape)
{
    const std::string text = OneEmitter("layer\nimage wide.png 20 10\nburst 1\nlife 1000\nsize 0:10\nend");
    _emitter = quarn::test::LoadEmitter(_library, text, "e");
    _library.CreateAtlases(64, 64);
    const pfx::ParticleQuad& quad = At(1);
    EXPECT_NEAR(quad.corners[1].x - quad.corners[0].x, 10.0f, 1e-4f);
    EXPECT_NEAR(quad.corners[3].y - quad.corners[0].y, 5.0f, 1e-4f);
}

TEST_F(ParticleLayer, ParticlesAreListedOldestFirst)
{
    const std::string text = OneEmitter("layer\nimage p.png 8 8\nrate 100\nlife 1000\nsize 0:0 1:100\nend");
    _emitter = quarn::test::LoadEmitter(_library, text, "e");
    _library.CreateAtlases(64, 64);
    _library.Update(_emitter, 200.0);
    ASSERT_EQ(_library.FillRenderList(_emitter, 0, &_list), 20);
    for (int i = 1; i < _list.count; ++i)
        EXPECT_GT(_list.quads[i - 1].corners[1].x - _list.quads[i - 1].corners[0].x,
            _list.quads[i].corners[1].x - _list.quads[i].corners[0].x)
            << i;
}

TEST_F(ParticleLayer, NothingIsListedWithoutParticlesOrAPlaceInTheAtlases)
{
    const std::string text = OneEmitter("layer\nimage p.png 8 8\nburst 1\nlife 1000\nend");
    _emitter = quarn::test::LoadEmitter(_library, text, "e");
    _library.Update(_emitter, 10.0);
    // No atlases made yet.
    EXPECT_EQ(_library.FillRenderList(_emitter, 0, &_list), 0);
    EXPECT_EQ(_list.quads, nullptr);
    EXPECT_EQ(_list.atlas, -1);
    _library.CreateAtlases(64, 64);
    EXPECT_EQ(_library.FillRenderList(_emitter, 0, &_list), 1);
    EXPECT_EQ(_library.FillRenderList(_emitter, 1, &_list), 0);
    EXPECT_EQ(_library.FillRenderList(_emitter, 0, nullptr), 0);
    _library.Stop(_emitter);
    EXPECT_EQ(_library.FillRenderList(_emitter, 0, &_list), 0);
}

} // namespace
