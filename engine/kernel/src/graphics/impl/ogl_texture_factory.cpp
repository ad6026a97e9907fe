#include "graphics/impl/ogl_texture_factory.h"

#include "graphics/impl/ogl_target.h"
#include "graphics/impl/ogl_texture.h"
#include "graphics/impl/ogl_texture_loader.h"
#include "graphics/impl/ogl_utils.h"
#include "quarn/core/assert.h"

#include <cstring>
#include <new>
#include <utility>
#include <vector>

namespace quarn::kernel_impl {

COglIncTexture* COglTextureFactory::Ours(const texture_handle& texture) const
{
    auto* ours = dynamic_cast<COglIncTexture*>(texture.get());
    if (!ours) {
        if (ILog* out = Log())
            out->Error("Error: there is no valid texture object.");
    }
    return ours;
}

texture_handle COglTextureFactory::CreateTexture(int width, int height)
{
    const core::size2<int> storage { COglTextureLoader::StorageSize(width),
        COglTextureLoader::StorageSize(height) };
    if (storage.width > _max_texture_size || storage.height > _max_texture_size) {
        if (ILog* out = Log())
            out->Error("Error: texture too large - %d x %d", width, height);
        return {};
    }
    auto* texture = new (std::nothrow) COglTexture;
    if (texture) {
        texture->SetSizes(storage, { width > 0 ? width : 0, height > 0 ? height : 0 });
        if (texture->AllocatePixels())
            return texture_handle(texture);
        delete texture;
    }
    QUARN_FAIL(core::assert_crash, "Can't allocate texture");
    return {};
}

texture_handle COglTextureFactory::UseTexture(std::shared_ptr<const ITextureReader> reader,
    const core::size2<int>& size, const char* name, const transparency_map& map)
{
    auto* texture = new (std::nothrow) COglTexture;
    if (!texture)
        return {};
    texture->SetReader(std::move(reader));
    texture->SetSizes(
        { COglTextureLoader::StorageSize(size.width), COglTextureLoader::StorageSize(size.height) }, size);
    texture->SetName(name ? name : "");
    texture->SetTransparency(map);
    return texture_handle(texture);
}

texture_handle COglTextureFactory::LoadTexture(
    const char* source, std::uint32_t data_size, int flags, const char* name, int limit)
{
    if (!source)
        return {};
    read_data_handle stream;
    const void* data = source;
    std::uint32_t size = data_size;
    if (data_size == 0) {
        if (!_file_system.available())
            return {};
        stream = _file_system->ReadFile(source);
        if (!stream || stream->GetSize() == 0 || !(data = stream->GetData()))
            return {};
        size = stream->GetSize();
    }
    LoadedTextureDesc desc
        = COglTextureLoader::LoadOglTextureFromBuffer(data, size, 0, 0, false, limit, _max_texture_size);
    if (desc.name == 0)
        return {};
    auto* texture = new (std::nothrow) COglTexture;
    if (!texture) {
        glDeleteTextures(1, &desc.name);
        QUARN_FAIL(core::assert_crash, "Can't allocate texture");
        return {};
    }
    texture->SetSizes({ desc.tex_width, desc.tex_height }, { desc.width, desc.height });
    texture->SetOglTexture(desc.name);
    texture->SetOpaqueBlocks(std::move(desc.opaque_blocks));
    texture->SetName(name ? name : "");
    texture->SetTransparency(desc.map);
    texture_handle handle(texture);
    if (flags & texture_load_gray)
        Gray(*texture);
    return handle;
}

void COglTextureFactory::LoadNow(COglIncTexture& texture)
{
    // A texture that failed is not read again on every frame that draws it.
    if (texture.LoadFailed())
        return;
    LoadedTextureDesc desc;
    read_data_handle stream;
    const ITextureReader* reader = texture.GetReader();
    if (reader)
        stream = reader->Read();
    if (stream || reader) {
        const void* data = stream && stream->GetSize() > 0 ? stream->GetData() : nullptr;
        if (!data) {
            texture.SetLoadFailed();
            if (ILog* out = Log())
                out->Error("Error: texture file not found -\"%s\"", texture.GetName().c_str());
            return;
        }
        desc = COglTextureLoader::LoadOglTextureFromBuffer(
            data, stream->GetSize(), 0, 0, false, -1, _max_texture_size);
    } else if (texture.HasPixels()) {
        desc = COglTextureLoader::LoadOglTextureFromBuffer(
            texture.Pixels(), 0, texture.GetImgWidth(), texture.GetImgHeight(), true, -1, _max_texture_size);
    } else {
        texture.SetLoadFailed();
        if (ILog* out = Log())
            out->Error("Error: texture filename empty and fuffer empty - can not load texture.");
        return;
    }
    if (desc.name == 0) {
        texture.SetLoadFailed();
        if (ILog* out = Log())
            out->Error("Error: texture \"%s\" could not be loaded.", texture.GetName().c_str());
        return;
    }
    // The texture keeps the sizes it was made with; one made without a size takes the picture's.
    if (texture.GetImgWidth() == 0 && texture.GetImgHeight() == 0)
        texture.SetSizes({ desc.tex_width, desc.tex_height }, { desc.width, desc.height });
    texture.SetOglTexture(desc.name);
    texture.SetOpaqueBlocks(std::move(desc.opaque_blocks));
}

bool COglTextureFactory::Gray(COglIncTexture& texture)
{
    if (texture.IsGrayed())
        return true;
    const GLuint name = texture.GetOglTexture();
    if (name == 0) {
        if (ILog* out = Log())
            out->Error("Error: can't gray texture %s - NULL ogl texture id.", texture.GetName().c_str());
        return false;
    }
    // Uploaded textures keep no memory copy: the storage is read back from the GPU.
    const int width = texture.GetWidth();
    const int height = texture.GetHeight();
    std::vector<std::uint32_t> pixels;
    if (width > 0 && height > 0)
        pixels.resize(static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
    if (pixels.empty() || !COglTextureLoader::ReadBack(name, width, height, _extension, pixels.data())) {
        if (ILog* out = Log())
            out->Error("Error: can't gray texture %s - can't lock surface.", texture.GetName().c_str());
        return false;
    }
    COglTextureLoader::GrayPixels(pixels.data(), pixels.size());
    COglTextureLoader::UploadRows(name, pixels.data(), width, 0, height);
    texture.Changed();
    texture.SetGrayed(true);
    return true;
}

texture_handle COglTextureFactory::CopyTexture(const texture_handle& texture, const char* name)
{
    COglIncTexture* source = Ours(texture);
    if (!source || source->IsTargetTexture())
        return {};
    texture_handle copy = CreateTexture(source->GetWidth(), source->GetHeight());
    auto* target = static_cast<COglTexture*>(copy.get());
    if (!target)
        return {};
    const std::size_t count
        = static_cast<std::size_t>(source->GetWidth()) * static_cast<std::size_t>(source->GetHeight());
    if (source->HasPixels())
        std::memcpy(target->Pixels(), source->Pixels(), count * sizeof(std::uint32_t));
    else if (!source->IsLoaded()
        || !COglTextureLoader::ReadBack(
            source->GetOglTexture(), source->GetWidth(), source->GetHeight(), _extension, target->Pixels()))
        return {};
    target->SetName(name ? name : "");
    target->SetGrayed(source->IsGrayed());
    return copy;
}

texture_handle COglTextureFactory::GrayTexture(const texture_handle& texture, const char* name)
{
    COglIncTexture* source = Ours(texture);
    if (!source)
        return {};
    if (source->IsGrayed() && source->GetName() == (name ? name : ""))
        return texture;
    texture_handle copy = CopyTexture(texture, name);
    if (!copy) {
        if (ILog* out = Log())
            out->Error("Error: texture %s grayed copy empty.", source->GetName().c_str());
        return {};
    }
    if (copy->IsGrayed())
        return copy;
    return Gray(*static_cast<COglTexture*>(copy.get())) ? copy : texture_handle();
}

bool COglTextureFactory::NameTexture(const texture_handle& texture, const char* name)
{
    COglIncTexture* ours = Ours(texture);
    if (!ours || !ours->GetName().empty())
        return false;
    ours->SetName(name ? name : "");
    return true;
}

target_handle COglTextureFactory::CreateTarget(int width, int height, bool with_depth, bool with_alpha)
{
    if (!_extension.supported || width <= 0 || height <= 0)
        return {};
    const float pixel_width = static_cast<float>(width) * _content_scale;
    const float pixel_height = static_cast<float>(height) * _content_scale;
    if (pixel_width > static_cast<float>(_max_texture_size)
        || pixel_height > static_cast<float>(_max_texture_size)) {
        if (ILog* out = Log())
            out->Error("Error: texture too large - %d x %d", width, height);
        return {};
    }
    auto* target
        = new (std::nothrow) COglTarget(width, height, with_depth, with_alpha, &_extension, _content_scale);
    return target_handle(target);
}

} // namespace quarn::kernel_impl
