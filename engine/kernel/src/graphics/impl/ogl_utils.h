#pragma once

#include "quarn/core/static_interface.h"
#include "quarn/kernel/log.h"

#include <GLES/gl.h>
#include <GLES/glext.h>
#include <cstdint>

namespace quarn::kernel_impl {

// The source name GL error warnings carry.
inline constexpr char k_ogl_source[] = "engine/src/kernel/graphics/impl/ogl_graphics_impl";

class COglUtils {
public:
    // The driver's extension string contains the name.
    static bool isExtensionSupported(const char* name);
    // Enables or disables a capability; a driver error is logged as
    // "Can't set state: %d, Error: %d".
    static void SetState(bool on, GLenum capability);
    // Logs a pending GL error as the warning "Gl error: 0x%x" with the line; true when there was one.
    static bool CheckError(int line);
    // The log the graphics system writes to; unavailable outside its life.
    static core::static_interface<ILog> _s_log;
    // Counts every change to a texture's pixels or name (uploads, deletions, drawing
    // into a target): a frame that repeats its calls repeats its picture only while
    // this stands still.
    static std::uint32_t _s_texture_changes;
};

// The entry points of GL_OES_framebuffer_object.
struct COglFrameBufferExtension {
    PFNGLBINDRENDERBUFFEROESPROC bind_renderbuffer = nullptr;
    PFNGLGENRENDERBUFFERSOESPROC gen_renderbuffers = nullptr;
    PFNGLDELETERENDERBUFFERSOESPROC delete_renderbuffers = nullptr;
    PFNGLRENDERBUFFERSTORAGEOESPROC renderbuffer_storage = nullptr;
    PFNGLBINDFRAMEBUFFEROESPROC bind_framebuffer = nullptr;
    PFNGLDELETEFRAMEBUFFERSOESPROC delete_framebuffers = nullptr;
    PFNGLGENFRAMEBUFFERSOESPROC gen_framebuffers = nullptr;
    PFNGLCHECKFRAMEBUFFERSTATUSOESPROC check_framebuffer_status = nullptr;
    PFNGLFRAMEBUFFERRENDERBUFFEROESPROC framebuffer_renderbuffer = nullptr;
    PFNGLFRAMEBUFFERTEXTURE2DOESPROC framebuffer_texture_2d = nullptr;
    bool supported = false;

    // Fills the entry points when the extension is there; answers supported.
    bool verifyExtensions();
};

} // namespace quarn::kernel_impl
