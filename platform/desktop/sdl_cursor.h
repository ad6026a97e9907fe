#pragma once

#include <cstdint>

namespace quarn::desktop {

// The platform cursor of the desktop: SDL's pointer, shown or hidden over the
// window and shaped as the engine's cursor asks (arrow, help, I-beam, wait,
// hand). While the engine draws its own cursor it hides SDL's. One instance
// at a time; it installs itself as the platform's cursor handler.
class CSdlCursor {
public:
    CSdlCursor();
    // Release must have run while SDL's video was still up.
    ~CSdlCursor();
    CSdlCursor(const CSdlCursor&) = delete;
    CSdlCursor& operator=(const CSdlCursor&) = delete;

    // Uninstalls the handler and frees SDL's cursors.
    void Release();

private:
    static void OnShow(bool show);
    static void OnSet(std::uintptr_t shape);
    // Shows SDL's pointer only when asked to and when a shape is set.
    void Apply();

    bool _shown = true;
    std::uintptr_t _shape = 1;
    // What SDL was last told.
    bool _applied = false;
    bool _applied_visible = false;
    std::uintptr_t _applied_shape = 0;
};

} // namespace quarn::desktop
