#include "stream.h"

#include <algorithm>

namespace alayer {

std::shared_ptr<Stream> Stream::Open(const Source& source, int buffer_ms, Error* error)
{
    std::unique_ptr<Decoder> decoder = OpenDecoder(source, error);
    if (!decoder)
        return nullptr;
    return Make(std::move(decoder), buffer_ms);
}

std::shared_ptr<Stream> Stream::Make(std::unique_ptr<Decoder> decoder, int buffer_ms)
{
    auto stream = std::make_shared<Stream>();
    stream->rate = decoder->rate();
    stream->channels = decoder->channels();
    stream->length = decoder->length();
    stream->decoder = std::move(decoder);
    const std::int64_t frames = static_cast<std::int64_t>(stream->rate) * buffer_ms / 1000;
    stream->ring.Allocate(static_cast<int>(std::max<std::int64_t>(frames, 4096)), stream->channels);
    stream->voice.attributes[static_cast<int>(Attribute::rate)] = static_cast<float>(stream->rate);
    return stream;
}

void Stream::Fill(std::uint32_t limit)
{
    std::lock_guard<std::mutex> guard(decode_lock);
    if (!decoder)
        return;
    bool wrapped = false; // a wrap that has produced nothing yet: an empty sound must not spin
    while (limit > 0 && feeding.load(std::memory_order_relaxed) && !eof.load(std::memory_order_relaxed)) {
        // The decoder writes straight into the ring.
        std::uint32_t room = 0;
        float* to = ring.Writable(&room);
        room = std::min(room, limit);
        if (room == 0)
            break;
        const int got = decoder->Read(to, static_cast<int>(room));
        if (got > 0) {
            ring.Publish(static_cast<std::uint32_t>(got));
            limit -= static_cast<std::uint32_t>(got);
            wrapped = false;
            continue;
        }
        if (!decoder->Finished())
            break;
        if (loop.load() && !wrapped && decoder->Seek(0)) {
            wrapped = true;
            continue;
        }
        eof.store(true, std::memory_order_release);
    }
}

std::uint32_t Stream::PrefillFrames() const
{
    return std::min<std::uint32_t>(ring.capacity(), static_cast<std::uint32_t>(std::max(rate / 4, 1024)));
}

void Stream::Mix(int frequency, float level, float* out, int frames)
{
    const double step = voice.attribute(Attribute::rate) / static_cast<double>(frequency);
    for (int done = 0; done < frames;) {
        // Steady gains mix the rest at once; changing ones ramp over one block.
        const int n = voice.Steady(level) ? frames - done : std::min(render_block, frames - done);
        Gains gains;
        const bool alive = voice.NextBlock(n, level, &gains);
        const Result result = Render(step, gains, out + 2 * static_cast<std::ptrdiff_t>(done), n);
        if (result == Result::ended) {
            voice.state = State::stopped;
            at_end = true;
            feeding.store(false);
            return;
        }
        if (result == Result::stalled) {
            voice.state = State::stalled;
            return;
        }
        voice.state = State::playing;
        if (!alive) {
            voice.state = State::stopped;
            feeding.store(false);
            return;
        }
        done += n;
    }
}

bool Stream::Ready(std::uint32_t wanted, std::uint32_t* available, Result* result) const
{
    *available = ring.Available();
    if (*available >= wanted)
        return true;
    if (!eof.load(std::memory_order_acquire)) {
        *result = Result::stalled;
        return false;
    }
    // Frames written before the end mark are visible now.
    *available = ring.Available();
    if (*available >= wanted)
        return true;
    *result = Result::ended;
    return false;
}

bool Stream::Advance(std::uint32_t frames)
{
    index += frames;
    if (length > 0 && index >= length) {
        if (!voice.loop)
            return false;
        index -= length;
    }
    return true;
}

Stream::Result Stream::Render(double step, const Gains& gains, float* out, int frames)
{
    GainRamp ramp(gains, frames);
    std::uint32_t used = 0; // frames read this time, given back at the end
    std::uint32_t available = 0;
    Result result = Result::ok;
    int made = 0;
    if (step == 1.0 && fraction == 0.0) {
        // At the source's own pace: runs of ready frames, read in place.
        while (made < frames && (used < available || Ready(used + 1, &available, &result))) {
            std::uint32_t run = std::min(
                { available - used, ring.Contiguous(used), static_cast<std::uint32_t>(frames - made) });
            if (length > 0)
                run = static_cast<std::uint32_t>(std::min<std::int64_t>(run, length - index));
            AddFrames(ring.Frame(used), channels, ramp, out + 2 * static_cast<std::ptrdiff_t>(made),
                static_cast<int>(run));
            ramp.Advance(static_cast<int>(run));
            made += static_cast<int>(run);
            used += run;
            if (!Advance(run)) {
                result = Result::ended;
                break;
            }
        }
        ring.Consume(used);
        return result;
    }

    // Between the oldest frame and the next, or the last one held at the end.
    while (made < frames) {
        // Pass the frames left behind; the one after each must be there.
        while (fraction >= 1.0) {
            if (used + 2 > available && !Ready(used + 2, &available, &result))
                break;
            fraction -= 1.0;
            ++used;
            if (!Advance(1)) {
                result = Result::ended;
                break;
            }
        }
        if (result != Result::ok)
            break;
        bool hold = false;
        if (used + 2 > available && !Ready(used + 2, &available, &result)) {
            if (result == Result::stalled || available <= used)
                break;
            result = Result::ok;
            hold = true;
        }
        const float* a = ring.Frame(used);
        const float* b = hold ? a : ring.Frame(used + 1);
        AddBetween(a, b, static_cast<float>(fraction), channels, ramp.left, ramp.right,
            out + 2 * static_cast<std::ptrdiff_t>(made));
        ramp.left += ramp.left_step;
        ramp.right += ramp.right_step;
        ++made;
        fraction += step;
    }
    ring.Consume(used);
    return result;
}

} // namespace alayer
