#pragma once

#include "graphics/impl/ogl_utils.h"
#include "quarn/core/geometry.h"
#include "quarn/core/noncopyable.h"
#include "quarn/kernel/inplace_bitset.h"
#include "quarn/kernel/texture.h"

#include <GLES/gl.h>
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace quarn::kernel_impl {

// What every texture of the graphics system shares: the GL texture (0 while not
// loaded), the sizes, the optional memory copy of the storage (words 0xAARRGGBB,
// rows of storage width) and the source it reloads from. Counting is left to the
// concrete class (a texture counts itself, a target's texture part counts the target).
class COglIncTexture : public ITexture, private core::noncopyable {
public:
    ~COglIncTexture() override = default;

    const std::string& GetName() const override { return _name; }
    bool IsGrayed() const override { return _grayed; }
    const core::size2<int>& GetSize() const override { return _tex_size; }
    int GetWidth() const override { return _tex_size.width; }
    int GetHeight() const override { return _tex_size.height; }
    const core::size2<int>& GetImgSize() const override { return _img_size; }
    int GetImgWidth() const override { return _img_size.width; }
    int GetImgHeight() const override { return _img_size.height; }
    std::uint32_t* Lock(bool read_only, int x, int y, int width, int height) override;
    void Unlock() override;
    bool IsTransparent(int x, int y) const override;
    void Precache() override;
    void Discard(bool now) override;
    bool IsDelayedDiscard() const override { return _delayed_discard; }
    bool IsLoaded() const override { return _ogl_name != 0; }

    // Deletes the GL texture (unbinding it first) and frees the memory copy.
    void ReleaseOglTexture();
    // The GL name, loading the texture first when it can be; clears the delayed-discard flag.
    GLuint GetOglTexture();

    // For the graphics system.
    // Takes the GL texture (deleting an older one); the memory copy is freed unless locked.
    void SetOglTexture(GLuint name);
    void SetSizes(const core::size2<int>& storage, const core::size2<int>& picture);
    void SetName(const std::string& name) { _name = name; }
    void SetGrayed(bool grayed) { _grayed = grayed; }
    void SetTransparency(const transparency_map& map) { _transparency = map; }
    void SetReader(std::shared_ptr<const ITextureReader> reader) { _reader = std::move(reader); }
    // Makes a zeroed memory copy of the storage; false when it cannot be had.
    bool AllocatePixels();
    const ITextureReader* GetReader() const { return _reader.get(); }
    bool HasPixels() const { return _pixels != nullptr; }
    std::uint32_t* Pixels() { return _pixels.get(); }
    bool IsTargetTexture() const { return _is_target_texture; }
    // Every texel of the picture's rectangle [left, right) x [top, bottom) is opaque;
    // known for textures loaded whole, never after a partial update.
    bool IsOpaque(int left, int top, int right, int bottom) const;
    // The picture's opaque blocks as the loader found them (LoadedTextureDesc).
    void SetOpaqueBlocks(std::vector<bool> blocks) { _opaque_blocks = std::move(blocks); }
    // Samples the bound texture with the filter (GL_NEAREST or GL_LINEAR).
    void UseFilter(GLenum filter);
    // Loading failed (logged once); it is not tried again.
    bool LoadFailed() const { return _load_failed; }
    void SetLoadFailed() { _load_failed = true; }
    // Changes with every change of the pixels or the GL texture: a draw of the same
    // vertices shows the same picture only while it stands still.
    std::uint32_t Version() const { return _version; }
    void Changed() { _version = ++COglUtils::_s_texture_changes; }

protected:
    explicit COglIncTexture(bool is_target_texture)
        : _is_target_texture(is_target_texture)
    {
    }

    GLuint _ogl_name = 0;
    const GLenum _ogl_target = GL_TEXTURE_2D;
    const bool _is_target_texture;
    std::string _name;
    core::size2<int> _tex_size;
    core::size2<int> _img_size;
    bool _grayed = false;
    std::unique_ptr<std::uint32_t[]> _pixels;
    bool _delayed_discard = false;
    core::rect2<int> _lock_rect;
    bool _locked = false;
    bool _lock_read_only = false;
    bool _load_failed = false;
    transparency_map _transparency;
    std::shared_ptr<const ITextureReader> _reader;
    std::vector<bool> _opaque_blocks;
    GLenum _filter = GL_LINEAR;
    std::uint32_t _version = 0;
};

} // namespace quarn::kernel_impl
