/*
 * Keeps a texture's pixels in two places, a GL texture and an optional memory copy, and moves
 * between them. Lock hands out a pointer into the memory copy and Unlock sends the written rows to
 * GL. Precache and GetOglTexture have the graphics system load on demand from the reader or the
 * memory copy, and SetOglTexture then takes the GL name and drops the copy unless it is locked.
 */
#include "graphics/impl/ogl_inc_texture.h"

#include "graphics/impl/ogl_graphics.h"
#include "graphics/impl/ogl_texture_loader.h"

#include <new>

namespace quarn::kernel_impl {

std::uint32_t* COglIncTexture::Lock(bool read_only, int x, int y, int width, int height)
{
    // A named texture can only be locked for reading.
    if ((!_name.empty() && !read_only) || !_pixels || _is_target_texture)
        return nullptr;
    // Zero by zero asks for the whole storage; x and y must then be 0, or the bounds check below
    // refuses.
    if (width == 0 && height == 0) {
        width = _tex_size.width;
        height = _tex_size.height;
    }
    if (x < 0 || y < 0 || width < 0 || height < 0 || x + width > _tex_size.width
        || y + height > _tex_size.height)
        return nullptr;
    _lock_rect = { x, y, x + width, y + height };
    _lock_read_only = read_only;
    _locked = true;
    // Rows are a storage width apart, whatever width was locked: at width 256, x 3 and y 2 give
    // word 2 * 256 + 3 = 515.
    return _pixels.get() + static_cast<std::size_t>(y) * static_cast<std::size_t>(_tex_size.width) + x;
}

void COglIncTexture::Unlock()
{
    if (_is_target_texture || !_locked)
        return;
    // Without a GL texture the edits just stay in the memory copy. Otherwise whole rows go up,
    // from top to bottom, however narrow the lock.
    if (!_lock_read_only && _ogl_name && _pixels && _lock_rect.bottom > _lock_rect.top) {
        COglTextureLoader::UploadRows(
            _ogl_name, _pixels.get(), _tex_size.width, _lock_rect.top, _lock_rect.bottom);
        // The blocks described the old pixels; while the list is empty IsOpaque answers false.
        _opaque_blocks.clear();
        Changed();
    }
    _locked = false;
}

bool COglIncTexture::IsTransparent(int x, int y) const
{
    if (!_transparency || _transparency->count == 0)
        return true;
    if (x < 0 || y < 0 || x >= _img_size.width || y >= _img_size.height)
        return true;
    return _transparency->test(static_cast<std::uint32_t>(y) * static_cast<std::uint32_t>(_img_size.width)
        + static_cast<std::uint32_t>(x));
}

void COglIncTexture::Precache()
{
    if (IsLoaded() || (!_reader && !_pixels))
        return;
    _delayed_discard = false;
    if (COglGraphics* graphics = COglGraphics::instance())
        graphics->LoadTextureNow(*this);
}

void COglIncTexture::Discard(bool now)
{
    // Without a reader the pixels could never come back.
    if (!_reader)
        return;
    if (now) {
        ReleaseOglTexture();
        _delayed_discard = false;
    } else if (IsLoaded()) {
        if (COglGraphics* graphics = COglGraphics::instance())
            graphics->MarkHasDelayedDiscardTextures(true);
        // Only a mark: the GL texture stays, and GetOglTexture clears the mark if the texture is
        // used again.
        _delayed_discard = true;
    }
}

void COglIncTexture::ReleaseOglTexture()
{
    if (_ogl_name) {
        GLint bound = 0;
        glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
        if (static_cast<GLuint>(bound) == _ogl_name)
            glBindTexture(_ogl_target, 0);
        glDeleteTextures(1, &_ogl_name);
        _ogl_name = 0;
        _opaque_blocks.clear();
        Changed();
        glFlush();
    }
    // A locked copy stays, as the caller still holds a pointer into it.
    if (!_locked)
        _pixels.reset();
}

GLuint COglIncTexture::GetOglTexture()
{
    if (!IsLoaded() && (_reader || _pixels)) {
        if (COglGraphics* graphics = COglGraphics::instance())
            graphics->LoadTextureNow(*this);
    }
    _delayed_discard = false;
    return _ogl_name;
}

void COglIncTexture::SetOglTexture(GLuint name)
{
    if (_ogl_name && _ogl_name != name)
        glDeleteTextures(1, &_ogl_name);
    _ogl_name = name;
    // A new GL texture starts with linear sampling.
    _filter = GL_LINEAR;
    Changed();
    if (!_locked)
        _pixels.reset();
}

bool COglIncTexture::IsOpaque(int left, int top, int right, int bottom) const
{
    const int columns = (_img_size.width + k_opaque_block - 1) / k_opaque_block;
    const int rows = (_img_size.height + k_opaque_block - 1) / k_opaque_block;
    if (left < 0 || top < 0 || right > _img_size.width || bottom > _img_size.height || left >= right
        || top >= bottom
        || _opaque_blocks.size() != static_cast<std::size_t>(columns) * static_cast<std::size_t>(rows))
        return false;
    // Right and bottom are exclusive, hence the - 1: a rectangle ending on a block's edge does not
    // touch the next block. One touched block that is not opaque makes the answer false.
    for (int y = top / k_opaque_block; y <= (bottom - 1) / k_opaque_block; ++y) {
        for (int x = left / k_opaque_block; x <= (right - 1) / k_opaque_block; ++x) {
            if (!_opaque_blocks[static_cast<std::size_t>(y) * static_cast<std::size_t>(columns)
                    + static_cast<std::size_t>(x)])
                return false;
        }
    }
    return true;
}

void COglIncTexture::UseFilter(GLenum filter)
{
    // The filter is remembered per texture to spare GL calls, so this texture must be the bound
    // one, or the memory and GL disagree.
    if (filter == _filter)
        return;
    glTexParameteri(_ogl_target, GL_TEXTURE_MIN_FILTER, static_cast<GLint>(filter));
    glTexParameteri(_ogl_target, GL_TEXTURE_MAG_FILTER, static_cast<GLint>(filter));
    _filter = filter;
}

void COglIncTexture::SetSizes(const core::size2<int>& storage, const core::size2<int>& picture)
{
    _tex_size = storage;
    _img_size = picture;
}

bool COglIncTexture::AllocatePixels()
{
    const std::size_t count
        = static_cast<std::size_t>(_tex_size.width) * static_cast<std::size_t>(_tex_size.height);
    // An empty storage still gets one word, so null means only that allocation failed. Sizes must
    // be set before.
    _pixels.reset(new (std::nothrow) std::uint32_t[count > 0 ? count : 1]());
    return _pixels != nullptr;
}

} // namespace quarn::kernel_impl
