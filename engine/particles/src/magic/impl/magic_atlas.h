#pragma once

#include "pfx/types.h"
#include "quarn/kernel/primitives.h"
#include "quarn/kernel/texture.h"

#include <string>
#include <vector>

namespace quarn {
class IGraphics;
}

namespace quarn::engine_impl {

// One atlas the particle library laid out: a texture of its size into which
// every image strip it places is read, scaled and copied; particles sampling
// it are drawn through one reused quad.
class CMagicAtlas {
public:
    // Makes the texture and fills it; images come from texture_folder + their
    // file name. An image that cannot be read, decoded or placed is logged and
    // remembered as missing.
    CMagicAtlas(const pfx::Atlas& atlas, const std::string& texture_folder);
    CMagicAtlas(const CMagicAtlas&) = delete;
    CMagicAtlas& operator=(const CMagicAtlas&) = delete;

    // Draws one particle: the library's colour 0xAARRGGBB becomes the graphics
    // system's 0xAABBGGRR, its alpha faded by transparency (0 leaves it).
    void RenderParticle(IGraphics& graphics, const pfx::ParticleQuad& particle, RenderStateId render_state,
        float transparency);

    // Whether the particle samples a missing image (or the atlas has no texture):
    // its layer draws nothing.
    bool SamplesMissingImage(const pfx::ParticleQuad& particle) const;

    // The word the graphics system takes for a library colour at a transparency.
    static std::uint32_t VertexColor(std::uint32_t argb, float transparency);

    const texture_handle& GetTexture() const { return _texture; }
    int GetWidth() const { return _width; }
    int GetHeight() const { return _height; }

private:
    void Fill(const pfx::AtlasImage& image, const std::string& texture_folder);
    void Missing(const pfx::AtlasImage& image);

    int _width = 0;
    int _height = 0;
    texture_handle _texture;
    Quad _quad;
    std::vector<pfx::AtlasImage> _missing;
};

} // namespace quarn::engine_impl
