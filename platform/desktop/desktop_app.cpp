#include "desktop_app.h"

#include "demo/board_demo.h"
#include "demo/engine_demo.h"
#include "quarn/kernel/impl/window_manager.h"
#include "quarn/kernel/keyboard.h"
#include "quarn/kernel/log.h"
#include "quarn/kernel/store.h"
#include "quarn/systems/loop.h"
#include "screenshot.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>

namespace quarn::desktop {

namespace {

// The tablet's frame timer ticked every 16 ms.
constexpr auto k_frame_period = std::chrono::milliseconds(16);
constexpr std::uint32_t k_headless_frames = 180;
// The debug key that switches design mode.
constexpr auto k_design_mode_key = static_cast<key::KeyType>(0x58); // F12

bool HasDisplay()
{
    const char* x11 = std::getenv("DISPLAY");
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    return (x11 && *x11) || (wayland && *wayland);
}

} // namespace

bool ParseOptions(int argc, char** argv, Options& options)
{
    options.headless = !HasDisplay();
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--headless") {
            options.headless = true;
        } else if (arg == "--frames" && i + 1 < argc) {
            options.frames = static_cast<std::uint32_t>(std::strtoul(argv[++i], nullptr, 10));
        } else if (arg == "--screenshot" && i + 1 < argc) {
            options.screenshot = argv[++i];
        } else if (arg == "--design-mode") {
            options.design_mode = true;
        } else if (arg == "--level" && i + 1 < argc) {
            options.level = static_cast<std::uint32_t>(std::strtoul(argv[++i], nullptr, 10));
        } else {
            std::fprintf(stderr,
                "usage: velmora [--headless] [--frames N] [--screenshot FILE] [--design-mode] [--level N]\n");
            return false;
        }
    }
    if (options.headless && options.frames == 0)
        options.frames = k_headless_frames;
    return true;
}

CDesktopApp::CDesktopApp(const Options& options)
    : _options(options)
    , _ini(MakeGameIni())
{
    if (_options.headless)
        setenv("SDL_VIDEODRIVER", "offscreen", 1);
    engine::Create(_ini);
    // The offscreen driver sends no focus events; the application starts active.
    kernel_impl::OnActivating(true);
    if (_options.level > 0)
        _runnable = CBoardDemo::Create(_options.level);
    else
        _runnable = CEngineDemo::Create();
}

CDesktopApp::~CDesktopApp()
{
    _runnable.reset();
    _cursor.Release(); // SDL's cursors go while its video is up
    engine::Destroy();
}

void CDesktopApp::ProcessDebugKeys()
{
    if (_options.design_mode && kernel::keyboard->IsPressed(k_design_mode_key))
        engine::loop->EnableDesignMode(!engine::loop->IsDesignModeEnabled());
}

int CDesktopApp::Run()
{
    auto next = std::chrono::steady_clock::now();
    while (RunFrame()) {
        if (_options.headless)
            continue;
        next += k_frame_period;
        std::this_thread::sleep_until(next);
        const auto now = std::chrono::steady_clock::now();
        if (now > next + k_frame_period)
            next = now; // fell behind: do not race to catch up
    }
    return Finish();
}

bool CDesktopApp::RunFrame()
{
    if (_ended)
        return false;
    if (!kernel_impl::PumpEvents()) {
        _ended = true;
        return false;
    }
    ProcessDebugKeys();
    _state = engine::loop->RunFrame(_runnable.get());
    ++_frames;
    _ended = _state != 0 || (_options.frames && _frames >= _options.frames);
    return !_ended;
}

int CDesktopApp::Finish()
{
    engine::loop->RunFrame(nullptr); // ends the run: PostRun

    std::string shot = _options.screenshot;
    if (shot.empty() && _options.headless)
        shot = std::string(kernel::store->GetFolder()) + "screenshot.png";
    if (!shot.empty()) {
        if (WriteScreenshot(shot))
            std::printf("Screenshot written to %s\n", shot.c_str());
        else
            kernel::log->Error("Error: screenshot %s could not be written.", shot.c_str());
    }
    std::printf("Log written to %slog.html\n", kernel::store->GetFolder());
    return _state == 3 ? 1 : 0;
}

} // namespace quarn::desktop
