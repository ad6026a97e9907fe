#pragma once

#include "graphics/impl/ogl_inc_texture.h"
#include "quarn/core/object_chain.h"
#include "quarn/core/referrable.h"

namespace quarn::kernel_impl {

// A texture that counts its own references and dies with the last one. Every
// live texture is in the chain, so the graphics system can release them all.
class COglTexture final : public COglIncTexture,
                          public core::object_chain<COglTexture>,
                          public core::referrable {
public:
    COglTexture()
        : COglIncTexture(false)
    {
    }
    ~COglTexture() override { ReleaseOglTexture(); }

    std::uint32_t AddRef() override { return add_ref(); }
    std::uint32_t Release() override { return release(); }

    // Gives the GL texture and the memory copy back (the context is going away).
    void ReleaseOglResources() { ReleaseOglTexture(); }
};

} // namespace quarn::kernel_impl
