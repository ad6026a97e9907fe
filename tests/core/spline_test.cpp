#include "quarn/core/spline.h"

#include <gtest/gtest.h>
#include <vector>

namespace {

using quarn::core::build_cubic_spline;
using quarn::core::build_hermite_spline;
using quarn::core::build_linear_spline;
using quarn::core::spline;
using quarn::core::spline_builder;

struct sample {
    float x;
    float y;
};

struct curve_case {
    const char* name;
    spline_builder builder;
    std::vector<float> knots;
    std::vector<float> values;
    std::vector<sample> samples;
};

TEST(Spline, ValuesAtKnotsBetweenAndBeyond)
{
    const curve_case cases[] = {
        { "linear", build_linear_spline, { 0, 1, 3 }, { 0, 10, 20 },
            { { 0, 0 }, { 1, 10 }, { 3, 20 }, { 0.5f, 5 }, { 2, 15 }, { -1, -10 }, { 4, 25 } } },
        { "cubic hill", build_cubic_spline, { 0, 1, 2 }, { 0, 1, 0 },
            { { 0, 0 }, { 1, 1 }, { 2, 0 }, { 0.5f, 0.75f }, { 1.5f, 0.75f } } },
        { "two-knot cubic is a line", build_cubic_spline, { 1, 3 }, { 2, 6 },
            { { 1, 2 }, { 3, 6 }, { 2, 4 }, { 0, 0 }, { 5, 10 } } },
        { "cubic, uneven knots", build_cubic_spline, { 0, 1, 3, 4, 7 }, { 1, -2, 5, 5, 0 },
            { { 0, 1 }, { 1, -2 }, { 3, 5 }, { 4, 5 }, { 7, 0 } } },
        { "no builder joins with lines", nullptr, { 0, 2 }, { 0, 4 }, { { 1, 2 }, { 2, 4 } } },
        { "more knots than values", build_linear_spline, { 0, 1, 2 }, { 3, 5 }, { { 0.5f, 4 }, { 2, 7 } } },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        spline curve;
        curve.build(c.knots, c.values, c.builder);
        EXPECT_FALSE(curve.is_constant());
        for (const sample& s : c.samples) {
            SCOPED_TRACE(s.x);
            EXPECT_NEAR(curve(s.x), s.y, 1e-5);
        }
    }
}

TEST(Spline, DataLayout)
{
    std::vector<float> data;
    build_linear_spline({ 0, 1, 3 }, { 0, 10, 20 }, data);
    const std::vector<float> expected = {
        14,
        3,
        3,
        0,
        1,
        3,
        0,
        10,
        0,
        0,
        10,
        5,
        0,
        0,
    };
    EXPECT_EQ(data, expected);
}

TEST(Spline, CubicEndSegmentsHaveNoCubicTerm)
{
    std::vector<float> data;
    build_cubic_spline({ 0, 1, 2 }, { 0, 1, 0 }, data);
    ASSERT_EQ(data.size(), 14u);
    // Segment 0 at 6..9, segment 1 at 10..13.
    EXPECT_FLOAT_EQ(data[6], 0);
    EXPECT_FLOAT_EQ(data[7], 2);
    EXPECT_FLOAT_EQ(data[8], -1);
    EXPECT_FLOAT_EQ(data[9], 0);
    EXPECT_FLOAT_EQ(data[10], 1);
    EXPECT_FLOAT_EQ(data[11], 0);
    EXPECT_FLOAT_EQ(data[13], 0);
}

TEST(Spline, CubicIsSmoothAtInteriorKnots)
{
    const std::vector<float> knots = { 0, 1, 3, 4, 7, 7.5f };
    const std::vector<float> values = { 1, -2, 5, 5, 0, 2 };
    std::vector<float> data;
    build_cubic_spline(knots, values, data);
    const std::size_t n = knots.size();
    ASSERT_EQ(data.size(), 5 * n - 1);
    for (std::size_t i = 1; i + 1 < n; ++i) {
        SCOPED_TRACE(i);
        const float* before = data.data() + 3 + n + 4 * (i - 1);
        const float* after = before + 4;
        const float h = knots[i] - knots[i - 1];
        const float value = before[0] + before[1] * h + before[2] * h * h + before[3] * h * h * h;
        const float slope = before[1] + 2 * before[2] * h + 3 * before[3] * h * h;
        const float bend = 2 * before[2] + 6 * before[3] * h;
        EXPECT_NEAR(value, after[0], 1e-4);
        EXPECT_NEAR(slope, after[1], 1e-4);
        EXPECT_NEAR(bend, 2 * after[2], 1e-3);
    }
}

TEST(Spline, HermiteTakesTheGivenSlopes)
{
    std::vector<float> data;
    build_hermite_spline({ 0, 2, 3 }, { 0, 0, 1 }, { 1, -1, 2 }, data);
    ASSERT_EQ(data.size(), 14u);
    const float h = 1e-3f;
    const struct {
        int segment;
        float t;
        float value;
        float slope;
    } ends[] = { { 0, 0, 0, 1 }, { 0, 2, 0, -1 }, { 1, 0, 0, -1 }, { 1, 1, 1, 2 } };
    for (const auto& e : ends) {
        SCOPED_TRACE(testing::Message() << e.segment << " at " << e.t);
        const float* c = data.data() + 6 + 4 * e.segment;
        const auto at = [c](float t) { return ((c[3] * t + c[2]) * t + c[1]) * t + c[0]; };
        EXPECT_NEAR(at(e.t), e.value, 1e-5);
        EXPECT_NEAR((at(e.t + h) - at(e.t - h)) / (2 * h), e.slope, 1e-2);
    }
}

TEST(Spline, ConstantCurves)
{
    spline curve(2.5f);
    EXPECT_TRUE(curve.is_constant());
    EXPECT_EQ(curve(-100), 2.5f);
    curve.build({}, {}, build_cubic_spline);
    EXPECT_EQ(curve(3), 2.5f); // no knots keep the constant
    curve.build({ 4 }, { 7 }, build_cubic_spline);
    EXPECT_TRUE(curve.is_constant());
    EXPECT_EQ(curve(0), 7.0f);
    curve.build({ 0, 1 }, { 0, 1 }, build_linear_spline);
    curve.build({ 5 }, { -1 }, build_linear_spline);
    EXPECT_EQ(curve(0.5f), -1.0f); // a rebuild drops the old segments
}

TEST(Spline, BuildersWithTooFewKnots)
{
    std::vector<float> data = { 1, 2, 3 };
    build_cubic_spline({}, {}, data);
    EXPECT_TRUE(data.empty());
    build_cubic_spline({ 4 }, { 7 }, data);
    EXPECT_EQ(data, (std::vector<float> { 4, 3, 1, 4 }));
    build_hermite_spline({ 0, 1 }, { 0, 1 }, { 1 }, data);
    EXPECT_EQ(data, (std::vector<float> { 4, 3, 1, 0 }));
}

TEST(Spline, ResultsDoNotDependOnQueryOrder)
{
    const std::vector<float> knots = { 0, 1, 2, 4, 5, 8, 9, 12 };
    const std::vector<float> values = { 0, 3, -1, 2, 2, 7, 0, 1 };
    spline walked;
    walked.build(knots, values, build_cubic_spline);
    // Neighbouring steps, far jumps both ways, beyond both ends, and exact knots.
    const float xs[]
        = { 0.5f, 1.5f, 2.5f, 1.0f, 0.2f, 11.0f, 3.0f, -2.0f, 15.0f, 8.0f, 7.9f, 9.0f, 4.0f, 4.5f };
    for (float x : xs) {
        SCOPED_TRACE(x);
        spline fresh;
        fresh.build(knots, values, build_cubic_spline);
        EXPECT_EQ(walked(x), fresh(x));
    }
}

} // namespace
