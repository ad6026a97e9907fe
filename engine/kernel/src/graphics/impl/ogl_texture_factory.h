#pragma once

#include "quarn/core/static_interface.h"
#include "quarn/kernel/file_system.h"
#include "quarn/kernel/graphics.h"
#include "quarn/kernel/log.h"

namespace quarn::kernel_impl {

class COglIncTexture;
struct COglFrameBufferExtension;

// Makes, loads, copies and grays the graphics system's textures and makes its
// render targets. The graphics system checks its own availability first.
class COglTextureFactory {
public:
    COglTextureFactory(const core::static_interface<ILog>& log,
        const core::static_interface<IFileSystem>& file_system, const COglFrameBufferExtension& extension)
        : _log(log)
        , _file_system(file_system)
        , _extension(extension)
    {
    }

    // Known once the context exists.
    void SetLimits(int max_texture_size, float content_scale)
    {
        _max_texture_size = max_texture_size;
        _content_scale = content_scale;
    }

    texture_handle CreateTexture(int width, int height);
    texture_handle UseTexture(std::shared_ptr<const ITextureReader> reader, const core::size2<int>& size,
        const char* name, const transparency_map& map);
    texture_handle LoadTexture(
        const char* source, std::uint32_t data_size, int flags, const char* name, int limit);
    // The lazy load of a texture with a reader or a memory copy.
    void LoadNow(COglIncTexture& texture);
    texture_handle CopyTexture(const texture_handle& texture, const char* name);
    texture_handle GrayTexture(const texture_handle& texture, const char* name);
    bool NameTexture(const texture_handle& texture, const char* name);
    bool Gray(COglIncTexture& texture);
    target_handle CreateTarget(int width, int height, bool with_depth, bool with_alpha);

private:
    ILog* Log() const { return _log.available() ? _log.get() : nullptr; }
    // The texture as one of ours; logs "Error: there is no valid texture object." when it is not.
    COglIncTexture* Ours(const texture_handle& texture) const;

    core::static_interface<ILog> _log;
    core::static_interface<IFileSystem> _file_system;
    const COglFrameBufferExtension& _extension;
    int _max_texture_size = 0;
    float _content_scale = 1.0f;
};

} // namespace quarn::kernel_impl
