#pragma once

#include "quarn/registry/engine.h"
#include "quarn/systems/runnable.h"

#include <cstdint>
#include <memory>

namespace quarn {

// The frame loop: gates frames by the target rate, measures and clamps the frame
// step, keeps the application clock and runs one runnable frame by frame.
// Run results: 0 running, 1 the runnable's Update answered false (or no runnable),
// 2 the platform terminated the application, 3 a crush_exception stopped the run.
class ILoop {
public:
    // Owns the main loop until the run ends; answers the run result. The loop
    // keeps only the raw pointer: the caller keeps the runnable alive.
    virtual int Run(IRunnable* runnable) = 0;
    virtual int Run(const std::shared_ptr<IRunnable>& runnable) = 0;
    // Runs at most one frame (none when the target rate's period has not passed).
    // The first call with a runnable starts its run; null ends the run in progress.
    // Another runnable while a run is in progress answers 1 and changes nothing.
    virtual int RunFrame(IRunnable* runnable) = 0;
    virtual int RunFrame(const std::shared_ptr<IRunnable>& runnable) = 0;
    // Draws the run's picture again for the moment of the last frame and presents
    // it, without running a frame: no input, update or time passes (a window that
    // lost its picture while the frames are stopped). False, drawing nothing,
    // outside a run.
    virtual bool Redraw() = 0;

    // Frames per second to aim for; 0 or below removes the gate.
    virtual void SetTargetFps(float fps) = 0;
    virtual float GetTargetFps() = 0;
    // The measured rate over the last frames.
    virtual float GetFps() = 0;
    // Frames run so far.
    virtual std::uint32_t GetFrame() = 0;
    // The application clock in milliseconds; advances by the clamped frame steps.
    virtual std::uint32_t GetTimeMs() = 0;
    // The application clock in seconds.
    virtual float GetTime() = 0;
    // This frame's clamped step in seconds; 0 in design mode.
    virtual float GetTimeDelta() = 0;
    // The real time between the last two frames in seconds, unclamped.
    virtual float GetFrameDelta() = 0;

    // How long the next frame may wait for input, in milliseconds: the last frame
    // asked for the picture already on the screen and nothing said it changes
    // sooner (quarn/core/frame_due.h); 0 while anything moves.
    virtual std::uint32_t GetRestMs() = 0;

    // Shows or hides the status overlay (rate, mouse, log counts).
    virtual void ShowStatus(bool show) = 0;
    virtual bool IsStatusShown() const = 0;
    virtual void EnableDesignMode(bool on) = 0;
    virtual bool IsDesignModeEnabled() = 0;

    virtual ~ILoop() = default;
};

} // namespace quarn
