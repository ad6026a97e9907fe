#pragma once

#include "graphics/impl/ogl_utils.h"

#include <GLES/gl.h>

namespace quarn::kernel_impl {

// The picture last presented, kept in a framebuffer object the screen's frames are
// composed in: a frame redraws only what changed over it and then copies it to the
// window's back buffer, whole when a swap has lost the back buffer's contents.
class COglKeptPicture {
public:
    explicit COglKeptPicture(const COglFrameBufferExtension& extension)
        : _extension(extension)
    {
    }
    ~COglKeptPicture() { Release(); }
    COglKeptPicture(const COglKeptPicture&) = delete;
    COglKeptPicture& operator=(const COglKeptPicture&) = delete;

    // Binds the picture for drawing, made anew at another size (its pixels then
    // undefined); false when it cannot be had, the window's buffer staying bound.
    // Like the window it stands in for, it has no depth buffer.
    bool Bind(int width, int height, bool with_alpha);
    // Binds the window's buffer again without presenting.
    void Unbind();
    bool Usable() const { return _extension.supported && !_failed; }
    // Binds the window's buffer again and copies the rectangles (x, y from the bottom
    // left, width, height) of the picture into it, one texel a pixel.
    void Present(const GLint (*boxes)[4], int count);
    // Gives the GL objects back (the context is going or was lost).
    void Release();
    // Gives the GL objects back for good, as a context without framebuffer objects would.
    void Refuse()
    {
        Release();
        _failed = true;
    }
    // The last Bind made the picture anew.
    bool Fresh() const { return _fresh; }

private:
    // The texture and the framebuffer over it at the picture's size, the framebuffer
    // left bound; false, with neither made and the window's buffer bound, when the
    // context cannot store or render into the format.
    bool MakeStorage(GLint internal_format, GLenum format);

    const COglFrameBufferExtension& _extension;
    GLuint _framebuffer = 0;
    GLuint _texture = 0;
    GLint _window_framebuffer = 0;
    int _width = 0;
    int _height = 0;
    bool _with_alpha = false;
    bool _failed = false;
    // The context cannot render into a BGRA texture: kept as RGBA instead.
    bool _bgra_refused = false;
    bool _fresh = false;
};

} // namespace quarn::kernel_impl
