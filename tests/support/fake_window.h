#pragma once

#include "quarn/kernel/window.h"

namespace quarn::test {

// A window whose size and state the test chooses; it makes no platform window.
// SetWindowed changes the mode and counts the switches.
class FakeWindow : public IWindow {
public:
    FakeWindow(int client_width = 1024, int client_height = 768, bool is_windowed = true)
        : width(client_width)
        , height(client_height)
        , windowed(is_windowed)
    {
    }

    int width;
    int height;
    bool windowed;
    bool active = true;
    void* parent = nullptr;
    int switches = 0;

    void* GetParentHandle() override { return parent; }
    void* GetHandle() override { return nullptr; }
    const char* GetTitle() override { return "fake"; }
    bool IsActive() override { return active; }
    bool IsWindowed() override { return windowed; }
    void SetWindowed(bool value) override
    {
        windowed = value;
        ++switches;
    }
    int GetClientWidth(WindowState) override { return width; }
    int GetClientHeight(WindowState) override { return height; }
};

} // namespace quarn::test
