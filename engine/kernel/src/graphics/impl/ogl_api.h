#pragma once

#include <GLES/gl.h>

namespace quarn::kernel_impl {

// The names the engine draws with that only OpenGL ES 1.1 has, mapped to their
// desktop equivalents when the current context is a desktop compatibility one.
// Everything else the engine calls means the same on both.
class COglApi {
public:
    // Reads the current context's kind and resolves the entry points; called once
    // the context is current, before anything draws.
    static void Bind();
    // The current context is a desktop one (bound by the last Bind).
    static bool IsDesktop() { return _s_desktop; }

    static void Ortho(
        GLfloat left, GLfloat right, GLfloat bottom, GLfloat top, GLfloat near_plane, GLfloat far_plane);
    static void ClearDepth(GLfloat depth);
    // The extension that gives frame buffer objects; its entry points are named as
    // ES names them without the "OES" on desktop, with the same enum values.
    static const char* FrameBufferExtension();
    // The entry point by its ES name, under the current context's name for it.
    static void* FrameBufferEntry(const char* es_name);
    // The current context samples textures of any size clamped to their edges, with
    // no mipmaps: GL 2.0 or its extension on desktop, an npot extension on ES.
    static bool TexturesOfAnySize();
    // The internal format and pixel format of a texture stored as 8-bit BGRA with
    // alpha, which the rasteriser blends into about twice as fast as RGBA; false
    // where the context cannot store one.
    static bool BgraStorage(GLint& internal_format, GLenum& format);

private:
    // The desktop context's version ("major.minor ...") is at least the one given.
    static bool VersionAtLeast(int major, int minor);

    using OrthoDouble = void (*)(double, double, double, double, double, double);
    using ClearDepthDouble = void (*)(double);

    static bool _s_desktop;
    static OrthoDouble _s_ortho;
    static ClearDepthDouble _s_clear_depth;
};

} // namespace quarn::kernel_impl
