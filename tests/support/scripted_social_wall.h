#pragma once

#include "velmora/scenes/common/social_wall.h"

#include <algorithm>
#include <cstddef>
#include <string>
#include <vector>

namespace quarn::test {

// The social network as a test drives it: each poll answers the next scripted
// state, the last one repeating.
class ScriptedWall : public ISocialWall {
public:
    void Post(const quarn::FacebookNewsDesc& news) override { posted.push_back(news.name); }
    int GetState() override
    {
        const int state = states.empty() ? 0 : states[std::min(polls, states.size() - 1)];
        ++polls;
        return state;
    }

    std::vector<int> states;
    std::size_t polls = 0;
    std::vector<std::string> posted;
};

} // namespace quarn::test
