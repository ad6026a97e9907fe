#pragma once

#include "quarn/kernel/primitives.h"

#include <GLES/gl.h>
#include <cstdint>

namespace quarn::kernel_impl {

// The run of primitives waiting to be drawn with one call. Vertices are copied
// into the internal vertex buffer, which holds as many vertices as 16-bit indices
// reach (65536); quads are drawn through the prebuilt index pattern of 16384
// quads, so no index is written per frame. The batch is open only inside a scene;
// every flush draws from vertex 0. A run whose vertices all share one colour is
// drawn with that colour as a constant instead of a per-vertex array, which spares
// the rasteriser interpolating it. Squares that show a whole texture one to one
// can be drawn as point sprites: a vertex each, where a quad takes four and two
// triangles to set up.
class COglBatch {
public:
    enum Kind : int { kind_lines = 0, kind_triangles = 1, kind_quads = 2, kind_sprites = 3 };

    static constexpr std::uint32_t k_vertex_capacity = 65536;
    static constexpr std::uint32_t k_max_lines = k_vertex_capacity / 2;
    static constexpr std::uint32_t k_max_triangles = k_vertex_capacity / 3;
    static constexpr std::uint32_t k_max_quads = k_vertex_capacity / 4;
    static constexpr std::uint32_t k_max_sprites = k_vertex_capacity;
    static constexpr std::uint32_t k_index_capacity = k_max_quads * 6;
    // Draw calls, or triangles, after which the pending GL work is handed to the
    // rasteriser. A software rasteriser keeps every draw's state (about 18 KB) and
    // every triangle's set-up (a few hundred bytes) until the frame is flushed: a
    // frame of hundreds of texture changes or of long labels would hold megabytes.
    static constexpr std::uint32_t k_draws_per_flush = 32;
    static constexpr std::uint32_t k_triangles_per_flush = 4096;
    // About what a draw call costs the software rasteriser in pixels sampled
    // linear and blended rather than nearest and copied.
    static constexpr float k_join_pixels = 4096.0f;

    // Takes the internal buffers and makes the internal index buffer active.
    void Attach(const vertex_buffer_handle& vertices, const index_buffer_handle& indices);
    // Writes the quad pattern (4i, 4i+1, 4i+2, 4i+2, 4i+3, 4i) and makes the
    // internal index buffer active; false when it cannot be locked.
    bool FillQuadPattern();

    bool IsOpen() const { return _batch_start != nullptr; }
    // Opens the batch at the start of the internal vertex buffer.
    void Open();
    // Draws what is pending; closes the batch when asked, else reopens it at vertex 0.
    void Flush(bool close);

    // Returns from a vertex array's buffers to the internal ones.
    void LeaveUserBuffers();
    // Flushes when the kind of the pending primitives differs.
    void SwitchKind(Kind kind);
    // Flushes when one more primitive of the pending kind would not fit.
    void MakeRoom();
    // Flushes when pending plus count quads exceed one less than a run's capacity
    // (an array of exactly the remaining room starts a fresh run).
    void MakeRoomForArray(std::uint32_t count);
    // Flushes and drops the current texture when there is one (lines draw untextured).
    void Untextured();
    // Flushes and binds when the texture differs from the current one.
    void BindTexture(const texture_handle& texture);
    // The texture stage was just set in OpenGL: modulating by the colour (as GL
    // starts) or otherwise. A modulating stage draws runs all in white by replacing.
    void TextureStageSet(bool modulates);
    // Drops the current texture and disables texturing; the next bind rebinds.
    void ReleaseTexture();
    // How the next primitives are drawn: sampled nearest (they map texels one to one
    // onto pixels, where nearest and linear sampling agree) and without blending
    // (they are opaque, where blending changes nothing). Flushes when the pending
    // run is drawn otherwise.
    void SetLook(bool nearest, bool opaque);
    // Whether quads that map texels one to one (opaque or not) covering `pixels` join
    // the pending run of quads drawn linear or blended instead of breaking it: they
    // come out the same either way. Joined pixels since the last primitive that took
    // its own look stay under k_join_pixels, so that a long stretch of them still gets
    // the cheaper look.
    bool JoinsLook(bool opaque, float pixels);
    // The side in pixels of the sprites that follow; flushes pending sprites of another side.
    void SetSpriteSide(float side);
    // Copies vertices (alpha scaled by factor when it is not 1) and counts primitives.
    void Append(
        const Vertex* vertices, std::uint32_t vertex_count, std::uint32_t primitives, float alpha_factor);
    // Room left for primitives of the pending kind.
    std::uint32_t Room() const;

    // Vertex-array use: flush once on entering, then hold the array's buffers.
    void EnterUserBuffers();
    // False when the array cannot be drawn (no or foreign buffers, counts past the buffers).
    bool HoldUserBuffers(const VertexArray& array);
    void DrawUserArray(const VertexArray& array);

    // Drops every held buffer and texture, in the order current texture, active
    // index buffer, user index buffer, user vertex buffer, internal ones.
    void ReleaseAll();

    // Draws each run once a scissor rectangle ({x, y, width, height} in GL's
    // rows), while the scissor test is on; with fewer than two, once as it is.
    void SetRegions(const GLint (*regions)[4], int count)
    {
        _regions = regions;
        _region_count = count;
    }
    // Runs the draw once a region (see SetRegions).
    template <class Draw> void ForEachRegion(Draw draw) const
    {
        if (_region_count < 2) {
            draw();
            return;
        }
        for (int i = 0; i < _region_count; ++i) {
            glScissor(_regions[i][0], _regions[i][1], _regions[i][2], _regions[i][3]);
            draw();
        }
    }

    // While suppressed, flushes drop what is pending without drawing it (a probed frame).
    void SuppressDraws(bool suppress) { _suppressed = suppress; }

    std::uint32_t DrawCalls() const { return _draw_calls; }
    std::uint32_t Pending() const { return _pending; }
    // Every vertex of the pending run has the same colour.
    bool UniformColor() const { return _pending > 0 && _uniform_color; }
    Kind PendingKind() const { return _pending_kind; }
    // The first vertex of the open batch; null while closed.
    const Vertex* Start() const { return _batch_start; }
    const texture_handle& CurrentTexture() const { return _current_texture; }

private:
    static std::uint32_t Capacity(Kind kind);
    // Switches a modulating stage to replacing and back, only when it changes.
    void UseReplace(bool replace);
    const char* CheckUserArray(const VertexArray& array) const;
    // Counts GL draw calls and their triangles (a point sprite or a line counts
    // as two) and flushes the GL when either reaches its limit.
    void CountDraws(std::uint32_t calls, std::uint32_t triangles);

    vertex_buffer_handle _internal_vertices;
    index_buffer_handle _internal_indices;
    index_buffer_handle _active_indices;
    vertex_buffer_handle _user_vertices;
    index_buffer_handle _user_indices;
    std::uint32_t _user_index_offset = 0;
    bool _user_buffers = false;
    Vertex* _batch_start = nullptr;
    Vertex* _batch_write = nullptr;
    std::uint32_t _pending = 0;
    Kind _pending_kind = kind_quads;
    std::uint32_t _run_color = 0;
    bool _uniform_color = true;
    texture_handle _current_texture;
    std::uint32_t _draw_calls = 0;
    std::uint32_t _draws_since_flush = 0;
    std::uint32_t _triangles_since_flush = 0;
    bool _suppressed = false;
    bool _nearest = false;
    bool _opaque = false;
    float _joined_pixels = 0.0f;
    bool _modulates = true;
    bool _replacing = false;
    float _sprite_side = 0.0f;
    const GLint (*_regions)[4] = nullptr;
    int _region_count = 0;
};

} // namespace quarn::kernel_impl
