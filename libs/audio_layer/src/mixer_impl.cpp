#include "mixer_impl.h"

#include <algorithm>

namespace alayer {

Mixer::Impl::Impl(int rate, int voice_count)
    : frequency(rate)
    , voices(static_cast<std::size_t>(voice_count))
{
}

bool Mixer::Impl::Fail(Error e) const
{
    error = e;
    return false;
}

Handle Mixer::Impl::AddStream(const Source& source, int buffer_ms)
{
    Error e = Error::ok;
    std::shared_ptr<Stream> stream = Stream::Open(source, buffer_ms, &e);
    if (!stream) {
        Fail(e);
        return no_handle;
    }
    return AddStream(std::move(stream));
}

Handle Mixer::Impl::AddStream(std::shared_ptr<Stream> stream)
{
    std::lock_guard<std::mutex> guard(lock);
    Handle handle = no_handle;
    StreamSlot* slot = ClaimSlot(
        streams, tag_stream, [](const StreamSlot& s) { return !s.stream; }, &handle);
    if (!slot) {
        Fail(Error::memory);
        return no_handle;
    }
    slot->stream = std::move(stream);
    return handle;
}

SampleData* Mixer::Impl::FindSample(Handle h) const
{
    const SampleSlot* slot
        = LiveSlot(samples, tag_sample, h, [](const SampleSlot& s) { return s.data != nullptr; });
    return slot ? slot->data.get() : nullptr;
}

SampleVoice* Mixer::Impl::FindSampleVoice(Handle h) const
{
    return const_cast<SampleVoice*>(
        LiveSlot(voices, tag_voice, h, [](const SampleVoice& v) { return v.in_use; }));
}

Stream* Mixer::Impl::FindStream(Handle h) const
{
    const StreamSlot* slot
        = LiveSlot(streams, tag_stream, h, [](const StreamSlot& s) { return s.stream != nullptr; });
    return slot ? slot->stream.get() : nullptr;
}

Voice* Mixer::Impl::FindVoice(Handle h) const
{
    if (SampleVoice* v = FindSampleVoice(h))
        return v;
    if (Stream* s = FindStream(h))
        return &s->voice;
    error = Error::handle;
    return nullptr;
}

int Mixer::Impl::OwnRate(Handle h) const
{
    if (SampleVoice* v = FindSampleVoice(h))
        return samples[v->sample].data->pcm.rate;
    if (Stream* s = FindStream(h))
        return s->rate;
    return 0;
}

float Mixer::Impl::Normalise(Attribute a, float value, int own_rate) const
{
    switch (a) {
    case Attribute::rate:
        if (value <= 0.0f)
            return static_cast<float>(own_rate);
        return std::clamp(value, 1.0f, 16.0f * static_cast<float>(frequency));
    case Attribute::volume:
        return std::clamp(value, 0.0f, 10.0f);
    case Attribute::pan:
        return std::clamp(value, -100.0f, 100.0f);
    }
    return value;
}

void Mixer::Impl::StopLocked(Handle h)
{
    if (SampleVoice* v = FindSampleVoice(h)) {
        v->in_use = false;
        v->state = State::stopped;
    } else if (Stream* s = FindStream(h)) {
        s->voice.state = State::stopped;
        s->feeding.store(false);
    }
}

// The mixer stops draining first; the decoder is reset under its own lock; the
// stream is refilled before it plays again.
bool Mixer::Impl::Reposition(Stream& s, std::int64_t frame, State then)
{
    std::unique_lock<std::mutex> guard(lock);
    s.voice.state = State::stopped;
    s.feeding.store(false);
    guard.unlock();

    bool sought = false;
    {
        std::lock_guard<std::mutex> decoding(s.decode_lock);
        sought = s.decoder && s.decoder->Seek(frame);
        s.ring.Reset();
        s.eof.store(false);
    }

    guard.lock();
    s.index = frame;
    s.fraction = 0.0;
    s.at_end = !sought;
    if (!sought || then == State::stopped) {
        s.voice.state = State::stopped;
        return sought || Fail(Error::param);
    }
    guard.unlock();

    s.feeding.store(true);
    s.Fill(s.PrefillFrames());

    guard.lock();
    s.voice.state = then;
    guard.unlock();
    WakeFeed();
    return true;
}

bool Mixer::Impl::PlayStream(Handle h, bool restart)
{
    std::unique_lock<std::mutex> guard(lock);
    Stream* s = FindStream(h);
    if (!s)
        return Fail(Error::handle);
    const State state = s->voice.state;
    std::shared_ptr<Stream> keep = streams[IndexOf(h)].stream;
    if (restart || (state == State::stopped && s->at_end)) {
        guard.unlock();
        return Reposition(*keep, 0, State::playing);
    }
    if (state == State::paused) {
        s->voice.state = State::playing;
        return true;
    }
    if (state != State::stopped)
        return true;
    // Stopped part-way (or never started): go on from where it stands.
    guard.unlock();
    keep->feeding.store(true);
    keep->Fill(keep->PrefillFrames());
    guard.lock();
    keep->voice.state = State::playing;
    guard.unlock();
    WakeFeed();
    return true;
}

double Mixer::Impl::TimeLeft(Handle h, const Voice& v) const
{
    if (v.state != State::playing && v.state != State::stalled)
        return -1.0;
    double frames = -1.0; // of the source, to its end
    int own = 0;
    if (const SampleVoice* sample = FindSampleVoice(h)) {
        const Pcm& pcm = samples[sample->sample].data->pcm;
        frames = static_cast<double>(pcm.frames) - sample->position;
        own = pcm.rate;
    } else if (const Stream* s = FindStream(h)) {
        if (s->length > 0)
            frames = static_cast<double>(s->length) - (static_cast<double>(s->index) + s->fraction);
        own = s->rate;
    }
    const float rate
        = v.attribute(Attribute::rate) > 0.0f ? v.attribute(Attribute::rate) : static_cast<float>(own);
    double left = -1.0;
    if (!v.loop && frames >= 0.0 && rate > 0.0f)
        left = frames / static_cast<double>(rate);
    const Slide& fade = v.slides[static_cast<int>(Attribute::volume)];
    if (v.stop_after_fade && fade.active) {
        const double fading = static_cast<double>(fade.total - fade.done) / frequency;
        left = left < 0.0 ? fading : std::min(left, fading);
    }
    return left;
}

} // namespace alayer
