#pragma once

// The graphics system's way to the window's OpenGL context, without knowing the platform.
namespace quarn::kernel_impl {

// The window's context, made current; made on the first call and owned by the
// window. The arguments are not used. Null when the platform cannot make one.
void* CreateContext(void* window, bool with_depth);
// Releases nothing (the window owns the context) and answers its argument.
void* ReleaseContect(void* context);
// Presents the frame drawn to the screen.
void SwapBuffers(void* context);
// Whether PresentRegions works: a part of the back buffer reaches the window
// without a swap, and the back buffer keeps its pixels.
bool PresentsRegions();
// Presents the rectangles (x, y from the bottom left, width, height) of the frame
// drawn to the back buffer; the rest of the window keeps its picture.
void PresentRegions(void* context, const int (*boxes)[4], int count);
// True once after the window's picture was lost or shown anew (exposed, shown,
// restored, resized): the next frame must be presented even if it repeats the last.
bool TakeRepaintRequest();
// Megabytes of video memory reported to the engine.
int GetVideoRam();

} // namespace quarn::kernel_impl
