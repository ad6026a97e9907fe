/*
 * Stands in for a real sound channel by storing volume, time and activity in public fields that a
 * test can read or preset, while panning, pitch, pausing and resuming have no effect. Its
 * reference count comes from the referrable base.
 */
#pragma once

// A sound channel that plays nothing: it only keeps what it is told.
#include "quarn/core/referrable.h"
#include "quarn/kernel/channel.h"

#include <vector>

namespace quarn::test {

class FakeChannel : public quarn::IChannel, public quarn::core::referrable {
public:
    std::uint32_t AddRef() override { return add_ref(); }
    std::uint32_t Release() override { return release(); }
    void SetVolume(int value) override
    {
        volume = value;
        // The history holds only values passed in here, so the initial 80 is absent from it.
        volumes.push_back(value);
    }
    void SetPanning(int) override { }
    void SetPitch(float) override { }
    int GetVolume() override { return volume; }
    int GetPanning() override { return 0; }
    float GetPitch() override { return 1.0f; }
    float GetTime() override { return time; }
    void SetTime(float seconds) override { time = seconds; }
    void Pause() override { }
    void Resume() override { }
    void Stop() override { active = false; }
    bool IsActive() override { return active; }
    bool IsPlaying() override { return active; }
    // A slide is merely noted: volume stays as it was and IsSliding remains false.
    void SlideTo(float, int, int, float) override { slid = true; }
    bool IsSliding() override { return false; }

    int volume = 80;
    float time = 0.0f;
    bool active = true;
    bool slid = false;
    std::vector<int> volumes; // every volume set, in order
};

} // namespace quarn::test
