#include "graphics/impl/ogl_api.h"

#include "graphics/impl/ogl_utils.h"

#include <GLES/glext.h>
#include <SDL2/SDL_video.h>
#include <cstdio>
#include <cstring>

namespace quarn::kernel_impl {

bool COglApi::_s_desktop = false;
COglApi::OrthoDouble COglApi::_s_ortho = nullptr;
COglApi::ClearDepthDouble COglApi::_s_clear_depth = nullptr;

void COglApi::Bind()
{
    const auto* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
    _s_desktop = version && std::strncmp(version, "OpenGL ES", 9) != 0;
    _s_ortho = nullptr;
    _s_clear_depth = nullptr;
    if (!_s_desktop)
        return;
    // Desktop GL 1.0 names; the ES library the engine links does not export them.
    _s_ortho = reinterpret_cast<OrthoDouble>(SDL_GL_GetProcAddress("glOrtho"));
    _s_clear_depth = reinterpret_cast<ClearDepthDouble>(SDL_GL_GetProcAddress("glClearDepth"));
    if (!_s_ortho || !_s_clear_depth)
        _s_desktop = false;
}

void COglApi::Ortho(
    GLfloat left, GLfloat right, GLfloat bottom, GLfloat top, GLfloat near_plane, GLfloat far_plane)
{
    if (_s_desktop)
        _s_ortho(left, right, bottom, top, near_plane, far_plane);
    else
        glOrthof(left, right, bottom, top, near_plane, far_plane);
}

void COglApi::ClearDepth(GLfloat depth)
{
    if (_s_desktop)
        _s_clear_depth(depth);
    else
        glClearDepthf(depth);
}

const char* COglApi::FrameBufferExtension()
{
    return _s_desktop ? "GL_ARB_framebuffer_object" : "GL_OES_framebuffer_object";
}

void* COglApi::FrameBufferEntry(const char* es_name)
{
    if (!_s_desktop)
        return SDL_GL_GetProcAddress(es_name);
    char name[64];
    const std::size_t length = std::strlen(es_name);
    if (length < 3 || length - 3 >= sizeof name || std::strcmp(es_name + length - 3, "OES") != 0)
        return nullptr;
    std::memcpy(name, es_name, length - 3);
    name[length - 3] = '\0';
    return SDL_GL_GetProcAddress(name);
}

bool COglApi::VersionAtLeast(int major, int minor)
{
    const auto* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
    int has_major = 0;
    int has_minor = 0;
    if (version)
        std::sscanf(version, "%d.%d", &has_major, &has_minor);
    return has_major > major || (has_major == major && has_minor >= minor);
}

bool COglApi::TexturesOfAnySize()
{
    if (_s_desktop) {
        return VersionAtLeast(2, 0) || COglUtils::isExtensionSupported("GL_ARB_texture_non_power_of_two");
    }
    // The limited forms (clamp only, no mipmaps) are all the engine asks of them.
    return COglUtils::isExtensionSupported("GL_OES_texture_npot")
        || COglUtils::isExtensionSupported("GL_APPLE_texture_2D_limited_npot")
        || COglUtils::isExtensionSupported("GL_IMG_texture_npot");
}

bool COglApi::BgraStorage(GLint& internal_format, GLenum& format)
{
    format = GL_BGRA_EXT;
    if (_s_desktop) {
        // Core since 1.2 as a pixel format; an unsized internal format then takes the
        // pixels' order.
        internal_format = GL_RGBA;
        return VersionAtLeast(1, 2) || COglUtils::isExtensionSupported("GL_EXT_bgra");
    }
    // ES asks the internal format to name the pixels' order too.
    internal_format = GL_BGRA_EXT;
    return COglUtils::isExtensionSupported("GL_EXT_texture_format_BGRA8888");
}

} // namespace quarn::kernel_impl
