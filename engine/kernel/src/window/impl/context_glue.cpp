/*
 * Passes the graphics system's calls to the one CMacWindow; while no window exists, the calls that
 * reach for it do nothing or answer null or false.
 */
#include "window/impl/context_glue.h"

#include "window/impl/mac_window.h"

namespace quarn::kernel_impl {

void* CreateContext(void*, bool)
{
    CMacWindow* window = CMacWindow::instance();
    return window ? window->CreateGlContext() : nullptr;
}

void* ReleaseContect(void* context)
{
    return context;
}

void SwapBuffers(void*)
{
    if (CMacWindow* window = CMacWindow::instance())
        window->SwapGlBuffers();
}

bool PresentsRegions()
{
    CMacWindow* window = CMacWindow::instance();
    return window && window->PresentsGlRegions();
}

void PresentRegions(void*, const int (*boxes)[4], int count)
{
    if (CMacWindow* window = CMacWindow::instance())
        window->PresentGlRegions(boxes, count);
}

bool TakeRepaintRequest()
{
    CMacWindow* window = CMacWindow::instance();
    return window && window->TakeRepaintRequest();
}

// A fixed figure: neither the window nor the driver is asked.
int GetVideoRam()
{
    return 64;
}

} // namespace quarn::kernel_impl
