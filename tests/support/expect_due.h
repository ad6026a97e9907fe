#pragma once

// A due time asked of the frame loop (quarn/core/frame_due.h) as a test expects
// it: none exactly, a time within a millisecond (frame steps are floats).
#include "quarn/core/frame_due.h"

#include <cstdint>
#include <gtest/gtest.h>

namespace quarn::test {

inline void ExpectDue(std::uint32_t due, std::uint32_t expected)
{
    if (expected == frame_due::k_none)
        EXPECT_EQ(due, frame_due::k_none);
    else
        EXPECT_NEAR(static_cast<double>(due), expected, 1.0);
}

} // namespace quarn::test
