#pragma once

#include "graphics/impl/ogl_inc_texture.h"
#include "graphics/impl/ogl_utils.h"
#include "quarn/core/object_chain.h"
#include "quarn/core/referrable.h"
#include "quarn/kernel/texture.h"

#include <GLES/gl.h>

namespace quarn::kernel_impl {

// A texture the graphics system draws into through a framebuffer object. The
// texture part shares the target's references; its storage is the requested size
// times the content scale, not raised to powers of two, and can never be locked.
class COglTarget final : public ITarget,
                         public COglIncTexture,
                         public core::object_chain<COglTarget>,
                         public core::referrable {
public:
    // Makes the framebuffer, the texture and, with depth, a 16-bit depth renderbuffer.
    COglTarget(int width, int height, bool with_depth, bool with_alpha,
        const COglFrameBufferExtension* extension, float content_scale);
    ~COglTarget() override;

    std::uint32_t AddRef() override { return add_ref(); }
    std::uint32_t Release() override { return release(); }
    texture_handle GetTexture() override { return texture_handle(static_cast<ITexture*>(this)); }

    bool WithDepth() const { return _with_depth; }
    // Binds the framebuffer (saving the one bound) and sets the depth test by the target's depth.
    void Begin();
    // Binds the saved framebuffer again.
    void End();
    // Gives every GL object back; the target stays, unloaded.
    void ReleaseOglResources();
    // Nothing to rebuild on this platform.
    void RecreateTarget() { }

private:
    void DeleteFramebuffer();

    bool _with_depth;
    bool _with_alpha;
    GLuint _framebuffer = 0;
    GLuint _depth_renderbuffer = 0;
    GLint _saved_framebuffer = 0;
    const COglFrameBufferExtension* _extension;
    float _content_scale;
};

} // namespace quarn::kernel_impl
