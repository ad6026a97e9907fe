#pragma once

#include "quarn/core/geometry.h"
#include "quarn/kernel/inplace_bitset.h"
#include "quarn/kernel/primitives.h"
#include "quarn/kernel/render_state.h"
#include "quarn/kernel/texture.h"
#include "quarn/kernel/vertex_buffer.h"
#include "quarn/registry/kernel.h"

#include <cstdint>
#include <memory>

namespace quarn {

// 16 floats in the order OpenGL loads them.
struct TransformMatrix {
    float m[16] = { 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1 };
};

enum TransformStateType : int { transform_world = 1, transform_view = 2, transform_projection = 3 };

enum LightType : int { light_point = 1, light_spot = 2, light_directional = 3 };

// A fixed-function light; colours are red, green, blue, alpha floats.
struct Light {
    float ambient[4] = { 0, 0, 0, 0 };
    float diffuse[4] = { 0, 0, 0, 0 };
    float specular[4] = { 0, 0, 0, 0 };
    float constant_attenuation = 1.0f;
    float linear_attenuation = 0.0f;
    float unused_1 = 0.0f;
    float spot_cutoff = 180.0f; // degrees; also taken as the quadratic attenuation
    float unused_2 = 0.0f;
    float spot_exponent = 0.0f;
    float position[3] = { 0, 0, 0 };
    float direction[3] = { 0, 0, 1 };
    int unused_3 = 0;
    int type = light_point;
};

enum GfxCallbackType : int {
    gfx_callback_restored = 0, // after lost resources were recreated
};

using GfxCallback = bool (*)();

// Clear flags.
enum ClearFlags : int { clear_color = 1, clear_depth = 2 };

// Flags of LoadTexture.
enum TextureLoadFlags : int { texture_load_gray = 2 };

// Everything the engine draws with. World coordinates: the virtual screen of the
// video mode, origin top left, y downwards. Drawing is accepted only between
// BeginScene and EndScene; lines, triangles and quads are batched and drawn when
// the kind, state or texture changes, the batch is full or the scene ends.
class IGraphics {
public:
    // Megabytes of video memory the platform reports.
    virtual std::uint32_t GetVideoMemorySize() = 0;
    virtual int GetWorldWidth() = 0;
    virtual int GetWorldHeight() = 0;
    virtual int GetBpp() = 0;
    // Between client pixels of the current window size and world units.
    virtual core::vector2f MapClientToWorld(float x, float y) = 0;
    virtual core::vector2f MapWorldToClient(float x, float y) = 0;
    // Stored and returned only.
    virtual int GetGamma() = 0;
    virtual void SetGamma(int gamma) = 0;

    // Starts drawing into the target (null: the screen); a nested call only warns.
    virtual void BeginScene(const target_handle& target) = 0;
    // colour 0xAABBGGRR; flags: clear_color, clear_depth (only where a depth buffer exists).
    virtual void Clear(std::uint32_t color, int flags) = 0;
    // Draws what is pending and presents the screen or ends the target.
    virtual void EndScene() = 0;
    // Clips to the world rectangle; width or height 0 switches clipping off.
    virtual void SetClipping(int x, int y, int width, int height) = 0;
    // Scales and rotates (radians) about the centre, then moves by the offset; a zero
    // scale resets the transform.
    virtual void SetTransform(float center_x, float center_y, float offset_x, float offset_y, float angle,
        float scale_x, float scale_y)
        = 0;
    // Loads a raw matrix; in force until the next 7-float SetTransform, SetClipping or BeginScene.
    virtual void SetTransform(TransformStateType type, const TransformMatrix& matrix) = 0;
    // 0..1, multiplied into the alpha of every vertex added from now on.
    virtual void SetAlphaFactor(float factor) = 0;
    virtual float GetAlphaFactor() = 0;
    virtual void AddLight(const Light& light, int index) = 0;
    virtual void DeleteLight(int index) = 0;

    virtual void Render(const Line& line) = 0;
    virtual void Render(const Rect& rect) = 0;
    virtual void Render(const Triangle& triangle) = 0;
    virtual void Render(const Quad& quad) = 0;
    virtual void Render(const QuadArray& quads) = 0;
    virtual void Render(const VertexArray& array) = 0;

    // A texture with a zeroed memory copy, uploaded when first drawn; null while unavailable.
    virtual texture_handle CreateTexture(int width, int height) = 0;
    // A texture loaded through the reader when first drawn; the texture shares the
    // reader, so it can reload after whoever made it is gone.
    virtual texture_handle UseTexture(std::shared_ptr<const ITextureReader> reader,
        const core::size2<int>& size, const char* name, const transparency_map& map)
        = 0;
    // Decodes and uploads at once: data_size 0 means source is a file name, else the
    // data itself. limit -1: no transparency map; else alpha below it is transparent.
    // Null when it cannot be read or decoded.
    virtual texture_handle LoadTexture(
        const char* source, std::uint32_t data_size, int flags, const char* name, int limit)
        = 0;
    // Loads a texture made by CreateTexture or UseTexture now.
    virtual void LoadTexture(const texture_handle& texture) = 0;
    // Discard (false) of a non-null texture.
    virtual void DiscardTexture(const texture_handle& texture) = 0;
    // The mark that some texture waits for its delayed discard after the frame.
    virtual void MarkHasDelayedDiscardTextures(bool has) = 0;
    virtual bool HasDelayedDiscardTextures() = 0;
    // A named copy of the storage; null when the source's pixels cannot be had.
    virtual texture_handle CopyTexture(const texture_handle& texture, const char* name) = 0;
    // A gray copy (gray = (red + 3 green + 6 blue) / 10), or the source when it is
    // already grayed under this name; null on failure.
    virtual texture_handle GrayTexture(const texture_handle& texture, const char* name) = 0;
    // Names a texture that has no name yet; false otherwise.
    virtual bool NameTexture(const texture_handle& texture, const char* name) = 0;
    // Null when framebuffer objects are unsupported.
    virtual target_handle CreateTarget(int width, int height, bool with_depth, bool with_alpha) = 0;
    virtual index_buffer_handle CreateIndexBuffer(std::uint32_t count, std::uint32_t unused, PoolType pool)
        = 0;
    virtual vertex_buffer_handle CreateVertexBuffer(std::uint32_t count, std::uint32_t vertex_size,
        std::uint32_t unused_1, std::uint32_t unused_2, PoolType pool)
        = 0;

    // Setters change the live state when id is 0 or current (switching the current
    // id to id), and the registered state id when it exists.
    virtual void EnableZ(bool enable, RenderStateId id) = 0;
    virtual void EnableClipping(bool enable, RenderStateId id) = 0;
    virtual void SetFillMode(FillMode mode, RenderStateId id) = 0;
    virtual void SetCullMode(CullMode mode, RenderStateId id) = 0;
    virtual void EnableAlphaTest(bool enable, RenderStateId id) = 0;
    virtual void SetAlphaTest(CompareType compare, int reference, RenderStateId id) = 0;
    virtual void EnableAlphaBlend(bool enable, RenderStateId id) = 0;
    virtual void SetAlphaBlend(BlendOpType op, BlendType source, BlendType destination, RenderStateId id) = 0;
    virtual void SetTextureColorStage(
        int stage, TextureOpType op, TextureArgType arg1, TextureArgType arg2, RenderStateId id)
        = 0;
    virtual void SetTextureAlphaStage(
        int stage, TextureOpType op, TextureArgType arg1, TextureArgType arg2, RenderStateId id)
        = 0;
    // The id of an equal registered state (from 1 up), else of the appended one.
    virtual RenderStateId RegisterRenderState(const RenderState& state) = 0;
    // Applies registered state id (out of range: 1; 0: nothing).
    virtual void SetRenderState(RenderStateId id) = 0;
    // Applies the record directly; the current id becomes 0.
    virtual void SetRenderState(const RenderState& state) = 0;
    // A copy of the live state.
    virtual RenderState GetRenderState() = 0;
    // A copy of registered state id, or of state 1 when id is out of range.
    virtual RenderState GetRenderState(RenderStateId id) = 0;

    virtual ~IGraphics() = default;
};

// What a window that lost its picture between frames needs (RepaintWindow).
enum WindowRepaint {
    // It lost nothing.
    repaint_not_asked,
    // It has its picture again.
    repaint_done,
    // Its picture must be drawn again.
    repaint_needs_drawing,
};

// Graphics callbacks.
class IGraphicsInternal {
public:
    // Appends a non-null callback of type gfx_callback_restored; another type logs an error.
    virtual void SetCallback(GfxCallbackType type, GfxCallback callback) = 0;
    // Removes its first occurrence.
    virtual void OffCallback(GfxCallbackType type, GfxCallback callback) = 0;

    // Frames that repeat the picture on the screen. A probed screen scene takes
    // every call as usual (states, textures, targets) but clears, draws and presents
    // nothing; EndProbe answers whether it asked for exactly the picture presented
    // last, which then stays. A graphics system that cannot tell answers false.
    virtual void BeginProbe() { }
    virtual bool EndProbe() { return false; }
    // The last screen scene presented asked for the same picture as the one before
    // it (so that the next frames may be probed).
    virtual bool LastSceneRepeated() { return false; }
    // Between frames, while none are drawn (a paused application): when the window
    // lost its picture (exposed, shown anew), presents the picture presented last
    // again, whole, from the picture kept of it; no drawing code runs. Where that
    // picture is not kept (the last frame went straight to the window, the window
    // changed size), the next screen scene presents whole: the caller draws one.
    virtual WindowRepaint RepaintWindow() { return repaint_not_asked; }

    virtual ~IGraphicsInternal() = default;
};

} // namespace quarn
