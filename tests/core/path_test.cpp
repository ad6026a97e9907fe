#include "quarn/core/path.h"

#include <cmath>
#include <gtest/gtest.h>
#include <vector>

namespace {

using quarn::core::build_cubic_spline;
using quarn::core::build_linear_spline;
using quarn::core::path;
using point = quarn::core::point2<float>;

void expect_point(const point& actual, float x, float y, float tolerance)
{
    EXPECT_NEAR(actual.x, x, tolerance);
    EXPECT_NEAR(actual.y, y, tolerance);
}

float distance(const point& a, const point& b)
{
    return std::hypot(a.x - b.x, a.y - b.y);
}

TEST(Path, StraightSegmentEndsAndMiddle)
{
    const struct {
        const char* name;
        quarn::core::spline_builder builder;
    } cases[]
        = { { "linear", build_linear_spline }, { "cubic", build_cubic_spline }, { "no builder", nullptr } };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        path p({ 0, 0 });
        p.build({ { 0, 0 }, { 100, 0 } }, c.builder, 0.05f);
        EXPECT_NEAR(p.length(), 100, 1e-3);
        const point start = p(0);
        const point end = p(1);
        EXPECT_EQ(start.x, 0.0f);
        EXPECT_EQ(start.y, 0.0f);
        EXPECT_EQ(end.x, 100.0f);
        EXPECT_EQ(end.y, 0.0f);
        expect_point(p(0.5f), 50, 0, 1e-3f);
        expect_point(p(0.25f), 25, 0, 1e-3f);
    }
}

TEST(Path, OnePointEverywhere)
{
    path p({ 3, 4 });
    for (float u : { 0.0f, 0.3f, 1.0f, 2.0f, -1.0f }) {
        SCOPED_TRACE(u);
        expect_point(p(u), 3, 4, 0);
    }
    EXPECT_EQ(p.length(), 0.0f);
    EXPECT_TRUE(p.table().empty());

    // A list of one distinct point behaves the same.
    p.build({ { 7, 8 }, { 7, 8 }, { 7, 8 } }, build_cubic_spline, 0.05f);
    expect_point(p(0.5f), 7, 8, 0);
    expect_point(p(1), 7, 8, 0);
}

TEST(Path, RepeatedPointsCountOnce)
{
    path once({ 0, 0 });
    once.build({ { 0, 0 }, { 50, 80 }, { 120, 10 } }, build_cubic_spline, 0.05f);
    path twice({ 0, 0 });
    twice.build(
        { { 0, 0 }, { 0, 0 }, { 50, 80 }, { 50, 80 }, { 120, 10 }, { 120, 10 } }, build_cubic_spline, 0.05f);
    EXPECT_EQ(twice.length(), once.length());
    for (float u : { 0.0f, 0.1f, 0.5f, 0.77f, 1.0f }) {
        SCOPED_TRACE(u);
        const point a = once(u);
        const point b = twice(u);
        EXPECT_EQ(a.x, b.x);
        EXPECT_EQ(a.y, b.y);
    }
}

TEST(Path, EmptyListLeavesThePathAlone)
{
    path p({ 0, 0 });
    p.build({ { 0, 0 }, { 100, 0 } }, build_linear_spline, 0.05f);
    p.build({}, build_cubic_spline, 0.5f);
    expect_point(p(0.5f), 50, 0, 1e-3f);
    EXPECT_NEAR(p.length(), 100, 1e-3);
}

TEST(Path, OnePointBuildKeepsBuilderAndTolerance)
{
    path p({ 0, 0 });
    p.build({ { 0, 0 }, { 40, 30 } }, build_linear_spline, 0.05f);
    p.build(point { 9, 9 });
    expect_point(p(0.4f), 9, 9, 0);
    EXPECT_TRUE(p.table().empty());
}

TEST(Path, ToleranceHasAFloor)
{
    const std::vector<point> points = { { 0, 0 }, { 30, 90 }, { 100, 0 }, { 160, 120 } };
    path floor({ 0, 0 });
    floor.build(points, build_cubic_spline, 0.001f);
    for (float tolerance : { 0.0f, -1.0f, 0.0005f }) {
        SCOPED_TRACE(tolerance);
        path p({ 0, 0 });
        p.build(points, build_cubic_spline, tolerance);
        ASSERT_EQ(p.table().size(), floor.table().size());
        EXPECT_EQ(p.length(), floor.length());
    }
    path loose({ 0, 0 });
    loose.build(points, build_cubic_spline, 0.5f);
    EXPECT_LT(loose.table().size(), floor.table().size());
}

TEST(Path, PolylineIsWalkedAtConstantSpeed)
{
    // Corners on the sampling grid (step 2), so the arc length is exact: 60 + 80.
    path p({ 0, 0 });
    p.build({ { 0, 0 }, { 60, 0 }, { 60, 80 } }, build_linear_spline, 0.05f);
    EXPECT_NEAR(p.length(), 140, 1e-3);
    const struct {
        float u;
        float x, y;
    } cases[] = { { 1.0f / 7, 20, 0 }, { 3.0f / 7, 60, 0 }, { 0.5f, 60, 10 }, { 5.0f / 7, 60, 40 },
        { 6.0f / 7, 60, 60 } };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.u);
        expect_point(p(c.u), c.x, c.y, 1e-3f);
    }
}

TEST(Path, CornerOffTheGridSplitsTheTable)
{
    // A step across the corner cuts it, which shows as a slower step: the table
    // gets a node of its own there and speed stays even on both legs.
    path p({ 0, 0 });
    p.build({ { 0, 0 }, { 99, 0 }, { 99, 101 } }, build_linear_spline, 0.05f);
    EXPECT_GE(p.table().size(), 2u);
    EXPECT_NEAR(p.length(), 200, 1);
    point previous = p(0);
    for (int i = 1; i <= 100; ++i) {
        const point q = p(i / 100.0f);
        SCOPED_TRACE(i);
        // Samples on one leg are evenly spaced; the sample pair around the corner cuts it.
        if (q.x < 98.5f || previous.y > 0.5f) {
            EXPECT_NEAR(distance(q, previous), p.length() / 100, 0.02f);
        }
        previous = q;
    }
}

TEST(Path, CurveIsWalkedAtNearlyConstantSpeed)
{
    path p({ 0, 0 });
    p.build({ { 0, 0 }, { 100, 100 }, { 200, 0 }, { 300, 100 }, { 320, 300 } }, build_cubic_spline, 0.05f);
    const int samples = 60;
    std::vector<float> steps;
    point previous = p(0);
    for (int i = 1; i <= samples; ++i) {
        const point q = p(static_cast<float>(i) / samples);
        steps.push_back(distance(q, previous));
        previous = q;
    }
    float total = 0;
    for (float s : steps)
        total += s;
    const float mean = total / samples;
    for (std::size_t i = 0; i < steps.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_NEAR(steps[i], mean, mean * 0.06f);
    }
    EXPECT_NEAR(total, p.length(), p.length() * 0.01f);
}

TEST(Path, ResultsDoNotDependOnQueryOrder)
{
    const std::vector<point> points = { { 0, 0 }, { 100, 100 }, { 200, 0 }, { 300, 100 } };
    path walked({ 0, 0 });
    walked.build(points, build_cubic_spline, 0.02f);
    ASSERT_GT(walked.table().size(), 3u);
    const float us[] = { 0.1f, 0.12f, 0.9f, 0.05f, 0.5f, 0.49f, 1.2f, -0.3f, 0.999f, 0.001f };
    for (float u : us) {
        SCOPED_TRACE(u);
        path fresh({ 0, 0 });
        fresh.build(points, build_cubic_spline, 0.02f);
        const point a = walked(u);
        const point b = fresh(u);
        EXPECT_EQ(a.x, b.x);
        EXPECT_EQ(a.y, b.y);
    }
}

} // namespace
