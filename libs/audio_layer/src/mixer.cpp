#include "alayer/mixer.h"

#include "live_decoder.h"
#include "mixer_impl.h"
#include "module_sniff.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace alayer {

namespace {

bool IsAttribute(Attribute a)
{
    const int i = static_cast<int>(a);
    return i >= 0 && i < attribute_count;
}

} // namespace

Mixer::Mixer(int frequency, int voices)
    : _impl(
        std::make_unique<Impl>(std::max(frequency, 1), std::clamp(voices, 1, static_cast<int>(max_slots))))
{
}

Mixer::~Mixer() = default;

int Mixer::frequency() const
{
    return _impl->frequency;
}

Error Mixer::last_error() const
{
    return _impl->error;
}

bool Mixer::SetStreamBuffer(int milliseconds)
{
    if (milliseconds < 50 || milliseconds > 5000)
        return _impl->Fail(Error::param);
    std::lock_guard<std::mutex> guard(_impl->lock);
    _impl->stream_buffer_ms = milliseconds;
    return true;
}

int Mixer::GetStreamBuffer() const
{
    std::lock_guard<std::mutex> guard(_impl->lock);
    return _impl->stream_buffer_ms;
}

void Mixer::SetGlobalVolume(Kind kind, int level)
{
    std::lock_guard<std::mutex> guard(_impl->lock);
    _impl->global[static_cast<int>(kind)] = std::clamp(level, 0, max_global_volume);
}

int Mixer::GetGlobalVolume(Kind kind) const
{
    std::lock_guard<std::mutex> guard(_impl->lock);
    return _impl->global[static_cast<int>(kind)];
}

Handle Mixer::LoadSample(const void* data, std::size_t size, int max_copies, bool replace_longest)
{
    if (!data || size == 0 || max_copies < 1) {
        _impl->Fail(Error::param);
        return no_handle;
    }
    auto sample = std::make_unique<SampleData>();
    Error error = Error::ok;
    if (!DecodeAll(data, size, &sample->pcm, &error)) {
        _impl->Fail(error);
        return no_handle;
    }
    sample->max_copies = max_copies;
    sample->replace_longest = replace_longest;

    std::lock_guard<std::mutex> guard(_impl->lock);
    Handle handle = no_handle;
    SampleSlot* slot = ClaimSlot(
        _impl->samples, tag_sample, [](const SampleSlot& s) { return !s.data; }, &handle);
    if (!slot) {
        _impl->Fail(Error::memory);
        return no_handle;
    }
    slot->data = std::move(sample);
    return handle;
}

bool Mixer::FreeSample(Handle sample)
{
    std::unique_ptr<SampleData> doomed;
    std::lock_guard<std::mutex> guard(_impl->lock);
    if (!_impl->FindSample(sample))
        return _impl->Fail(Error::handle);
    const std::size_t index = IndexOf(sample);
    for (SampleVoice& v : _impl->voices)
        if (v.in_use && v.sample == index) {
            v.in_use = false;
            v.state = State::stopped;
        }
    doomed = std::move(_impl->samples[index].data);
    return true;
}

bool Mixer::SetSampleMaxCopies(Handle sample, int copies)
{
    std::lock_guard<std::mutex> guard(_impl->lock);
    SampleData* data = _impl->FindSample(sample);
    if (!data)
        return _impl->Fail(Error::handle);
    if (copies < 1)
        return _impl->Fail(Error::param);
    data->max_copies = copies;
    return true;
}

int Mixer::GetSampleMaxCopies(Handle sample) const
{
    std::lock_guard<std::mutex> guard(_impl->lock);
    const SampleData* data = _impl->FindSample(sample);
    return data ? data->max_copies : 0;
}

int Mixer::GetSampleRate(Handle sample) const
{
    std::lock_guard<std::mutex> guard(_impl->lock);
    const SampleData* data = _impl->FindSample(sample);
    return data ? data->pcm.rate : 0;
}

Handle Mixer::SampleChannel(Handle sample, bool only_new)
{
    std::lock_guard<std::mutex> guard(_impl->lock);
    SampleData* data = _impl->FindSample(sample);
    if (!data) {
        _impl->Fail(Error::handle);
        return no_handle;
    }
    const std::size_t index = IndexOf(sample);
    int copies = 0;
    SampleVoice* free_voice = nullptr;
    SampleVoice* longest = nullptr;
    for (SampleVoice& v : _impl->voices) {
        if (!v.in_use) {
            if (!free_voice)
                free_voice = &v;
            continue;
        }
        if (v.sample != index)
            continue;
        ++copies;
        if (!longest || v.played > longest->played
            || (v.played == longest->played && v.serial < longest->serial))
            longest = &v;
    }
    SampleVoice* voice = nullptr;
    if (copies < data->max_copies)
        voice = free_voice;
    else if (!only_new && data->replace_longest)
        voice = longest;
    if (!voice) {
        _impl->Fail(Error::no_channel);
        return no_handle;
    }

    const std::uint16_t generation = NextGeneration(voice->generation);
    *voice = SampleVoice();
    voice->in_use = true;
    voice->generation = generation;
    voice->sample = static_cast<std::uint32_t>(index);
    voice->serial = ++_impl->serial;
    voice->attributes[static_cast<int>(Attribute::rate)] = static_cast<float>(data->pcm.rate);
    return MakeHandle(tag_voice, generation, static_cast<std::size_t>(voice - _impl->voices.data()));
}

int Mixer::GetSampleChannels(Handle sample) const
{
    std::lock_guard<std::mutex> guard(_impl->lock);
    if (!_impl->FindSample(sample))
        return 0;
    const std::size_t index = IndexOf(sample);
    return static_cast<int>(std::count_if(_impl->voices.begin(), _impl->voices.end(),
        [index](const SampleVoice& v) { return v.in_use && v.sample == index; }));
}

Handle Mixer::CreateStream(const void* data, std::size_t size)
{
    if (!data || size == 0) {
        _impl->Fail(Error::param);
        return no_handle;
    }
    Source source;
    source.data = data;
    source.size = size;
    return _impl->AddStream(source, GetStreamBuffer());
}

Handle Mixer::CreateStreamFile(const char* path)
{
    if (!path || !*path) {
        _impl->Fail(Error::param);
        return no_handle;
    }
    Source source;
    source.path = path;
    return _impl->AddStream(source, GetStreamBuffer());
}

Handle Mixer::CreateLiveStream(std::shared_ptr<LiveSource> source, int rate, int channels)
{
    if (!source || rate <= 0 || rate > max_sample_rate || (channels != 1 && channels != 2)) {
        _impl->Fail(Error::param);
        return no_handle;
    }
    return _impl->AddStream(
        Stream::Make(std::make_unique<LiveDecoder>(std::move(source), rate, channels), GetStreamBuffer()));
}

bool Mixer::FreeStream(Handle stream)
{
    std::shared_ptr<Stream> doomed;
    {
        std::lock_guard<std::mutex> guard(_impl->lock);
        if (!_impl->FindStream(stream))
            return _impl->Fail(Error::handle);
        doomed = std::move(_impl->streams[IndexOf(stream)].stream);
        doomed->voice.state = State::stopped;
        doomed->feeding.store(false);
    }
    // The decoding thread may still hold the stream; once the decoder is gone under
    // its lock, the stream's memory is never read again.
    std::lock_guard<std::mutex> decoding(doomed->decode_lock);
    doomed->decoder.reset();
    return true;
}

Handle Mixer::LoadModule(const void* data, std::size_t size)
{
    if (!data || size == 0) {
        _impl->Fail(Error::param);
        return no_handle;
    }
    if (!IsTrackerModule(static_cast<const unsigned char*>(data), size)) {
        _impl->Fail(Error::not_module);
        return no_handle;
    }
    std::lock_guard<std::mutex> guard(_impl->lock);
    Handle handle = no_handle;
    ModuleSlot* slot = ClaimSlot(
        _impl->modules, tag_module, [](const ModuleSlot& m) { return !m.used; }, &handle);
    if (!slot) {
        _impl->Fail(Error::memory);
        return no_handle;
    }
    slot->used = true;
    return handle;
}

Handle Mixer::LoadModuleFile(const char* path)
{
    std::FILE* file = path ? std::fopen(path, "rb") : nullptr;
    if (!file) {
        _impl->Fail(Error::file);
        return no_handle;
    }
    std::vector<unsigned char> head(module_head_size);
    const std::size_t got = std::fread(head.data(), 1, head.size(), file);
    std::fclose(file);
    if (got == 0) {
        _impl->Fail(Error::not_module);
        return no_handle;
    }
    return LoadModule(head.data(), got);
}

bool Mixer::FreeModule(Handle module)
{
    std::lock_guard<std::mutex> guard(_impl->lock);
    if (!LiveSlot(_impl->modules, tag_module, module, [](const ModuleSlot& m) { return m.used; }))
        return _impl->Fail(Error::handle);
    _impl->modules[IndexOf(module)].used = false;
    return true;
}

bool Mixer::Play(Handle channel, bool restart)
{
    if (TagOf(channel) == tag_stream)
        return _impl->PlayStream(channel, restart);
    std::lock_guard<std::mutex> guard(_impl->lock);
    SampleVoice* v = _impl->FindSampleVoice(channel);
    if (!v)
        return _impl->Fail(Error::handle);
    if (restart || v->state == State::stopped) {
        v->position = 0.0;
        v->played = 0;
    }
    v->state = State::playing;
    return true;
}

bool Mixer::Pause(Handle channel)
{
    std::lock_guard<std::mutex> guard(_impl->lock);
    Voice* v = _impl->FindVoice(channel);
    if (!v)
        return false;
    if (v->state == State::playing || v->state == State::stalled)
        v->state = State::paused;
    return true;
}

bool Mixer::Stop(Handle channel)
{
    std::lock_guard<std::mutex> guard(_impl->lock);
    if (!_impl->FindVoice(channel))
        return false;
    _impl->StopLocked(channel);
    return true;
}

State Mixer::GetState(Handle channel, double* time_left) const
{
    std::lock_guard<std::mutex> guard(_impl->lock);
    const Voice* v = _impl->FindVoice(channel);
    if (time_left)
        *time_left = v ? _impl->TimeLeft(channel, *v) : -1.0;
    return v ? v->state : State::stopped;
}

bool Mixer::SetLoop(Handle channel, bool loop)
{
    std::lock_guard<std::mutex> guard(_impl->lock);
    Voice* v = _impl->FindVoice(channel);
    if (!v)
        return false;
    v->loop = loop;
    if (Stream* s = _impl->FindStream(channel))
        s->loop.store(loop);
    return true;
}

bool Mixer::GetInfo(Handle channel, ChannelInfo* info) const
{
    std::lock_guard<std::mutex> guard(_impl->lock);
    if (SampleVoice* v = _impl->FindSampleVoice(channel)) {
        const Pcm& pcm = _impl->samples[v->sample].data->pcm;
        *info = { pcm.rate, pcm.channels, v->loop };
        return true;
    }
    if (Stream* s = _impl->FindStream(channel)) {
        *info = { s->rate, s->channels, s->voice.loop };
        return true;
    }
    return _impl->Fail(Error::handle);
}

bool Mixer::SetAttribute(Handle channel, Attribute attribute, float value)
{
    if (!IsAttribute(attribute))
        return _impl->Fail(Error::param);
    std::unique_lock<std::mutex> guard(_impl->lock);
    Voice* v = _impl->FindVoice(channel);
    if (!v)
        return false;
    if (std::isnan(value))
        return _impl->Fail(Error::param);
    const int a = static_cast<int>(attribute);
    const float was = v->attributes[a];
    v->attributes[a] = _impl->Normalise(attribute, value, _impl->OwnRate(channel));
    v->slides[a].active = false;
    if (attribute == Attribute::volume)
        v->stop_after_fade = false;
    const bool faster = attribute == Attribute::rate && v->attributes[a] > was && _impl->FindStream(channel);
    guard.unlock();
    if (faster)
        _impl->WakeFeed();
    return true;
}

bool Mixer::GetAttribute(Handle channel, Attribute attribute, float* value) const
{
    if (!IsAttribute(attribute))
        return _impl->Fail(Error::param);
    std::lock_guard<std::mutex> guard(_impl->lock);
    const Voice* v = _impl->FindVoice(channel);
    if (!v)
        return false;
    *value = v->attributes[static_cast<int>(attribute)];
    return true;
}

bool Mixer::SlideAttribute(Handle channel, Attribute attribute, float target, std::uint32_t milliseconds)
{
    if (!IsAttribute(attribute))
        return _impl->Fail(Error::param);
    std::unique_lock<std::mutex> guard(_impl->lock);
    Voice* v = _impl->FindVoice(channel);
    if (!v)
        return false;
    if (std::isnan(target))
        return _impl->Fail(Error::param);
    const int a = static_cast<int>(attribute);
    const bool fade_out = attribute == Attribute::volume && target < 0.0f;
    const float to = _impl->Normalise(attribute, fade_out ? 0.0f : target, _impl->OwnRate(channel));
    const bool faster = attribute == Attribute::rate && to > v->attributes[a] && _impl->FindStream(channel);
    const std::uint64_t frames = static_cast<std::uint64_t>(milliseconds) * _impl->frequency / 1000;
    if (frames == 0) {
        // Nothing to spread over: the value applies at once.
        v->attributes[a] = to;
        v->slides[a].active = false;
        if (attribute == Attribute::volume)
            v->stop_after_fade = false;
        if (fade_out)
            _impl->StopLocked(channel);
    } else {
        v->slides[a] = { true, v->attributes[a], to, frames, 0 };
        if (attribute == Attribute::volume)
            v->stop_after_fade = fade_out;
    }
    guard.unlock();
    // The stream drains its buffer sooner than the last feed reckoned.
    if (faster)
        _impl->WakeFeed();
    return true;
}

bool Mixer::IsSliding(Handle channel, Attribute attribute) const
{
    if (!IsAttribute(attribute))
        return false;
    std::lock_guard<std::mutex> guard(_impl->lock);
    const Voice* v = _impl->FindVoice(channel);
    return v && v->slides[static_cast<int>(attribute)].active;
}

double Mixer::GetPosition(Handle channel) const
{
    std::lock_guard<std::mutex> guard(_impl->lock);
    if (SampleVoice* v = _impl->FindSampleVoice(channel))
        return v->position / _impl->samples[v->sample].data->pcm.rate;
    if (Stream* s = _impl->FindStream(channel)) {
        if (s->at_end && s->length > 0)
            return static_cast<double>(s->length) / s->rate;
        return (static_cast<double>(s->index) + s->fraction) / s->rate;
    }
    _impl->Fail(Error::handle);
    return -1.0;
}

double Mixer::GetTimeLeft(Handle channel) const
{
    std::lock_guard<std::mutex> guard(_impl->lock);
    const Voice* v = _impl->FindVoice(channel);
    return v ? _impl->TimeLeft(channel, *v) : -1.0;
}

bool Mixer::SetPosition(Handle channel, double seconds)
{
    std::unique_lock<std::mutex> guard(_impl->lock);
    if (std::isnan(seconds))
        return _impl->Fail(Error::param);
    seconds = std::max(seconds, 0.0);
    if (SampleVoice* v = _impl->FindSampleVoice(channel)) {
        const Pcm& pcm = _impl->samples[v->sample].data->pcm;
        v->position = std::min(seconds * pcm.rate, static_cast<double>(pcm.frames - 1));
        return true;
    }
    Stream* s = _impl->FindStream(channel);
    if (!s)
        return _impl->Fail(Error::handle);
    double frame = seconds * s->rate;
    if (s->length > 0)
        frame = std::min(frame, static_cast<double>(s->length));
    frame = std::min(frame, 9.0e15);
    const State state = s->voice.state;
    const State then = state == State::paused ? State::paused
        : state == State::stopped             ? State::stopped
                                              : State::playing;
    std::shared_ptr<Stream> keep = _impl->streams[IndexOf(channel)].stream;
    guard.unlock();
    return _impl->Reposition(*keep, static_cast<std::int64_t>(frame), then);
}

void Mixer::StopAll()
{
    std::lock_guard<std::mutex> guard(_impl->lock);
    for (SampleVoice& v : _impl->voices) {
        v.in_use = false;
        v.state = State::stopped;
    }
    for (StreamSlot& slot : _impl->streams)
        if (slot.stream) {
            slot.stream->voice.state = State::stopped;
            slot.stream->feeding.store(false);
        }
}

void Mixer::Mix(float* out, int frames)
{
    if (frames <= 0)
        return;
    std::fill(out, out + 2 * static_cast<std::size_t>(frames), 0.0f);
    std::lock_guard<std::mutex> guard(_impl->lock);
    const float samples_level
        = static_cast<float>(_impl->global[static_cast<int>(Kind::sample)]) / max_global_volume;
    const float streams_level
        = static_cast<float>(_impl->global[static_cast<int>(Kind::stream)]) / max_global_volume;
    for (SampleVoice& v : _impl->voices)
        if (v.in_use && v.state == State::playing
            && !v.Mix(_impl->samples[v.sample].data->pcm, _impl->frequency, samples_level, out, frames)) {
            v.in_use = false;
            v.state = State::stopped;
        }
    for (StreamSlot& slot : _impl->streams) {
        Stream* s = slot.stream.get();
        if (s && (s->voice.state == State::playing || s->voice.state == State::stalled))
            s->Mix(_impl->frequency, streams_level, out, frames);
    }
    ClampOutput(out, 2 * frames);
}

int Mixer::Feed()
{
    std::lock_guard<std::mutex> feeding(_impl->feed_lock);
    {
        std::lock_guard<std::mutex> guard(_impl->lock);
        _impl->feed_list.clear();
        _impl->feed_rates.clear();
        for (const StreamSlot& slot : _impl->streams) {
            Stream* s = slot.stream.get();
            if (!s || !s->feeding.load())
                continue;
            // The rate it plays at, or is sliding to when that is faster.
            const Slide& slide = s->voice.slides[static_cast<int>(Attribute::rate)];
            float rate = s->voice.attribute(Attribute::rate);
            if (slide.active)
                rate = std::max(rate, slide.to);
            _impl->feed_list.push_back(slot.stream);
            _impl->feed_rates.push_back(std::max(rate, 1.0f));
        }
    }
    // Decoding in half-buffer chunks wakes the thread for work, not to check:
    // a full ring lasts until the mixer has drained half of it.
    double wait_ms = max_feed_ms;
    for (std::size_t i = 0; i < _impl->feed_list.size(); ++i) {
        Stream* s = _impl->feed_list[i].get();
        const std::uint32_t half = s->ring.capacity() / 2;
        if (s->ring.Available() <= half)
            s->Fill(s->ring.capacity());
        if (s->eof.load(std::memory_order_acquire) || !s->feeding.load())
            continue;
        const std::uint32_t available = s->ring.Available();
        const double spare = available > half ? available - half : 0;
        wait_ms = std::min(wait_ms, spare * 1000.0 / _impl->feed_rates[i]);
    }
    _impl->feed_list.clear();
    return std::max(static_cast<int>(wait_ms), min_feed_ms);
}

void Mixer::SetFeedWake(std::function<void()> wake)
{
    _impl->feed_wake = std::move(wake);
}

} // namespace alayer
