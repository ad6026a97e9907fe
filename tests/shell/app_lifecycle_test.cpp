#include "app_lifecycle.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

using quarn::desktop::AppEvent;
using quarn::desktop::CAppLifecycle;

// Records what the life cycle asks of the application, one word each.
class RecordingHost : public CAppLifecycle::IHost {
public:
    void Activate(bool active) override { calls.push_back(active ? "wake" : "hibernate"); }
    void ClearTouches() override { calls.push_back("touches"); }
    void RunOneFrame() override { calls.push_back("frame"); }
    void Save() override { calls.push_back("save"); }
    void PurgeCaches() override { calls.push_back("purge"); }
    void MemoryCleanup(const char* key) override { calls.push_back(std::string("cleanup ") + key); }
    void Destroy() override { calls.push_back("destroy"); }
    std::vector<std::string> calls;
};

SDL_Event WindowEvent(Uint8 kind)
{
    SDL_Event event {};
    event.type = SDL_WINDOWEVENT;
    event.window.event = kind;
    return event;
}

SDL_Event AppEventOf(Uint32 type)
{
    SDL_Event event {};
    event.type = type;
    return event;
}

struct LifecycleStep {
    SDL_Event event;
    // What the application was asked, in order; the audio pauses with "hibernate".
    std::vector<std::string> calls;
    bool timer;
};

struct LifecycleCase {
    const char* name;
    std::vector<LifecycleStep> steps;
};

// Each case starts after the launch and the platform's first activation: the
// timer runs, the game is awake.
TEST(AppLifecycle, SdlEventsDriveTheTimerSavesAndAudio)
{
    const LifecycleCase cases[] = {
        { "focus lost and back",
            { { WindowEvent(SDL_WINDOWEVENT_FOCUS_LOST), { "hibernate", "touches", "frame", "save" }, false },
                { WindowEvent(SDL_WINDOWEVENT_FOCUS_GAINED), { "wake" }, true } } },
        { "minimised and restored",
            { { WindowEvent(SDL_WINDOWEVENT_MINIMIZED), { "hibernate", "touches", "frame", "save", "purge" },
                  false },
                { WindowEvent(SDL_WINDOWEVENT_RESTORED), { "cleanup AtResume", "wake" }, true } } },
        { "focus lost, then minimised: one resign, one last frame",
            { { WindowEvent(SDL_WINDOWEVENT_FOCUS_LOST), { "hibernate", "touches", "frame", "save" }, false },
                { WindowEvent(SDL_WINDOWEVENT_MINIMIZED), { "purge" }, false },
                { WindowEvent(SDL_WINDOWEVENT_FOCUS_GAINED), { "wake" }, true },
                { WindowEvent(SDL_WINDOWEVENT_RESTORED), { "cleanup AtResume" }, true } } },
        { "focus gained while active changes nothing",
            { { WindowEvent(SDL_WINDOWEVENT_FOCUS_GAINED), {}, true },
                { WindowEvent(SDL_WINDOWEVENT_SHOWN), {}, true } } },
        { "the platform's background and foreground",
            { { AppEventOf(SDL_APP_WILLENTERBACKGROUND), { "hibernate", "touches", "frame", "save" }, false },
                { AppEventOf(SDL_APP_DIDENTERBACKGROUND), { "purge" }, false },
                { AppEventOf(SDL_APP_WILLENTERFOREGROUND), { "cleanup AtResume" }, false },
                { AppEventOf(SDL_APP_DIDENTERFOREGROUND), { "wake" }, true } } },
        { "terminated while active",
            { { AppEventOf(SDL_APP_TERMINATING), { "save", "destroy" }, false },
                { WindowEvent(SDL_WINDOWEVENT_FOCUS_GAINED), {}, false } } },
        { "events that are no life-cycle event",
            { { WindowEvent(SDL_WINDOWEVENT_EXPOSED), {}, true },
                { WindowEvent(SDL_WINDOWEVENT_MOVED), {}, true },
                { AppEventOf(SDL_MOUSEMOTION), {}, true } } },
    };
    for (const LifecycleCase& c : cases) {
        SCOPED_TRACE(c.name);
        RecordingHost host;
        CAppLifecycle lifecycle(host);
        lifecycle.Launch();
        EXPECT_FALSE(lifecycle.IsTimerStarted()) << "no timer before the first activation";
        lifecycle.Handle(AppEvent::become_active);
        ASSERT_TRUE(lifecycle.IsTimerStarted());
        ASSERT_EQ(host.calls, (std::vector<std::string> { "cleanup AtStartup", "wake" }));
        for (std::size_t i = 0; i < c.steps.size(); ++i) {
            SCOPED_TRACE("step " + std::to_string(i));
            host.calls.clear();
            AppEvent events[2];
            const std::size_t count = CAppLifecycle::FromSdlEvent(c.steps[i].event, events);
            for (std::size_t e = 0; e < count; ++e)
                lifecycle.Handle(events[e]);
            EXPECT_EQ(host.calls, c.steps[i].calls);
            EXPECT_EQ(lifecycle.IsTimerStarted(), c.steps[i].timer);
        }
    }
}

// The timer restarts only when it ran at the resign: a resign while it was
// already stopped runs no last frame and restarts nothing.
TEST(AppLifecycle, ATimerStoppedAtTheResignStaysStopped)
{
    RecordingHost host;
    CAppLifecycle lifecycle(host);
    // Without the launch the activation has no running timer to restore, as
    // while a page over the game holds the timer.
    lifecycle.Handle(AppEvent::become_active);
    EXPECT_FALSE(lifecycle.IsTimerStarted());
    host.calls.clear();
    lifecycle.Handle(AppEvent::resign_active);
    EXPECT_EQ(host.calls, (std::vector<std::string> { "hibernate", "touches", "save" }));
    lifecycle.Handle(AppEvent::become_active);
    EXPECT_FALSE(lifecycle.IsTimerStarted());
}

} // namespace
