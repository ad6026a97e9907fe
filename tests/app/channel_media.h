/*
 * Replaces the sound system in tests: a PlaySampleEx call with a name is logged and, while
 * give_channels is set, answered with a handle to a new ControlledChannel. The code under test
 * works the channel through that handle, while the test reaches the same object through Last, sets
 * its playing flag and reads its stops and slides. The media object owns the channels, so it must
 * outlive the handles it gave out.
 */
#pragma once

// A media system whose samples played with a channel answer a channel the test
// controls: playing until told otherwise, recording its stops and slides.
#include "panel_engine.h"
#include "quarn/kernel/channel.h"

#include <memory>
#include <string>
#include <vector>

namespace quarn::test {

class ControlledChannel : public IChannel {
public:
    std::uint32_t AddRef() override { return ++refs; }
    // The test owns it: the last release only marks it stopped, as the real one stops.
    std::uint32_t Release() override
    {
        // The count is tested first, so a release too many leaves it at 0 instead of wrapping
        // round. Unlike Stop, this does not add to the stops.
        if (refs > 0 && --refs == 0)
            playing = false;
        return refs;
    }
    void SetVolume(int) override { }
    void SetPanning(int) override { }
    void SetPitch(float) override { }
    int GetVolume() override { return 100; }
    int GetPanning() override { return 0; }
    float GetPitch() override { return 1.0f; }
    float GetTime() override { return 0.0f; }
    void SetTime(float) override { }
    void Pause() override { }
    void Resume() override { }
    void Stop() override
    {
        playing = false;
        ++stops;
    }
    bool IsActive() override { return playing; }
    bool IsPlaying() override { return playing; }
    void SlideTo(float seconds, int volume, int pan, float pitch) override
    {
        slides.push_back({ seconds, volume, pan, pitch });
    }
    bool IsSliding() override { return false; }

    struct Slide {
        float seconds;
        int volume;
        int pan;
        float pitch;
    };
    std::uint32_t refs = 0;
    bool playing = true;
    int stops = 0;
    std::vector<Slide> slides;
};

class ChannelMedia : public SampleLog {
public:
    channel_handle PlaySampleEx(
        const std::string& name, int, bool, int, float, const MusicFadeData*, bool) override
    {
        played_ex.push_back(name);
        // The name is logged before this check, so a refused call still shows in played_ex.
        if (name.empty() || !give_channels)
            return {};
        channels.push_back(std::make_unique<ControlledChannel>());
        return channel_handle(channels.back().get());
    }
    void PlayMusic(const std::string& name, int, int) override { music.push_back("play " + name); }
    void StopMusic(const std::string& name, int) override { music.push_back("stop " + name); }

    ControlledChannel* Last() const { return channels.empty() ? nullptr : channels.back().get(); }

    std::vector<std::string> played_ex;
    std::vector<std::string> music;
    // Held by pointer, so a channel keeps its address when the list grows and earlier handles stay
    // valid.
    std::vector<std::unique_ptr<ControlledChannel>> channels;
    bool give_channels = true;
};

} // namespace quarn::test
