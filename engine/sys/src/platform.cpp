#include "quarn/sys/platform.h"

#include <atomic>
#include <chrono>
#include <cstdio>
#include <sys/xattr.h>
#include <thread>

namespace {

std::atomic<bool> g_terminated { false };
PlatformCursorHandler g_cursor_handler;

} // namespace

std::uint32_t timeGetTime()
{
    using clock = std::chrono::steady_clock;
    // The origin is the first call's own reading, so that call answers exactly 0.
    const clock::time_point now = clock::now();
    static const clock::time_point origin = now;
    if (now <= origin)
        return 0; // the first call, or a thread that read the clock just before it
    const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(now - origin).count();
    return static_cast<std::uint32_t>(ms);
}

void OutputDebugString(const char* text)
{
    if (text)
        std::fputs(text, stderr);
}

void Sleep(std::uint32_t milliseconds)
{
    std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
}

int RunMessageLoop()
{
    return 0;
}

void AppTerminated()
{
    g_terminated = true;
}

bool IsAppTerminated()
{
    return g_terminated;
}

bool ShowCursor(bool show)
{
    if (g_cursor_handler.show)
        g_cursor_handler.show(show);
    return show;
}

std::uintptr_t SetCursor(std::uintptr_t cursor)
{
    if (g_cursor_handler.set)
        g_cursor_handler.set(cursor);
    return cursor;
}

// The cursor of a shape is the shape number itself.
std::uintptr_t LoadCursor(void*, std::uintptr_t shape)
{
    return shape;
}

void SetPlatformCursorHandler(const PlatformCursorHandler* handler)
{
    g_cursor_handler = handler ? *handler : PlatformCursorHandler();
}

float iosGetAppScale()
{
    return 1.0f;
}

bool AddSkipBackupAttributeToPath(const char* path)
{
    // The freedesktop attribute that backup tools read to leave a file out.
    static const char value[] = "false";
    return path && setxattr(path, "user.xdg.robots.backup", value, sizeof(value) - 1, 0) == 0;
}
