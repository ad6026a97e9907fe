#pragma once

#include "alayer/types.h"

#include <cstddef>
#include <functional>
#include <memory>

namespace alayer {

// Sound a caller makes as it goes (a movie's), read by the mixer's decoding side.
class LiveSource {
public:
    virtual ~LiveSource() = default;
    // Up to count interleaved frames into out; 0 when none is ready yet.
    virtual int Read(float* out, int count) = 0;
    // No frame comes after those already read.
    virtual bool Ended() const = 0;
};

// The layer's core: the loaded samples, streams and modules, the voices that play
// them, and the mixing of all playing voices into interleaved stereo floats.
//
// Threads: one control thread makes every call except Mix and Feed. Mix runs on
// the output's audio thread and Feed on its decoding thread; both take the
// mixer's lock, Mix allocates nothing. Without a device, the caller may run
// Feed and Mix itself.
//
// Mixing: float accumulation, linear interpolation between source frames for any
// rate, a linear balance pan (the far side falls linearly to silence, the near
// side keeps its level, so the centre is unchanged) and a clamp to [-1, 1] on
// output. A gain change is ramped over one block of 128 frames to avoid clicks.
class Mixer {
public:
    // frequency: the output rate in Hz; voices: how many sample copies may play at once.
    explicit Mixer(int frequency, int voices = 128);
    ~Mixer();
    Mixer(const Mixer&) = delete;
    Mixer& operator=(const Mixer&) = delete;

    int frequency() const;
    // Why the last failed control call failed.
    Error last_error() const;

    // How far ahead streams created later are decoded, 50..5000 ms; false (param)
    // outside that range.
    bool SetStreamBuffer(int milliseconds);
    int GetStreamBuffer() const;
    // level 0..max_global_volume, clamped.
    void SetGlobalVolume(Kind kind, int level);
    int GetGlobalVolume(Kind kind) const;

    // A sample decoded whole from a WAV or Ogg Vorbis image; the layer keeps its own
    // copy. At most max_copies copies play at once; when all do, replace_longest lets
    // a request that allows it take over the copy that has played longest.
    Handle LoadSample(const void* data, std::size_t size, int max_copies, bool replace_longest);
    // Stops the sample's copies and frees it.
    bool FreeSample(Handle sample);
    // copies >= 1; copies already playing go on.
    bool SetSampleMaxCopies(Handle sample, int copies);
    // 0 for no sample.
    int GetSampleMaxCopies(Handle sample) const;
    // The sample's own rate in Hz; 0 for no sample.
    int GetSampleRate(Handle sample) const;
    // A new copy of the sample, stopped, at the sample's rate, volume 1, pan 0, no
    // loop. With every copy busy: only_new refuses (no_channel); otherwise the copy
    // that has played longest is taken over when the sample allows it (its old
    // handle then names nothing), else no_channel.
    Handle SampleChannel(Handle sample, bool only_new);
    // Copies that exist (started, paused or not yet played).
    int GetSampleChannels(Handle sample) const;

    // A stream over caller memory that must stay valid until the stream is freed;
    // Ogg Vorbis is decoded as it plays, WAV is decoded now.
    Handle CreateStream(const void* data, std::size_t size);
    // A stream over a file that the layer opens and reads itself.
    Handle CreateStreamFile(const char* path);
    // A stream over live sound of rate Hz and 1 or 2 channels: it has no length,
    // stalls while the source has nothing ready, ends when the source ends, and
    // cannot be moved. The layer keeps the source until the stream is freed.
    Handle CreateLiveStream(std::shared_ptr<LiveSource> source, int rate, int channels);
    // Stops and frees the stream; its memory is not read afterwards.
    bool FreeStream(Handle stream);

    // A tracker module (MOD, XM, S3M, IT) is recognised and held, but plays nothing;
    // other data fails with not_module.
    Handle LoadModule(const void* data, std::size_t size);
    Handle LoadModuleFile(const char* path);
    bool FreeModule(Handle module);

    // Channels: a sample copy or a stream.
    // Starts or resumes. restart, or a channel at its end, plays from the start.
    bool Play(Handle channel, bool restart);
    bool Pause(Handle channel);
    // A stopped sample copy is gone (its handle names nothing); a stopped stream
    // keeps its place and resumes there.
    bool Stop(Handle channel);
    // stopped for a handle that names nothing. With time_left, also what
    // GetTimeLeft answers, read under the same lock.
    State GetState(Handle channel, double* time_left = nullptr) const;
    bool SetLoop(Handle channel, bool loop);
    bool GetInfo(Handle channel, ChannelInfo* info) const;
    // Ends a running slide of the attribute; values are clamped to their range.
    bool SetAttribute(Handle channel, Attribute attribute, float value);
    bool GetAttribute(Handle channel, Attribute attribute, float* value) const;
    // Moves the attribute to target over milliseconds of output, replacing a running
    // slide of it. A volume target below 0 fades to silence and then stops the
    // channel. 0 ms sets the value at once.
    bool SlideAttribute(Handle channel, Attribute attribute, float target, std::uint32_t milliseconds);
    bool IsSliding(Handle channel, Attribute attribute) const;
    // Seconds from the start of the sound; -1 for no channel.
    double GetPosition(Handle channel) const;
    // Clamped to the sound's length.
    bool SetPosition(Handle channel, double seconds);
    // Seconds of output until a playing channel ends on its own at its rate as it
    // stands: at the sound's end, or sooner where a fade-out stops it; -1 when it
    // does not (stopped or paused, looping with no fade-out, a stream of unknown length).
    double GetTimeLeft(Handle channel) const;

    // Stops every channel: sample copies are gone, streams stop where they are.
    void StopAll();

    // Mixes frames of stereo into out (2 * frames floats), overwriting it.
    void Mix(float* out, int frames);
    // Decodes ahead for every playing stream whose buffer has run down to half,
    // up to its buffer, and answers how many milliseconds the fullest need can
    // wait for the next call (from min_feed_ms to max_feed_ms): until its buffer
    // is down to half at the rate it plays.
    int Feed();
    // What the decoding side is told when a need arose that the last Feed's
    // answer did not foresee: a stream started or moved (its buffer holds only
    // what the start decoded) or plays faster. It runs on the control thread and
    // should make Feed run soon. Set while no stream plays; null for none.
    void SetFeedWake(std::function<void()> wake);

    // The decoding thread's shortest and longest wait between feeds. Nothing
    // needs the longest: it only bounds a sleep with nothing to decode.
    static constexpr int min_feed_ms = 10;
    static constexpr int max_feed_ms = 1000;

private:
    struct Impl;
    std::unique_ptr<Impl> _impl;
};

} // namespace alayer
