#include "voice.h"

#include <algorithm>

namespace alayer {

void Voice::TargetGains(float level, float* left, float* right) const
{
    const float volume = attribute(Attribute::volume) * level;
    const float pan = attribute(Attribute::pan) / 100.0f;
    *left = volume * (pan > 0.0f ? 1.0f - pan : 1.0f);
    *right = volume * (pan < 0.0f ? 1.0f + pan : 1.0f);
}

bool Voice::Steady(float level) const
{
    if (!gains_set)
        return false;
    for (const Slide& s : slides)
        if (s.active)
            return false;
    float left = 0.0f;
    float right = 0.0f;
    TargetGains(level, &left, &right);
    return left == gain_left && right == gain_right;
}

bool Voice::AdvanceSlides(std::uint64_t frames)
{
    bool alive = true;
    for (int a = 0; a < attribute_count; ++a) {
        Slide& s = slides[a];
        if (!s.active)
            continue;
        s.done = std::min(s.done + frames, s.total);
        const double part = static_cast<double>(s.done) / static_cast<double>(s.total);
        attributes[a] = s.from + static_cast<float>((s.to - s.from) * part);
        if (s.done >= s.total) {
            s.active = false;
            attributes[a] = s.to;
            if (a == static_cast<int>(Attribute::volume) && stop_after_fade) {
                stop_after_fade = false;
                alive = false;
            }
        }
    }
    return alive;
}

bool Voice::NextBlock(int frames, float level, Gains* gains)
{
    const bool alive = AdvanceSlides(static_cast<std::uint64_t>(frames));
    TargetGains(level, &gains->left_end, &gains->right_end);
    if (!gains_set) {
        gain_left = gains->left_end;
        gain_right = gains->right_end;
        gains_set = true;
    }
    gains->left = gain_left;
    gains->right = gain_right;
    gain_left = gains->left_end;
    gain_right = gains->right_end;
    return alive;
}

} // namespace alayer
