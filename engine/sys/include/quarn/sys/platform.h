#pragma once

// The platform functions the engine calls under the names of desktop system calls.
#include <cstdint>

// Milliseconds since the first call (which answers 0); wraps at 2^32.
std::uint32_t timeGetTime();
// Writes the text to the developer's console (standard error).
void OutputDebugString(const char* text);
// Blocks the calling thread.
void Sleep(std::uint32_t milliseconds);
// Handles pending platform events; answers 0.
int RunMessageLoop();
// Marks that the platform asked the program to quit.
void AppTerminated();
bool IsAppTerminated();
// Platform cursor calls. They reach the handler the shell installs (without
// one they do nothing): ShowCursor shows or hides the platform pointer over the
// window; LoadCursor answers the cursor of a shape number (1 arrow, 2 help,
// 3 I-beam, 4 wait, 5 hand); SetCursor makes one current, 0 none. Each answers
// its (last) argument.
bool ShowCursor(bool show);
std::uintptr_t SetCursor(std::uintptr_t cursor);
std::uintptr_t LoadCursor(void* module, std::uintptr_t shape);
// What the platform does for the cursor calls. Both functions may be null.
struct PlatformCursorHandler {
    void (*show)(bool show) = nullptr;
    void (*set)(std::uintptr_t shape) = nullptr; // 0: no cursor
};
// Installs the handler (copied); null removes it.
void SetPlatformCursorHandler(const PlatformCursorHandler* handler);
// The content scale of the screen: 2.0 for a high-density display, else 1.0.
float iosGetAppScale();
// Keeps the file out of backups; true when the mark could be set.
bool AddSkipBackupAttributeToPath(const char* path);
