#pragma once

#include "quarn/os/facebook_news_desc.h"

// Where a hint's trophy is posted: the platform's social network, or a test's
// stand-in.
class ISocialWall {
public:
    // Starts posting, logging in first when needed.
    virtual void Post(const quarn::FacebookNewsDesc& news) = 0;
    // The last post's progress: 0 not started, 1 login failed, 2 logged in, 3 the
    // post dialog shows, 4 failed or cancelled, 5 posted.
    virtual int GetState() = 0;

    virtual ~ISocialWall() = default;
};
