#include "track.h"

#include <gtest/gtest.h>

namespace {

TEST(Track, SamplesStraightLinesBetweenKeysAndHoldsBeyondThem)
{
    pfx::Track track(1, 0.0f);
    track.Clear();
    const float keys[][2] = { { 0.2f, 10.0f }, { 0.6f, 30.0f }, { 0.6f, 0.0f }, { 1.0f, 20.0f } };
    for (const auto& key : keys)
        ASSERT_TRUE(track.Add(key[0], &key[1]));
    struct Case {
        float f;
        float value;
    };
    const Case cases[] = {
        { 0.0f, 10.0f }, // before the first key
        { 0.2f, 10.0f }, { 0.4f, 20.0f }, { 0.6f, 0.0f }, // a key repeated at one time jumps there
        { 0.8f, 10.0f }, { 1.0f, 20.0f }, { 1.5f, 20.0f }, // after the last
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.f);
        EXPECT_NEAR(track.Sample(c.f), c.value, 1e-4f);
    }
}

TEST(Track, RefusesKeysGoingBackAndMoreThanItHolds)
{
    pfx::Track track(3, 1.0f, 0.5f, 0.0f);
    float rgb[3];
    track.Sample(0.7f, rgb);
    EXPECT_FLOAT_EQ(rgb[1], 0.5f);
    const float value[3] = { 0.0f, 0.0f, 0.0f };
    EXPECT_FALSE(track.Add(-0.1f, value));
    for (int i = 1; i < pfx::max_keyframes; ++i)
        EXPECT_TRUE(track.Add(0.1f * i, value));
    EXPECT_FALSE(track.Add(0.9f, value));
    EXPECT_EQ(track.size(), pfx::max_keyframes);
}

} // namespace
