#pragma once

// The loop system over fakes in every registry slot it reaches, on a clock the
// test moves. The fakes write what the loop asks of them into one journal, so a
// test can read the order of a frame; drawn label texts appear as "text@<x>".

#include "quarn/systems/impl/loop_provider.h"
#include "fake_caches.h"
#include "quarn/kernel/graphics.h"
#include "quarn/kernel/input.h"
#include "quarn/kernel/mouse.h"
#include "quarn/kernel/window.h"
#include "loop/impl/loop_system.h"
#include "null_graphics.h"
#include "quarn/objects/label.h"
#include "recording_log.h"
#include "quarn/registry/engine.h"
#include "quarn/registry/kernel.h"
#include "quarn/registry/rm.h"
#include "quarn/resources/locale_cache.h"
#include "scoped_slot.h"
#include "quarn/systems/cursor.h"
#include "quarn/systems/design_mode.h"
#include "quarn/systems/media.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <gtest/gtest.h>
#include <limits>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace quarn::test {

// What the fakes were asked, in order; a muted journal keeps nothing (long runs).
class Journal {
public:
    bool muted = false;

    void push_back(std::string entry)
    {
        if (!muted)
            _entries.push_back(std::move(entry));
    }
    const std::vector<std::string>& entries() const { return _entries; }
    std::size_t size() const { return _entries.size(); }
    // The entries from index `from` on.
    std::vector<std::string> Since(std::size_t from) const
    {
        return { _entries.begin() + static_cast<std::ptrdiff_t>(from), _entries.end() };
    }
    bool Has(const std::string& entry) const
    {
        for (const std::string& e : _entries) {
            if (e == entry)
                return true;
        }
        return false;
    }

private:
    std::vector<std::string> _entries;
};

// The platform as the loop sees it: a millisecond clock, sleeps that move it,
// and a termination that comes after a number of event pumps.
struct FakePlatform {
    static inline std::uint32_t now = 0;
    // Added to the clock after every reading (Run polls the clock until it moves).
    static inline std::uint32_t step_per_read = 0;
    static inline int sleeps = 0;
    static inline int pumps = 0;
    static inline int terminate_after_pumps = std::numeric_limits<int>::max();

    static void Reset()
    {
        now = 0;
        step_per_read = 0;
        sleeps = 0;
        pumps = 0;
        terminate_after_pumps = std::numeric_limits<int>::max();
    }
    static std::uint32_t Clock()
    {
        const std::uint32_t reading = now;
        now += step_per_read;
        return reading;
    }
    static void Sleep(std::uint32_t milliseconds)
    {
        ++sleeps;
        now += milliseconds;
    }
    static int Pump()
    {
        ++pumps;
        return 0;
    }
    static bool Terminated() { return pumps > terminate_after_pumps; }

    static engine_impl::LoopPlatform Make() { return { &Clock, &Sleep, &Pump, &Terminated }; }
};

// Records the frame's scene calls and every label text drawn (by its left edge).
class RecordingGraphics : public NullGraphics {
public:
    struct Text {
        float x;
        std::uint32_t alpha; // of the last letter drawn
    };

    explicit RecordingGraphics(Journal& journal)
        : _journal(journal)
    {
    }

    bool delayed = false;
    std::vector<Text> texts;

    void BeginScene(const target_handle& target) override
    {
        _journal.push_back(target ? "begin(target)" : "begin");
    }
    void Clear(std::uint32_t color, int flags) override
    {
        _journal.push_back("clear(" + std::to_string(color) + "," + std::to_string(flags) + ")");
    }
    void EndScene() override { _journal.push_back("end"); }
    using NullGraphics::Render;
    void Render(const QuadArray& quads) override
    {
        if (quads.count == 0)
            return;
        float left = quads.vertices[0].x;
        for (std::uint32_t i = 0; i < quads.count * 4; ++i)
            left = std::min(left, quads.vertices[i].x);
        texts.push_back({ left, quads.vertices[quads.count * 4 - 1].color >> 24 });
        _journal.push_back("text@" + std::to_string(static_cast<int>(left + 0.5f)));
    }
    bool HasDelayedDiscardTextures() override
    {
        _journal.push_back("has_delayed");
        return delayed;
    }
    void MarkHasDelayedDiscardTextures(bool has) override
    {
        delayed = has;
        _journal.push_back(has ? "mark_delayed(1)" : "mark_delayed(0)");
    }

private:
    Journal& _journal;
};

// Callback lists of the window and the graphics system that a test can raise.
class CallbackHub : public IWindowInternal, public IGraphicsInternal {
public:
    std::map<int, std::vector<WndCallback>> window;
    std::vector<GfxCallback> graphics;

    // Raises a window event: every callback runs, the answers are and-ed.
    bool Raise(WndCallbackType type)
    {
        bool answer = true;
        for (WndCallback callback : window[type])
            answer = callback() && answer;
        return answer;
    }
    bool RaiseReset()
    {
        bool answer = true;
        for (GfxCallback callback : graphics)
            answer = callback() && answer;
        return answer;
    }
    std::size_t Count() const
    {
        std::size_t n = graphics.size();
        for (const auto& [type, list] : window) {
            (void)type;
            n += list.size();
        }
        return n;
    }

    void SetCallback(WndCallbackType type, WndCallback callback) override
    {
        window[type].push_back(callback);
    }
    void OffCallback(WndCallbackType type, WndCallback callback) override { Off(window[type], callback); }
    void SetCallback(GfxCallbackType, GfxCallback callback) override { graphics.push_back(callback); }
    void OffCallback(GfxCallbackType, GfxCallback callback) override { Off(graphics, callback); }

    void ResetClientSize(WindowState, int, int) override { }
    void UseMode(WindowState, bool) override { }
    bool IsUsableMode(WindowState) override { return true; }
    void SetCallback(AppCallbackType, AppCallback) override { }
    void SetCallback(MouseCallback) override { }
    void SetCallback(KeyboardCallback) override { }
    void OffCallback(AppCallbackType, AppCallback) override { }
    void OffCallback(MouseCallback) override { }
    void OffCallback(KeyboardCallback) override { }

private:
    template <class F> static void Off(std::vector<F>& list, F callback)
    {
        for (auto it = list.begin(); it != list.end(); ++it) {
            if (*it == callback) {
                list.erase(it);
                return;
            }
        }
    }
};

class FakeWindow : public IWindow {
public:
    void* parent = nullptr;
    bool active = true;

    void* GetParentHandle() override { return parent; }
    void* GetHandle() override { return nullptr; }
    const char* GetTitle() override { return "test"; }
    bool IsActive() override { return active; }
    bool IsWindowed() override { return true; }
    void SetWindowed(bool) override { }
    int GetClientWidth(WindowState) override { return 1024; }
    int GetClientHeight(WindowState) override { return 768; }
};

class JournalInput : public IInputInternal {
public:
    explicit JournalInput(Journal& journal)
        : _journal(journal)
    {
    }
    void Activate() override { _journal.push_back("input.activate"); }
    void Update() override { _journal.push_back("input.update"); }
    void Clear() override { _journal.push_back("input.clear"); }

private:
    Journal& _journal;
};

class JournalMedia : public IMediaInternal {
public:
    explicit JournalMedia(Journal& journal)
        : _journal(journal)
    {
    }
    void Update() override { _journal.push_back("media.update"); }

private:
    Journal& _journal;
};

class JournalCursor : public ICursorInternal {
public:
    explicit JournalCursor(Journal& journal)
        : _journal(journal)
    {
    }
    bool Update(float) override
    {
        _journal.push_back("cursor.update");
        return true;
    }
    void Render() override { _journal.push_back("cursor.render"); }

private:
    Journal& _journal;
};

class JournalTextureCache : public FakeTextureCache {
public:
    explicit JournalTextureCache(Journal& journal)
        : _journal(journal)
    {
    }
    std::uint32_t DiscardDelayed() override
    {
        _journal.push_back("discard_delayed");
        return 0;
    }

private:
    Journal& _journal;
};

// A pointer at a position the test sets.
class FakeMouse : public IMouse {
public:
    int x = 0;
    int y = 0;

    int GetPosX() const override { return x; }
    int GetPosY() const override { return y; }
    void GetPos(int& out_x, int& out_y) const override
    {
        out_x = x;
        out_y = y;
    }
    core::point2<float> GetPos() const override { return { static_cast<float>(x), static_cast<float>(y) }; }
    void SetSpeed(int) override { }
    int GetSpeed() const override { return 0; }
    bool InClient() const override { return true; }
    void SwapButton(bool) override { }
    void SetPos(int, int) override { }
    void GetDelta(int& dx, int& dy) const override { dx = dy = 0; }
    int GetDeltaX() const override { return 0; }
    int GetDeltaY() const override { return 0; }
    int GetDeltaScroll() const override { return 0; }
    bool IsPressed(btn::ButtonType) const override { return false; }
    bool IsAnyPressed() const override { return false; }
    bool IsReleased(btn::ButtonType) const override { return false; }
    bool IsAnyReleased() const override { return false; }
    bool IsHeld(btn::ButtonType) const override { return false; }
    bool IsAnyHeld() const override { return false; }
    void SetPressed(btn::ButtonType) override { }
    void SetReleased(btn::ButtonType) override { }
    void SetHeld(btn::ButtonType) override { }
};

// One font of 5 x 10 letters and the style "fps" in it, 10 high; every text is empty.
class StatusLocale : public FakeLocaleCache {
public:
    StatusLocale()
    {
        fonts.push_back(BoxFont(texture_handle(new FakeTexture(64, 32, "font"))));
        styles["fps"].height = 10.0f;
        default_text = "";
    }
};

// Records every call the loop makes on it; Update answers `keep_running` after
// running `on_update`, and the lifecycle hooks answer `answer`.
class RecordingRunnable : public IRunnable {
public:
    RecordingRunnable(Journal& journal, std::string name)
        : _journal(journal)
        , _name(std::move(name))
    {
    }

    bool keep_running = true;
    bool answer = true;
    std::function<void()> on_update;
    std::function<void()> on_pre_run;
    std::vector<float> deltas; // of Update
    int updates = 0;
    int renders = 0;
    int pre_runs = 0;
    int post_runs = 0;

    void ProcessInput(float) override { _journal.push_back(_name + ".input"); }
    bool Update(float dt) override
    {
        _journal.push_back(_name + ".update");
        ++updates;
        deltas.push_back(dt);
        if (on_update)
            on_update();
        return keep_running;
    }
    void Render() override
    {
        ++renders;
        _journal.push_back(_name + ".render");
    }
    void PreRun() override
    {
        ++pre_runs;
        _journal.push_back(_name + ".pre_run");
        if (on_pre_run)
            on_pre_run();
    }
    void PostRun() override
    {
        ++post_runs;
        _journal.push_back(_name + ".post_run");
    }
    bool Awake() override { return Hook("awake"); }
    bool Hibernate() override { return Hook("hibernate"); }
    bool Terminate() override { return Hook("terminate"); }
    bool Restore() override { return Hook("restore"); }

private:
    bool Hook(const char* what)
    {
        _journal.push_back(_name + "." + what);
        return answer;
    }

    Journal& _journal;
    std::string _name;
};

class LoopSystem : public ::testing::Test {
protected:
    LoopSystem() { FakePlatform::Reset(); }
    ~LoopSystem() override
    {
        if (_provider.available())
            _provider->Destroy();
        DesignModeEnable(false);
        DesignModeSetProvider(nullptr);
        FakePlatform::Reset();
    }

    // The loop on the fake platform; no target rate unless asked.
    void Create(float fps = 0.0f, bool show_status = false, const std::string& style = "", bool clear = true)
    {
        engine_impl::ILoopProvider::Ini ini;
        ini.clear = clear;
        ini.fps = fps;
        ini.show_status = show_status;
        ini.status_style = style;
        _provider = engine_impl::CreateLoopSystem(ini, FakePlatform::Make());
        ASSERT_TRUE(_provider.available());
        loop = _provider->GetLoopSystem().get();
    }
    void Destroy()
    {
        _provider->Destroy();
        loop = nullptr;
    }
    engine_impl::CLoopSystem* impl() const { return engine_impl::CLoopSystem::instance(); }

    // Moves the clock to ms and asks for a frame.
    int FrameAt(std::uint32_t ms, IRunnable& runnable)
    {
        FakePlatform::now = ms;
        return loop->RunFrame(&runnable);
    }
    Journal journal;
    RecordingLog log;
    RecordingGraphics graphics { journal };
    CallbackHub hub;
    FakeWindow window;
    JournalInput input { journal };
    JournalMedia media { journal };
    JournalCursor cursor { journal };
    JournalTextureCache textures { journal };
    FakeMouse mouse;
    StatusLocale locale;
    RecordingRunnable app { journal, "app" };

    ScopedSlot<kernel::layer, ILog> log_slot { kernel::log, &log };
    ScopedSlot<kernel::layer, IWindow> window_slot { kernel::window, &window };
    ScopedSlot<kernel::layer, IWindowInternal> window_internal_slot { kernel::window_internal, &hub };
    ScopedSlot<kernel::layer, IGraphics> graphics_slot { kernel::graphics, &graphics };
    ScopedSlot<kernel::layer, IGraphicsInternal> graphics_internal_slot { kernel::graphics_internal, &hub };
    ScopedSlot<kernel::layer, IInputInternal> input_slot { kernel::input_internal, &input };
    ScopedSlot<kernel::layer, IMouse> mouse_slot { kernel::mouse, &mouse };
    ScopedSlot<engine::layer, IMediaInternal> media_slot { engine::media_internal, &media };
    std::unique_ptr<ScopedSlot<engine::layer, ICursorInternal>> cursor_slot
        = std::make_unique<ScopedSlot<engine::layer, ICursorInternal>>(engine::cursor_internal, &cursor);
    ScopedSlot<engine::rm::layer, ITextureCache> textures_slot { engine::rm::texture_cache, &textures };
    ScopedSlot<engine::rm::layer, ILocaleCache> locale_slot { engine::rm::locale_cache, &locale };

    ILoop* loop = nullptr;

private:
    core::static_interface<engine_impl::ILoopProvider> _provider;
};

} // namespace quarn::test
