#include "graphics/impl/ogl_kept_picture.h"

#include "graphics/impl/ogl_api.h"

namespace quarn::kernel_impl {

bool COglKeptPicture::Bind(int width, int height, bool with_alpha)
{
    _fresh = false;
    if (!_extension.supported || _failed || width <= 0 || height <= 0)
        return false;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING_OES, &_window_framebuffer);
    if (_framebuffer == 0 || width != _width || height != _height || with_alpha != _with_alpha) {
        Release();
        _width = width;
        _height = height;
        _with_alpha = with_alpha;
        // The window's own format, so that blending reads the same destination; with
        // alpha, stored as BGRA where the context can, which blends faster.
        bool complete = false;
        GLint internal_format = 0;
        GLenum format = 0;
        if (with_alpha && !_bgra_refused && COglApi::BgraStorage(internal_format, format)) {
            complete = MakeStorage(internal_format, format);
            _bgra_refused = !complete;
        }
        if (!complete) {
            const GLenum own = with_alpha ? GL_RGBA : GL_RGB;
            complete = MakeStorage(static_cast<GLint>(own), own);
        }
        if (!complete) {
            if (COglUtils::_s_log.available())
                COglUtils::_s_log->Warning(
                    "Warning: the picture cannot be kept (%d x %d); every frame is drawn whole.", width,
                    height);
            Release();
            _failed = true;
            return false;
        }
        COglUtils::CheckError(__LINE__);
        _fresh = true;
        return true;
    }
    _extension.bind_framebuffer(GL_FRAMEBUFFER_OES, _framebuffer);
    return true;
}

bool COglKeptPicture::MakeStorage(GLint internal_format, GLenum format)
{
    GLint saved_texture = 0;
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &saved_texture);
    glGenTextures(1, &_texture);
    glBindTexture(GL_TEXTURE_2D, _texture);
    glTexImage2D(GL_TEXTURE_2D, 0, internal_format, _width, _height, 0, format, GL_UNSIGNED_BYTE, nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    // A format the context cannot store is refused here.
    const bool stored = glGetError() == GL_NO_ERROR;
    glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(saved_texture));
    if (stored) {
        _extension.gen_framebuffers(1, &_framebuffer);
        _extension.bind_framebuffer(GL_FRAMEBUFFER_OES, _framebuffer);
        _extension.framebuffer_texture_2d(
            GL_FRAMEBUFFER_OES, GL_COLOR_ATTACHMENT0_OES, GL_TEXTURE_2D, _texture, 0);
        if (_extension.check_framebuffer_status(GL_FRAMEBUFFER_OES) == GL_FRAMEBUFFER_COMPLETE_OES)
            return true;
        _extension.bind_framebuffer(GL_FRAMEBUFFER_OES, static_cast<GLuint>(_window_framebuffer));
        _extension.delete_framebuffers(1, &_framebuffer);
        _framebuffer = 0;
    }
    glDeleteTextures(1, &_texture);
    _texture = 0;
    return false;
}

void COglKeptPicture::Unbind()
{
    _extension.bind_framebuffer(GL_FRAMEBUFFER_OES, static_cast<GLuint>(_window_framebuffer));
}

void COglKeptPicture::Present(const GLint (*boxes)[4], int count)
{
    Unbind();
    // A plain copy: every state that could change a texel is set aside and restored.
    const GLenum off[] = { GL_BLEND, GL_ALPHA_TEST, GL_DEPTH_TEST, GL_LIGHTING, GL_FOG, GL_CULL_FACE,
        GL_SCISSOR_TEST, GL_DITHER };
    GLboolean was_on[sizeof off / sizeof off[0]];
    for (std::size_t i = 0; i < sizeof off / sizeof off[0]; ++i) {
        was_on[i] = glIsEnabled(off[i]);
        glDisable(off[i]);
    }
    const GLboolean textured = glIsEnabled(GL_TEXTURE_2D);
    const GLboolean colors = glIsEnabled(GL_COLOR_ARRAY);
    GLint saved_texture = 0;
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &saved_texture);
    GLint env_mode = GL_MODULATE;
    glGetTexEnviv(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, &env_mode);
    GLint viewport[4] = {};
    glGetIntegerv(GL_VIEWPORT, viewport);
    GLint scissor[4] = {};
    glGetIntegerv(GL_SCISSOR_BOX, scissor);

    glEnable(GL_TEXTURE_2D);
    glBindTexture(GL_TEXTURE_2D, _texture);
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_REPLACE);
    glDisableClientState(GL_COLOR_ARRAY);
    glViewport(0, 0, _width, _height);
    glMatrixMode(GL_PROJECTION);
    glPushMatrix();
    glLoadIdentity();
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    glLoadIdentity();
    static const GLfloat corners[] = { -1, -1, 1, -1, 1, 1, -1, 1 };
    static const GLfloat texels[] = { 0, 0, 1, 0, 1, 1, 0, 1 };
    glVertexPointer(2, GL_FLOAT, 0, corners);
    glTexCoordPointer(2, GL_FLOAT, 0, texels);
    // The same quad under each scissor: every pixel copied is the one a whole copy gives.
    const bool whole = count == 1 && boxes[0][0] <= 0 && boxes[0][1] <= 0 && boxes[0][2] >= _width
        && boxes[0][3] >= _height;
    if (whole) {
        glDrawArrays(GL_TRIANGLE_FAN, 0, 4);
    } else {
        glEnable(GL_SCISSOR_TEST);
        for (int i = 0; i < count; ++i) {
            glScissor(boxes[i][0], boxes[i][1], boxes[i][2], boxes[i][3]);
            glDrawArrays(GL_TRIANGLE_FAN, 0, 4);
        }
        glDisable(GL_SCISSOR_TEST);
    }
    glPopMatrix();
    glMatrixMode(GL_PROJECTION);
    glPopMatrix();
    glMatrixMode(GL_MODELVIEW);

    glViewport(viewport[0], viewport[1], viewport[2], viewport[3]);
    glScissor(scissor[0], scissor[1], scissor[2], scissor[3]);
    if (colors)
        glEnableClientState(GL_COLOR_ARRAY);
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, env_mode);
    glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(saved_texture));
    if (!textured)
        glDisable(GL_TEXTURE_2D);
    for (std::size_t i = 0; i < sizeof off / sizeof off[0]; ++i) {
        if (was_on[i])
            glEnable(off[i]);
    }
    COglUtils::CheckError(__LINE__);
}

void COglKeptPicture::Release()
{
    if (_framebuffer)
        _extension.delete_framebuffers(1, &_framebuffer);
    if (_texture)
        glDeleteTextures(1, &_texture);
    _framebuffer = 0;
    _texture = 0;
    _width = 0;
    _height = 0;
}

} // namespace quarn::kernel_impl
