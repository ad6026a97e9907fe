#include "magic/impl/magic_atlas.h"

#include "magic/impl/magic_log.h"
#include "quarn/kernel/file_system.h"
#include "quarn/kernel/graphics.h"
#include "quarn/kernel/image_pixels.h"

#include <algorithm>
#include <vector>

namespace quarn::engine_impl {

namespace {

// Source index of each destination index when n_source pixels are stretched
// over n_destination (nearest neighbour).
std::vector<int> NearestTable(int n_destination, int n_source)
{
    std::vector<int> table(static_cast<std::size_t>(n_destination));
    for (int i = 0; i < n_destination; ++i)
        table[static_cast<std::size_t>(i)]
            = static_cast<int>(static_cast<long long>(i) * n_source / n_destination);
    return table;
}

} // namespace

CMagicAtlas::CMagicAtlas(const pfx::Atlas& atlas, const std::string& texture_folder)
    : _width(atlas.width)
    , _height(atlas.height)
{
    if (kernel::graphics.available())
        _texture = kernel::graphics->CreateTexture(_width, _height);
    if (!_texture) {
        if (ILog* log = Log())
            log->Error("Particles (magic): can't create an atlas of %dx%d", _width, _height);
        return;
    }
    for (const pfx::AtlasImage& image : atlas.images)
        Fill(image, texture_folder);
    _quad.texture = _texture;
}

void CMagicAtlas::Fill(const pfx::AtlasImage& image, const std::string& texture_folder)
{
    const std::string path = texture_folder + image.file;
    read_data_handle data;
    if (kernel::fs.available())
        data = kernel::fs->ReadFile(path.c_str());
    const std::uint8_t* bytes = data ? data->GetData() : nullptr;
    if (!bytes) {
        if (ILog* log = Log())
            log->Error("Particles (magic): can't read image %s", path.c_str());
        Missing(image);
        return;
    }
    ImagePixels pixels;
    if (!DecodeImagePixels(bytes, data->GetSize(), pixels)) {
        if (ILog* log = Log())
            log->Error("Particles (magic): can't decode image %s", path.c_str());
        Missing(image);
        return;
    }
    std::uint32_t* target = _texture->Lock(false, image.x, image.y, image.width, image.height);
    if (!target) {
        // The place is outside the texture: nothing may be written there.
        if (ILog* log = Log())
            log->Error("Particles (magic): image %s does not fit its atlas at %d,%d (%dx%d)", path.c_str(),
                image.x, image.y, image.width, image.height);
        Missing(image);
        return;
    }
    const auto pitch = static_cast<std::size_t>(_texture->GetWidth());
    const auto source_width = static_cast<std::size_t>(pixels.width);
    if (pixels.width == image.width && pixels.height == image.height) {
        for (int row = 0; row < image.height; ++row)
            std::copy_n(pixels.argb.get() + static_cast<std::size_t>(row) * source_width, image.width,
                target + static_cast<std::size_t>(row) * pitch);
    } else {
        const std::vector<int> columns = NearestTable(image.width, pixels.width);
        for (int row = 0; row < image.height; ++row) {
            const auto source_row
                = static_cast<std::size_t>(static_cast<long long>(row) * pixels.height / image.height);
            const std::uint32_t* from = pixels.argb.get() + source_row * source_width;
            std::uint32_t* to = target + static_cast<std::size_t>(row) * pitch;
            for (int column = 0; column < image.width; ++column)
                to[column] = from[columns[static_cast<std::size_t>(column)]];
        }
    }
    _texture->Unlock();
}

void CMagicAtlas::Missing(const pfx::AtlasImage& image)
{
    _missing.push_back(image);
}

bool CMagicAtlas::SamplesMissingImage(const pfx::ParticleQuad& particle) const
{
    if (!_texture)
        return true;
    float u = 0.0f;
    float v = 0.0f;
    for (const pfx::Vertex& corner : particle.corners) {
        u += corner.u / 4.0f;
        v += corner.v / 4.0f;
    }
    for (const pfx::AtlasImage& image : _missing) {
        if (image.left <= u && u <= image.right && image.top <= v && v <= image.bottom)
            return true;
    }
    return false;
}

std::uint32_t CMagicAtlas::VertexColor(std::uint32_t argb, float transparency)
{
    std::uint32_t word = (argb & 0xFF00FF00u) | ((argb >> 16) & 0xFFu) | ((argb & 0xFFu) << 16);
    if (transparency != 0.0f) {
        const float kept = std::clamp(1.0f - transparency, 0.0f, 1.0f);
        const auto alpha = static_cast<std::uint32_t>(static_cast<float>(argb >> 24) * kept);
        word = (word & 0x00FFFFFFu) | (alpha << 24);
    }
    return word;
}

void CMagicAtlas::RenderParticle(
    IGraphics& graphics, const pfx::ParticleQuad& particle, RenderStateId render_state, float transparency)
{
    if (!_texture)
        return;
    const std::uint32_t color = VertexColor(particle.colour, transparency);
    for (int i = 0; i < 4; ++i) {
        const pfx::Vertex& corner = particle.corners[i];
        _quad.v[i] = { corner.x, corner.y, 0.0f, color, corner.u, corner.v };
    }
    _quad.render_state = render_state;
    graphics.Render(_quad);
}

} // namespace quarn::engine_impl
