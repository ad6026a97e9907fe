#pragma once

#include "quarn/systems/loop.h"

#include <cstdint>

namespace quarn::test {

// A loop whose clock, frame counter and frame step the test moves; everything else is inert.
class FakeLoop : public ILoop {
public:
    std::uint32_t time_ms = 0;
    std::uint32_t frame = 0;
    // What GetTimeDelta answers: the frame step in seconds.
    float delta = 0.0f;

    int Run(IRunnable*) override { return 1; }
    int Run(const std::shared_ptr<IRunnable>&) override { return 1; }
    int RunFrame(IRunnable*) override { return 1; }
    int RunFrame(const std::shared_ptr<IRunnable>&) override { return 1; }
    bool Redraw() override { return false; }
    void SetTargetFps(float) override { }
    float GetTargetFps() override { return 0.0f; }
    float GetFps() override { return 0.0f; }
    std::uint32_t GetFrame() override { return frame; }
    std::uint32_t GetTimeMs() override { return time_ms; }
    float GetTime() override { return static_cast<float>(time_ms) / 1000.0f; }
    float GetTimeDelta() override { return delta; }
    float GetFrameDelta() override { return 0.0f; }
    std::uint32_t GetRestMs() override { return 0; }
    void ShowStatus(bool) override { }
    bool IsStatusShown() const override { return false; }
    void EnableDesignMode(bool) override { }
    bool IsDesignModeEnabled() override { return false; }
};

} // namespace quarn::test
