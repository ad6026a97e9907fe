#pragma once

// The loop system over fakes in every registry slot it reaches, on a clock the
// test moves. The fakes write what the loop asks of them into one journal, so a
// test can read the order of a frame; drawn label texts appear as "text@<x>".

#include "callback_hub.h"
#include "fake_caches.h"
#include "fake_mouse.h"
#include "fake_platform.h"
#include "fake_window.h"
#include "journal.h"
#include "journal_cursor.h"
#include "journal_input.h"
#include "journal_media.h"
#include "journal_texture_cache.h"
#include "loop/impl/loop_system.h"
#include "quarn/registry/engine.h"
#include "quarn/registry/kernel.h"
#include "quarn/registry/rm.h"
#include "quarn/systems/design_mode.h"
#include "quarn/systems/impl/loop_provider.h"
#include "recording_graphics.h"
#include "recording_log.h"
#include "recording_runnable.h"
#include "scoped_slot.h"

#include <cstdint>
#include <gtest/gtest.h>
#include <memory>
#include <string>

namespace quarn::test {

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
