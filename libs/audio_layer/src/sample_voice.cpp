#include "sample_voice.h"

#include <algorithm>
#include <cmath>

namespace alayer {

bool SampleVoice::Mix(const Pcm& pcm, int frequency, float level, float* out, int frames)
{
    const double step = attribute(Attribute::rate) / static_cast<double>(frequency);
    for (int done = 0; done < frames;) {
        // Steady gains mix the rest at once; changing ones ramp over one block.
        const int n = Steady(level) ? frames - done : std::min(render_block, frames - done);
        Gains gains;
        const bool alive = NextBlock(n, level, &gains);
        const GainRamp ramp(gains, n);
        float* to = out + 2 * static_cast<std::ptrdiff_t>(done);
        const int made = step == 1.0 && position == std::floor(position) ? AddNative(pcm, ramp, to, n)
            : pcm.words.empty()
            ? AddResampled(pcm.samples.data(), pcm.channels, pcm.frames, loop, &position, step, ramp, to, n)
            : AddResampled(pcm.words.data(), pcm.channels, pcm.frames, loop, &position, step, ramp, to, n);
        played += static_cast<std::uint64_t>(made);
        if (made < n || !alive)
            return false;
        done += n;
    }
    return true;
}

int SampleVoice::AddNative(const Pcm& pcm, const GainRamp& gains, float* out, int frames)
{
    GainRamp ramp = gains;
    std::uint32_t at = static_cast<std::uint32_t>(position);
    int made = 0;
    while (made < frames) {
        const int run = static_cast<int>(
            std::min<std::uint32_t>(static_cast<std::uint32_t>(frames - made), pcm.frames - at));
        const std::size_t from = static_cast<std::size_t>(at) * static_cast<std::size_t>(pcm.channels);
        float* to = out + 2 * static_cast<std::ptrdiff_t>(made);
        if (pcm.words.empty())
            AddFrames(pcm.samples.data() + from, pcm.channels, ramp, to, run);
        else
            AddFrames(pcm.words.data() + from, pcm.channels, ramp, to, run);
        ramp.Advance(run);
        made += run;
        at += static_cast<std::uint32_t>(run);
        if (at >= pcm.frames) {
            if (!loop) {
                position = static_cast<double>(pcm.frames);
                return made;
            }
            at = 0;
        }
    }
    position = static_cast<double>(at);
    return made;
}

} // namespace alayer
