#pragma once

#include <map>
#include <string>
#include <vector>

namespace quarn::os_impl {

// The desktop's movie player: it decodes nothing, it keeps each clip under its key
// for the clip's length and then lets it end by itself, as the device's player
// does when playback finishes.
class CVideoStandIn {
public:
    // Replaces whatever is kept under the key (it is not stopped) with the clip,
    // playing for seconds (a length that is not above 0 ends on the next advance).
    void Play(const std::string& key, const std::string& file, float seconds);
    bool IsPlaying(const std::string& key) const { return _clips.count(key) != 0; }
    // Forgets the clip; false when none was kept.
    bool Stop(const std::string& key);
    // Moves every clip on by dt seconds and answers the keys whose clips ran out,
    // in key order; they stay kept until stopped.
    const std::vector<std::string>& Advance(float dt);

private:
    struct Clip {
        std::string file;
        float left = 0.0f;
    };

    std::map<std::string, Clip> _clips;
    std::vector<std::string> _ended;
};

} // namespace quarn::os_impl
