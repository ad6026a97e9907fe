#include "loop_rig.h"
#include "quarn/core/app_time.h"
#include "quarn/core/assert.h"
#include "quarn/core/crush_exception.h"
#include "quarn/core/frame_due.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <gtest/gtest.h>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

// The frame loop: gating, the step, the clock, runs, crashes, callbacks and
// the order of a frame, on the fake platform's clock.

namespace quarn::test {
namespace {

using Entries = std::vector<std::string>;

TEST_F(LoopSystem, GatesFramesByTheTargetPeriod)
{
    const float none = -1000.0f; // SetTargetFps not called
    const struct {
        const char* name;
        float record_fps;
        float set_fps;
        float target;
        std::vector<std::pair<std::uint32_t, bool>> calls; // clock, frame runs
    } cases[] = {
        { "no target: every call runs", 0.0f, none, 0.0f,
            { { 0, true }, { 1, true }, { 1, true }, { 2, true } } },
        { "negative: no target", -1.0f, none, 0.0f, { { 0, true }, { 0, true }, { 1, true } } },
        { "60 from the record: 16.67 ms", 60.0f, none, 60.0f,
            { { 0, true }, { 16, false }, { 17, true }, { 33, false }, { 34, true } } },
        { "SetTargetFps(60): 17 ms", 0.0f, 60.0f, 60.0f,
            { { 0, true }, { 16, false }, { 17, true }, { 33, false }, { 34, true } } },
        { "30 from the record: 33.33 ms", 30.0f, none, 30.0f,
            { { 0, true }, { 20, false }, { 33, false }, { 34, true } } },
        { "SetTargetFps(30): 33 ms", 0.0f, 30.0f, 30.0f, { { 0, true }, { 20, false }, { 33, true } } },
        { "SetTargetFps(0) removes the gate", 60.0f, 0.0f, 0.0f, { { 0, true }, { 1, true } } },
        { "SetTargetFps(-5) removes the gate", 60.0f, -5.0f, 0.0f, { { 0, true }, { 1, true } } },
        { "a first frame passes at any clock", 1.0f, none, 1.0f,
            { { 0, true }, { 999, false }, { 1000, true } } },
        { "a tiny rate: the longest period", 0.0f, 1e-9f, 1e-9f, { { 0, true }, { 4000000000u, false } } },
        { "a tiny rate from the record", 1e-30f, none, 1e-30f, { { 0, true }, { 4000000000u, false } } },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Create(c.record_fps);
        if (c.set_fps != none)
            loop->SetTargetFps(c.set_fps);
        EXPECT_EQ(loop->GetTargetFps(), c.target);
        std::uint32_t frames = 0;
        for (const auto& [ms, runs] : c.calls) {
            SCOPED_TRACE(ms);
            const int before = app.updates;
            EXPECT_EQ(FrameAt(ms, app), 0);
            EXPECT_EQ(app.updates - before, runs ? 1 : 0);
            frames += runs ? 1u : 0u;
            EXPECT_EQ(loop->GetFrame(), frames);
        }
        Destroy();
    }
}

TEST_F(LoopSystem, ClampsLongStepsToOnePeriod)
{
    const float none = -1000.0f;
    const struct {
        const char* name;
        float record_fps;
        float set_fps;
        bool design;
        std::uint32_t gap;
        float delta;
    } cases[] = {
        { "no target, 0.5 s", 0.0f, none, false, 500, 0.01f },
        { "no target, 0.2 s is kept", 0.0f, none, false, 200, 0.2f },
        { "no target, 0.201 s", 0.0f, none, false, 201, 0.01f },
        { "SetTargetFps(60), 0.5 s", 0.0f, 60.0f, false, 500, 0.017f },
        { "60 from the record, 0.5 s", 60.0f, none, false, 500, 1.0f / 60.0f },
        { "SetTargetFps(30), 0.201 s", 0.0f, 30.0f, false, 201, 0.033f },
        { "SetTargetFps(30), 0.04 s", 0.0f, 30.0f, false, 40, 0.04f },
        { "design mode", 0.0f, none, true, 40, 0.0f },
        { "design mode, 0.5 s with a target", 0.0f, 60.0f, true, 500, 0.0f },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        app.deltas.clear();
        Create(c.record_fps);
        if (c.set_fps != none)
            loop->SetTargetFps(c.set_fps);
        FrameAt(1000, app);
        EXPECT_EQ(loop->GetTimeDelta(), 0.0f) << "the first frame has no step";
        const std::uint32_t ms_before = loop->GetTimeMs();
        loop->EnableDesignMode(c.design);
        EXPECT_EQ(loop->IsDesignModeEnabled(), c.design);
        FrameAt(1000 + c.gap, app);
        ASSERT_EQ(app.deltas.size(), 2u);
        EXPECT_FLOAT_EQ(app.deltas[1], c.delta);
        EXPECT_FLOAT_EQ(loop->GetTimeDelta(), c.delta);
        EXPECT_FLOAT_EQ(loop->GetFrameDelta(), static_cast<float>(c.gap) / 1000.0f) << "the real step";
        EXPECT_EQ(loop->GetTimeMs() - ms_before, static_cast<std::uint32_t>(c.delta * 1000.0f + 0.5f));
        loop->EnableDesignMode(false);
        Destroy();
    }
}

TEST_F(LoopSystem, ClockKeepsMillisecondsOverLongRuns)
{
    Create();
    journal.muted = true;
    std::uint32_t now = 0;
    FrameAt(now, app);
    // Steps of 1/8 s add up exactly, so the split clock must be exact too.
    for (int i = 0; i < 2002; ++i)
        FrameAt(now += 125, app);
    EXPECT_EQ(loop->GetTime(), 250.25f) << "hundreds 200, rest 50.25";
    EXPECT_EQ(loop->GetTimeMs(), 250250u);

    for (int i = 2002; i < 288000; ++i)
        FrameAt(now += 125, app);
    EXPECT_EQ(loop->GetTimeMs(), 36000000u);
    EXPECT_EQ(loop->GetFrame(), 288001u);

    // Ten hours in, one float of seconds would move in steps of 4 ms; the split
    // clock still moves by each 16 ms frame.
    std::uint32_t before = loop->GetTimeMs();
    for (int i = 0; i < 100; ++i) {
        FrameAt(now += 16, app);
        const std::uint32_t step = loop->GetTimeMs() - before;
        ASSERT_TRUE(step >= 15 && step <= 17) << step;
        before = loop->GetTimeMs();
    }
    EXPECT_NEAR(static_cast<double>(loop->GetTimeMs()), 36001600.0, 2.0);
}

TEST_F(LoopSystem, PushesItsClockToTheApplicationClock)
{
    app_time::set(777);
    Create();
    EXPECT_EQ(app_time {}(), 0u);
    std::uint32_t now = 0;
    FrameAt(now, app);
    for (std::uint32_t step : { 16u, 125u, 33u }) {
        FrameAt(now += step, app);
        EXPECT_EQ(app_time {}(), loop->GetTimeMs());
    }
    EXPECT_EQ(app_time {}(), 174u);
    Destroy();
    EXPECT_EQ(app_time {}(), 0u);
}

TEST_F(LoopSystem, ClockFollowsSixtyHertzForAnHour)
{
    Create();
    journal.muted = true;
    std::uint32_t now = 0;
    FrameAt(now, app);
    for (int i = 0; i < 225000; ++i)
        FrameAt(now += 16, app);
    // Every step rounds the same way in floats, so the clock drifts a little
    // (about 0.15 s an hour at 60 Hz) but stays within 0.01 % of the real time.
    const double drift = std::fabs(static_cast<double>(loop->GetTimeMs()) - 3600000.0);
    EXPECT_LT(drift, 360.0) << loop->GetTimeMs();
    EXPECT_NEAR(loop->GetTime(), 3600.0f, 0.36f);
}

TEST_F(LoopSystem, MeasuresRateAndRealStep)
{
    Create();
    EXPECT_EQ(loop->GetFrameDelta(), 0.0f);
    FrameAt(100, app);
    EXPECT_EQ(loop->GetFrameDelta(), 0.0f);
    FrameAt(140, app);
    EXPECT_FLOAT_EQ(loop->GetFrameDelta(), 0.04f);
    EXPECT_FLOAT_EQ(loop->GetFps(), 25.0f);
    FrameAt(640, app);
    EXPECT_FLOAT_EQ(loop->GetFrameDelta(), 0.5f);
    EXPECT_FLOAT_EQ(loop->GetTimeDelta(), 0.01f);
    EXPECT_FLOAT_EQ(loop->GetFps(), 2.0f * 1000.0f / 540.0f);
    EXPECT_EQ(loop->GetFrame(), 3u);
}

TEST_F(LoopSystem, OneRunAtATime)
{
    Create();
    RecordingRunnable other(journal, "other");
    EXPECT_EQ(loop->RunFrame(nullptr), 1) << "no run in progress";

    EXPECT_EQ(FrameAt(0, app), 0);
    EXPECT_EQ(app.pre_runs, 1);
    EXPECT_EQ(FrameAt(10, app), 0);
    EXPECT_EQ(app.pre_runs, 1) << "PreRun once per run";

    EXPECT_EQ(FrameAt(20, other), 1);
    EXPECT_EQ(other.pre_runs + other.updates, 0);
    EXPECT_EQ(app.updates, 2) << "another runnable's call runs no frame";

    EXPECT_EQ(loop->RunFrame(nullptr), 1);
    EXPECT_EQ(app.post_runs, 1);
    EXPECT_EQ(loop->RunFrame(nullptr), 1);
    EXPECT_EQ(app.post_runs, 1);

    EXPECT_EQ(FrameAt(30, other), 0);
    EXPECT_EQ(other.pre_runs, 1);
    EXPECT_EQ(other.updates, 1);
}

TEST_F(LoopSystem, SharedPointerFormsRunTheHeldRunnable)
{
    Create();
    auto held = std::make_shared<RecordingRunnable>(journal, "held");
    const std::shared_ptr<IRunnable> runnable = held;
    EXPECT_EQ(loop->RunFrame(runnable), 0);
    EXPECT_EQ(held->updates, 1);
    EXPECT_EQ(loop->RunFrame(std::shared_ptr<IRunnable>()), 1);
    EXPECT_EQ(held->post_runs, 1);
    EXPECT_EQ(loop->Run(std::shared_ptr<IRunnable>()), 1);
}

TEST_F(LoopSystem, UpdateAnsweringFalseEndsTheRunAfterDrawing)
{
    Create();
    FrameAt(0, app);
    app.keep_running = false;
    const std::size_t mark = journal.size();
    EXPECT_EQ(FrameAt(10, app), 1);
    const Entries frame = journal.Since(mark);
    EXPECT_EQ(frame,
        (Entries { "input.update", "app.input", "app.update", "media.update", "cursor.update", "begin",
            "clear(0,3)", "app.render", "cursor.render", "end", "has_delayed", "input.clear" }));

    // Later frames draw the last picture without updating.
    const std::size_t later = journal.size();
    EXPECT_EQ(FrameAt(20, app), 1);
    EXPECT_EQ(journal.Since(later),
        (Entries {
            "begin", "clear(0,3)", "app.render", "cursor.render", "end", "has_delayed", "input.clear" }));
    EXPECT_EQ(app.updates, 2);
}

TEST_F(LoopSystem, CrashInAFrameStopsTheRunForGood)
{
    Create();
    FrameAt(0, app);
    app.on_update = [] { QUARN_FAIL(0, "frame failed"); };
    const std::size_t crash = journal.size();
    EXPECT_EQ(FrameAt(10, app), 3);
    EXPECT_EQ(DesignModeGetProvider(), nullptr);
    EXPECT_EQ(journal.Since(crash), (Entries { "input.update", "app.input", "app.update" }))
        << "the frame ends where it failed";

    const std::size_t mark = journal.size();
    for (std::uint32_t ms = 20; ms < 60; ms += 10)
        EXPECT_EQ(FrameAt(ms, app), 3);
    EXPECT_EQ(journal.Since(mark), (Entries(4, "input.clear"))) << "no update and no drawing";
    EXPECT_EQ(app.updates, 2);
    EXPECT_EQ(app.post_runs, 0);
    EXPECT_EQ(loop->GetFrame(), 6u) << "the clock still runs";
}

TEST_F(LoopSystem, OtherExceptionsReachTheCaller)
{
    Create();
    app.on_update = [] { throw std::runtime_error("not a crash"); };
    EXPECT_THROW(FrameAt(0, app), std::runtime_error);
    EXPECT_EQ(DesignModeGetProvider(), nullptr);
    app.on_update = nullptr;
    EXPECT_EQ(FrameAt(10, app), 0) << "the run goes on";
}

TEST_F(LoopSystem, CrashBeforeTheFirstFrameReachesRunFrameCaller)
{
    Create();
    app.on_pre_run = [] { QUARN_FAIL(0, "start failed"); };
    EXPECT_THROW(FrameAt(0, app), core::crush_exception);
    EXPECT_EQ(app.updates, 0);
}

TEST_F(LoopSystem, FirstFrameConnectsTheWindowToTheRunnable)
{
    Create();
    EXPECT_EQ(hub.Count(), 0u);
    FrameAt(0, app);
    ASSERT_EQ(hub.Count(), 4u);

    const struct {
        const char* name;
        std::function<bool()> raise;
        Entries entries;
    } events[] = {
        { "activated", [&] { return hub.Raise(wnd_callback_activated); }, { "input.activate", "app.awake" } },
        { "deactivated", [&] { return hub.Raise(wnd_callback_deactivated); }, { "app.hibernate" } },
        { "close", [&] { return hub.Raise(wnd_callback_close); }, { "app.terminate" } },
        { "graphics reset", [&] { return hub.RaiseReset(); }, { "app.restore" } },
    };
    for (bool answer : { true, false }) {
        app.answer = answer;
        for (const auto& e : events) {
            SCOPED_TRACE(e.name);
            const std::size_t mark = journal.size();
            EXPECT_EQ(e.raise(), answer) << "the runnable's answer goes back";
            EXPECT_EQ(journal.Since(mark), e.entries);
        }
    }

    // A second run is connected once, to the new runnable.
    RecordingRunnable other(journal, "other");
    loop->RunFrame(nullptr);
    FrameAt(10, other);
    EXPECT_EQ(hub.Count(), 4u);
    const std::size_t mark = journal.size();
    hub.Raise(wnd_callback_deactivated);
    EXPECT_EQ(journal.Since(mark), (Entries { "other.hibernate" }));

    // The loop's end disconnects them.
    Destroy();
    EXPECT_EQ(hub.Count(), 0u);
    EXPECT_TRUE(engine_impl::OnActivate()) << "no runnable: true";
}

TEST_F(LoopSystem, FrameOrder)
{
    const struct {
        const char* name;
        bool clear;
        bool cursor;
        bool delayed;
        bool status;
        Entries frame;
    } cases[] = {
        { "everything", true, true, true, false,
            { "input.update", "app.input", "app.update", "media.update", "cursor.update", "begin",
                "clear(0,3)", "app.render", "cursor.render", "end", "has_delayed", "discard_delayed",
                "mark_delayed(0)", "input.clear" } },
        { "no clear, no cursor, nothing to discard", false, false, false, false,
            { "input.update", "app.input", "app.update", "media.update", "begin", "app.render", "end",
                "has_delayed", "input.clear" } },
        // Rate, mouse and the debug count ("Loop system creating...") after the runnable.
        { "status overlay", true, true, false, true,
            { "input.update", "app.input", "app.update", "media.update", "cursor.update", "begin",
                "clear(0,3)", "app.render", "text@83", "text@355", "text@340", "cursor.render", "end",
                "has_delayed", "input.clear" } },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        if (!c.cursor)
            cursor_slot.reset();
        log.Clear();
        Create(0.0f, c.status, "fps", c.clear);
        FrameAt(0, app);
        graphics.delayed = c.delayed;
        IDesignModeProvider* provider_in_frame = nullptr;
        app.on_update = [&] { provider_in_frame = DesignModeGetProvider(); };
        const std::size_t mark = journal.size();
        EXPECT_EQ(FrameAt(10, app), 0);
        EXPECT_EQ(journal.Since(mark), c.frame);
        EXPECT_EQ(provider_in_frame, static_cast<IDesignModeProvider*>(impl()))
            << "the loop shows widget info";
        EXPECT_EQ(DesignModeGetProvider(), nullptr);
        app.on_update = nullptr;
        Destroy();
        cursor_slot
            = std::make_unique<ScopedSlot<engine::layer, ICursorInternal>>(engine::cursor_internal, &cursor);
    }
}

// A window that lost its picture while the frames are stopped gets the run's
// picture drawn again: the scene alone, with no input, update or time passing;
// outside a run nothing is drawn.
TEST_F(LoopSystem, RedrawDrawsTheSceneAloneWithNoTimePassing)
{
    Create();
    EXPECT_FALSE(loop->Redraw()) << "no run";
    FrameAt(0, app);
    FrameAt(16, app);
    const std::uint32_t frame = loop->GetFrame();
    const std::uint32_t time = loop->GetTimeMs();
    float delta_in_render = -1.0f;
    app.on_render = [&] { delta_in_render = loop->GetTimeDelta(); };
    FakePlatform::now = 500;
    const std::size_t mark = journal.size();
    EXPECT_TRUE(loop->Redraw());
    EXPECT_EQ(journal.Since(mark), (Entries { "begin", "clear(0,3)", "app.render", "cursor.render", "end" }));
    EXPECT_EQ(delta_in_render, 0.0f);
    EXPECT_GT(loop->GetTimeDelta(), 0.0f) << "the last frame's step stays";
    EXPECT_EQ(loop->GetFrame(), frame);
    EXPECT_EQ(loop->GetTimeMs(), time);
    app.on_render = nullptr;
    loop->RunFrame(nullptr);
    EXPECT_FALSE(loop->Redraw()) << "the run ended";
}

// A picture the graphics system saw repeated is probed from the next frame on,
// until a probe differs, which draws the frame at once; a graphics system that
// draws damage probes every frame. A scene that drew less than changed is drawn
// again. The frame's work and its clock go on either way. Design mode always draws
// without a probe.
TEST_F(LoopSystem, SettledPicturesAreProbedUntilTheyDiffer)
{
    struct Step {
        bool repeated; // the graphics system's answer after a drawn frame
        bool matches; // its answer to a probe
        bool incomplete; // its answer after the drawn scene
        bool probed; // the frame was probed
        int renders; // the drawing code ran this often
    };
    const struct {
        const char* name;
        bool design_mode;
        bool status;
        bool damage;
        std::vector<Step> steps;
    } cases[] = {
        { "settles, holds, differs", false, false, false,
            { { false, false, false, false, 1 }, { true, false, false, false, 1 },
                { true, true, false, true, 1 }, { true, true, false, true, 1 },
                { false, false, false, true, 2 }, { false, false, false, false, 1 },
                { true, false, false, false, 1 }, { true, true, false, true, 1 } } },
        { "design mode", true, false, false,
            { { true, true, false, false, 1 }, { true, true, false, false, 1 },
                { true, true, false, false, 1 } } },
        { "status overlay", false, true, false,
            { { true, true, false, false, 1 }, { true, true, false, false, 1 },
                { true, true, false, false, 1 } } },
        { "damage drawn", false, false, true,
            { { false, false, false, true, 2 }, { true, true, false, true, 1 },
                { false, false, true, true, 3 }, { false, false, false, true, 2 } } },
        { "damage drawn, status overlay", false, true, true,
            { { false, false, false, true, 2 }, { true, true, false, true, 1 } } },
        { "damage drawn, design mode", true, false, true,
            { { false, false, false, false, 1 }, { true, true, false, false, 1 } } },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Create(0.0f, c.status, "fps");
        DesignModeEnable(c.design_mode);
        hub.damage = c.damage;
        std::vector<float> render_deltas;
        app.on_render = [&] { render_deltas.push_back(loop->GetTimeDelta()); };
        std::uint32_t at = 0;
        for (std::size_t i = 0; i < c.steps.size(); ++i) {
            SCOPED_TRACE(i);
            const Step& step = c.steps[i];
            hub.repeated = step.repeated;
            hub.probe_matches = step.matches;
            hub.incomplete = step.incomplete;
            const int probes = hub.probes;
            const std::size_t mark = journal.size();
            const std::uint32_t clock = loop->GetTimeMs();
            at += 16;
            EXPECT_EQ(FrameAt(at, app), 0);
            EXPECT_EQ(hub.probes - probes, step.probed ? 1 : 0);
            if (i > 0 && !c.design_mode) {
                EXPECT_GT(loop->GetTimeMs(), clock);
            }
            const Entries frame = journal.Since(mark);
            EXPECT_NE(std::find(frame.begin(), frame.end(), "app.update"), frame.end());
            EXPECT_EQ(std::count(frame.begin(), frame.end(), "app.render"), step.renders);
            // What advances as it is drawn advances once a frame: the drawings after
            // the first see no time pass.
            ASSERT_EQ(render_deltas.size(), static_cast<std::size_t>(step.renders));
            for (std::size_t k = 1; k < render_deltas.size(); ++k)
                EXPECT_EQ(render_deltas[k], 0.0f) << "drawing " << k;
            if (i > 0 && !c.design_mode) {
                EXPECT_GT(render_deltas[0], 0.0f);
            }
            render_deltas.clear();
        }
        app.on_render = nullptr;
        hub.damage = false;
        DesignModeEnable(false);
        Destroy();
    }
}

// Only a probe that matched shows a still picture, and only a still picture
// rests: until input or what was said to be due, at most half a second. A
// frame the rate holds back is still to come.
TEST_F(LoopSystem, AStillPictureRestsUntilWhatIsDue)
{
    const struct {
        const char* name;
        bool repeated; // the graphics system's answer after each drawn frame
        bool matches; // its answer to each probe
        bool status;
        std::uint32_t due; // asked for during each update; frame_due::k_none: nothing
        std::uint32_t rest; // GetRestMs after the third frame
    } cases[] = {
        { "still, nothing due", true, true, false, frame_due::k_none, 500 },
        { "still, a blink in 40 ms", true, true, false, 40, 40 },
        { "still, a fade", true, true, false, 0, 0 },
        { "the probe differs", true, false, false, frame_due::k_none, 0 },
        { "never repeats", false, false, false, frame_due::k_none, 0 },
        { "status overlay", true, true, true, frame_due::k_none, 0 },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Create(60.0f, c.status, "fps");
        hub.repeated = c.repeated;
        hub.probe_matches = c.matches;
        app.on_update = [&c] {
            if (c.due != frame_due::k_none)
                frame_due::within(c.due);
        };
        // Settled and probed by the third frame at the latest.
        for (std::uint32_t at : { 20u, 40u, 60u })
            EXPECT_EQ(FrameAt(at, app), 0);
        EXPECT_EQ(loop->GetRestMs(), c.rest);
        EXPECT_EQ(FrameAt(65, app), 0);
        EXPECT_EQ(loop->GetRestMs(), 0u) << "the rate held the frame back";
        app.on_update = nullptr;
        Destroy();
    }
}

// A rest is time that passes: a blink due in 400 ms blinks on the frame after it.
// A gap the loop did not ask for is still a pause.
TEST_F(LoopSystem, TheStepAfterARestIsTheTimeThatPassed)
{
    const struct {
        const char* name;
        bool matches; // the probe's answer
        std::uint32_t due;
        std::uint32_t gap; // from the third frame to the next
        float delta;
    } cases[] = {
        { "rested 400 ms", true, 400, 400, 0.4f },
        { "rested, nothing due", true, frame_due::k_none, 500, 0.5f },
        { "woken early by input", true, 400, 30, 0.03f },
        { "longer than the rest and a pause", true, 400, 700, 1.0f / 60.0f },
        { "no rest", false, 400, 400, 1.0f / 60.0f },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Create(60.0f);
        hub.repeated = true;
        hub.probe_matches = c.matches;
        app.on_update = [&c] { frame_due::within(c.due); };
        for (std::uint32_t at : { 20u, 40u, 60u })
            EXPECT_EQ(FrameAt(at, app), 0);
        app.deltas.clear();
        EXPECT_EQ(FrameAt(60 + c.gap, app), 0);
        ASSERT_EQ(app.deltas.size(), 1u);
        EXPECT_FLOAT_EQ(app.deltas[0], c.delta);
        app.on_update = nullptr;
        Destroy();
    }
}

TEST_F(LoopSystem, CreationIsLogged)
{
    Create();
    EXPECT_TRUE(log.Contains("Loop system creating...", 5));
}

TEST_F(LoopSystem, RunRefusesNothingAndChildWindows)
{
    Create();
    EXPECT_EQ(loop->Run(nullptr), 1);
    int parent = 0;
    window.parent = &parent;
    EXPECT_EQ(loop->Run(&app), 1);
    EXPECT_TRUE(log.Contains("For run in child window use RunFrame()", 2));
    EXPECT_EQ(app.pre_runs, 0);
}

TEST_F(LoopSystem, RunEndsWhenThePlatformTerminates)
{
    Create();
    FakePlatform::step_per_read = 1;
    FakePlatform::terminate_after_pumps = 3;
    IDesignModeProvider* provider_in_frame = nullptr;
    app.on_update = [&] { provider_in_frame = DesignModeGetProvider(); };
    EXPECT_EQ(loop->Run(&app), 2);
    EXPECT_EQ(app.pre_runs, 1);
    EXPECT_EQ(app.updates, 3) << "one frame per pass";
    EXPECT_EQ(app.renders, 3);
    EXPECT_EQ(app.post_runs, 1);
    EXPECT_EQ(provider_in_frame, static_cast<IDesignModeProvider*>(impl()));
    EXPECT_EQ(DesignModeGetProvider(), nullptr);
    EXPECT_EQ(hub.Count(), 4u);

    // The run is over: another runnable may start one.
    RecordingRunnable other(journal, "other");
    EXPECT_EQ(loop->RunFrame(&other), 0);
    EXPECT_EQ(other.pre_runs, 1);
}

TEST_F(LoopSystem, RunLeavesAtOnceWhenUpdateAnswersFalse)
{
    Create();
    FakePlatform::step_per_read = 1;
    app.keep_running = false;
    EXPECT_EQ(loop->Run(&app), 1);
    EXPECT_EQ(journal.entries(),
        (Entries { "app.pre_run", "input.update", "app.input", "app.update", "app.post_run" }));
}

TEST_F(LoopSystem, RunSleepsWhileTheWindowIsInactive)
{
    Create();
    window.active = false;
    FakePlatform::terminate_after_pumps = 5;
    EXPECT_EQ(loop->Run(&app), 2);
    EXPECT_EQ(app.updates, 0);
    EXPECT_EQ(FakePlatform::sleeps, 5);
}

TEST_F(LoopSystem, RunPacesFramesByThePeriod)
{
    const struct {
        const char* name;
        float fps;
        bool sleeps;
        float min_step;
    } cases[] = {
        { "60 per second (16.67 ms)", 60.0f, true, 0.017f },
        { "no target", 0.0f, false, 0.001f },
        { "no waiting", -1.0f, false, 0.0f },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        app.deltas.clear();
        FakePlatform::Reset();
        FakePlatform::step_per_read = 1;
        FakePlatform::terminate_after_pumps = 300;
        Create(c.fps);
        std::vector<float> steps;
        app.on_update = [&] { steps.push_back(loop->GetFrameDelta()); };
        EXPECT_EQ(loop->Run(&app), 2);
        ASSERT_GT(steps.size(), 2u);
        for (std::size_t i = 1; i < steps.size(); ++i)
            ASSERT_GE(steps[i], c.min_step) << i;
        EXPECT_EQ(FakePlatform::sleeps > 0, c.sleeps);
        app.on_update = nullptr;
        Destroy();
    }
}

TEST_F(LoopSystem, CrashInRunSkipsPostRun)
{
    const struct {
        const char* name;
        bool in_pre_run;
    } cases[] = { { "in PreRun", true }, { "in Update", false } };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Create();
        FakePlatform::step_per_read = 1;
        RecordingRunnable runnable(journal, "r");
        auto fail = [] { QUARN_FAIL(0, "run failed"); };
        if (c.in_pre_run)
            runnable.on_pre_run = fail;
        else
            runnable.on_update = fail;
        EXPECT_EQ(loop->Run(&runnable), 3);
        EXPECT_EQ(runnable.post_runs, 0);
        EXPECT_EQ(DesignModeGetProvider(), nullptr);
        // The runnable is let go.
        EXPECT_EQ(FrameAt(FakePlatform::now + 100, app), 0);
        loop->RunFrame(nullptr);
        Destroy();
    }
}

} // namespace
} // namespace quarn::test
