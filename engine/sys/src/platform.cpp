#include "quarn/sys/platform.h"

#include <atomic>
#include <chrono>
#include <cstdio>
#include <sys/xattr.h>
#include <thread>

namespace {

std::atomic<bool> g_terminated { false };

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
    return show;
}

std::uintptr_t SetCursor(std::uintptr_t cursor)
{
    return cursor;
}

std::uintptr_t LoadCursor(void*, std::uintptr_t shape)
{
    return shape;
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
