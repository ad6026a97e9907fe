#pragma once

#include "alayer/mixer.h"
#include "sample_voice.h"
#include "slots.h"
#include "stream.h"

#include <functional>
#include <memory>
#include <mutex>
#include <vector>

namespace alayer {

// The mixer's state and the lookups and moves its calls share. Everything but the
// streams' decoding side is guarded by `lock`.
struct Mixer::Impl {
    int frequency;
    mutable std::mutex lock;
    mutable Error error = Error::ok;
    int stream_buffer_ms = 500;
    int global[kind_count] = { max_global_volume, max_global_volume, max_global_volume };
    std::uint64_t serial = 0;

    std::vector<SampleSlot> samples;
    std::vector<SampleVoice> voices;
    std::vector<StreamSlot> streams;
    std::vector<ModuleSlot> modules;

    std::mutex feed_lock;
    std::vector<std::shared_ptr<Stream>> feed_list;
    std::vector<float> feed_rates; // source frames a second each of feed_list drains
    std::function<void()> feed_wake; // control thread only

    // Control thread, not under the lock: tells the decoding side to feed now.
    void WakeFeed() const
    {
        if (feed_wake)
            feed_wake();
    }

    Impl(int rate, int voice_count);

    // Records the error; always false.
    bool Fail(Error e) const;

    // Opens the source and files its stream in a free slot: the stream's handle, or
    // no_handle with the error set.
    Handle AddStream(const Source& source, int buffer_ms);
    // Files the stream in a free slot: its handle, or no_handle with the error set.
    Handle AddStream(std::shared_ptr<Stream> stream);

    // Under the lock: what a handle names, or null.
    SampleData* FindSample(Handle h) const;
    SampleVoice* FindSampleVoice(Handle h) const;
    Stream* FindStream(Handle h) const;
    // The shared part of a sample copy or a stream; sets the handle error when none.
    Voice* FindVoice(Handle h) const;
    // The channel's own rate in Hz; 0 for no channel.
    int OwnRate(Handle h) const;
    // Under the lock: GetTimeLeft of the channel h whose voice is v.
    double TimeLeft(Handle h, const Voice& v) const;
    // The value within the attribute's range; a rate of 0 or below is the own rate.
    float Normalise(Attribute a, float value, int own_rate) const;

    // Under the lock. A sample copy is released; a stream stops where it is.
    void StopLocked(Handle h);

    // Not under the lock: moves a stream to frame and leaves it in state `then`.
    bool Reposition(Stream& s, std::int64_t frame, State then);
    bool PlayStream(Handle h, bool restart);
};

} // namespace alayer
