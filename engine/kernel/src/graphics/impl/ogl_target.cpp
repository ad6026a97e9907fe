#include "graphics/impl/ogl_target.h"

#include <GLES/glext.h>

namespace quarn::kernel_impl {

COglTarget::COglTarget(int width, int height, bool with_depth, bool with_alpha,
    const COglFrameBufferExtension* extension, float content_scale)
    : COglIncTexture(true)
    , _with_depth(with_depth)
    , _with_alpha(with_alpha)
    , _extension(extension)
    , _content_scale(content_scale)
{
    SetSizes({ width, height }, { width, height });
    const auto pixel_width = static_cast<GLsizei>(static_cast<float>(width) * _content_scale);
    const auto pixel_height = static_cast<GLsizei>(static_cast<float>(height) * _content_scale);

    glGetIntegerv(GL_FRAMEBUFFER_BINDING_OES, &_saved_framebuffer);
    _extension->gen_framebuffers(1, &_framebuffer);
    _extension->bind_framebuffer(GL_FRAMEBUFFER_OES, _framebuffer);
    COglUtils::CheckError(__LINE__);

    if (_with_depth) {
        _extension->gen_renderbuffers(1, &_depth_renderbuffer);
        _extension->bind_renderbuffer(GL_RENDERBUFFER_OES, _depth_renderbuffer);
        _extension->renderbuffer_storage(
            GL_RENDERBUFFER_OES, GL_DEPTH_COMPONENT16_OES, pixel_width, pixel_height);
    }

    GLint saved_texture = 0;
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &saved_texture);
    glGenTextures(1, &_ogl_name);
    glBindTexture(GL_TEXTURE_2D, _ogl_name);
    const GLenum format = _with_alpha ? GL_RGBA : GL_RGB;
    glTexImage2D(GL_TEXTURE_2D, 0, static_cast<GLint>(format), pixel_width, pixel_height, 0, format,
        GL_UNSIGNED_BYTE, nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(saved_texture));

    _extension->framebuffer_texture_2d(
        GL_FRAMEBUFFER_OES, GL_COLOR_ATTACHMENT0_OES, GL_TEXTURE_2D, _ogl_name, 0);
    COglUtils::CheckError(__LINE__);
    if (_with_depth)
        _extension->framebuffer_renderbuffer(
            GL_FRAMEBUFFER_OES, GL_DEPTH_ATTACHMENT_OES, GL_RENDERBUFFER_OES, _depth_renderbuffer);
    _extension->check_framebuffer_status(GL_FRAMEBUFFER_OES);
    _extension->bind_framebuffer(GL_FRAMEBUFFER_OES, static_cast<GLuint>(_saved_framebuffer));
    COglUtils::CheckError(__LINE__);
}

COglTarget::~COglTarget()
{
    ReleaseOglTexture();
    DeleteFramebuffer();
}

void COglTarget::DeleteFramebuffer()
{
    if (_framebuffer) {
        _extension->delete_framebuffers(1, &_framebuffer);
        _framebuffer = 0;
    }
    if (_depth_renderbuffer) {
        _extension->delete_renderbuffers(1, &_depth_renderbuffer);
        _depth_renderbuffer = 0;
    }
}

void COglTarget::Begin()
{
    glBindTexture(GL_TEXTURE_2D, 0);
    glGetIntegerv(GL_FRAMEBUFFER_BINDING_OES, &_saved_framebuffer);
    _extension->bind_framebuffer(GL_FRAMEBUFFER_OES, _framebuffer);
    COglUtils::SetState(_with_depth, GL_DEPTH_TEST);
    COglUtils::CheckError(__LINE__);
}

void COglTarget::End()
{
    Changed();
    _extension->bind_framebuffer(GL_FRAMEBUFFER_OES, static_cast<GLuint>(_saved_framebuffer));
    COglUtils::CheckError(__LINE__);
}

void COglTarget::ReleaseOglResources()
{
    ReleaseOglTexture();
    // The context goes with the graphics system; nothing may be left to delete later.
    DeleteFramebuffer();
}

} // namespace quarn::kernel_impl
