#pragma once

#include "quarn/core/singleton.h"
#include "quarn/core/static_interface.h"
#include "quarn/kernel/file_system.h"
#include "quarn/kernel/graphics.h"
#include "quarn/kernel/log.h"
#include "quarn/kernel/window.h"

namespace quarn::kernel_impl {

// Manager of the graphics system; the getters answer {null, no_availability} once it is gone.
class IGraphicsManager : public core::ISingleton {
public:
    struct Ini {
        int video_mode = video_mode_1024x768_alt; // the world size (GetVideoModeSize)
        bool fit_to_screen = true; // compute the letterbox mapping for full screen
        bool z_buffer = false; // the screen has a depth buffer
        bool clipping = false; // clipping flag of the first render state
        int gamma = 0;
        float content_scale = 1.0f; // pixels per client unit
    };

    virtual core::static_interface<IGraphics> GetGraphics() = 0;
    virtual core::static_interface<IGraphicsInternal> GetGraphicsInternal() = 0;
};

// The OpenGL ES 1.1 graphics system on the window's context. It logs its creation
// and the driver's details; a context the window cannot make is a level-0 assert.
core::static_interface<IGraphicsManager> CreateOglGraphics(const core::static_interface<ILog>& log,
    const core::static_interface<IFileSystem>& file_system, const core::static_interface<IWindow>& window,
    const core::static_interface<IWindowInternal>& window_internal, const IGraphicsManager::Ini& ini);

} // namespace quarn::kernel_impl
