#pragma once

#include "quarn/kernel/texture.h"
#include "quarn/kernel/vertex_buffer.h"

#include <cstdint>
#include <vector>

namespace quarn {

// A render-state number of the graphics system; 0 keeps the current state.
using RenderStateId = std::uint32_t;

// One vertex of the internal batch, 24 bytes. Positions are world units of the
// virtual screen (origin top left, y downwards). The colour word is 0xAABBGGRR:
// in memory red, green, blue, alpha.
struct Vertex {
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
    std::uint32_t color = 0xFFFFFFFFu;
    float u = 0.0f;
    float v = 0.0f;
};
static_assert(sizeof(Vertex) == 24, "the batch's stride is 24 bytes");

// Always drawn untextured under render state 1.
struct Line {
    float x1 = 0.0f;
    float y1 = 0.0f;
    float x2 = 0.0f;
    float y2 = 0.0f;
    float z = 0.0f;
    std::uint32_t color = 0xFFFFFFFFu;
};

// Filled: a quad at z 0.5 under render state 1; else four lines at z 0.
struct Rect {
    float left = 0.0f;
    float top = 0.0f;
    float right = 0.0f;
    float bottom = 0.0f;
    std::uint32_t unused = 0;
    std::uint32_t color = 0xFFFFFFFFu;
    bool filled = false;
};

struct Triangle {
    Vertex v[3];
    texture_handle texture; // null: untextured
    RenderStateId render_state = 0;
};

// Drawn as the triangles 0-1-2 and 2-3-0.
struct Quad {
    Vertex v[4];
    texture_handle texture;
    RenderStateId render_state = 0;
};

// count quads, four vertices each, under one texture and state.
struct QuadArray {
    std::vector<Vertex> vertices;
    std::uint32_t count = 0;
    texture_handle texture;
    RenderStateId render_state = 0;
};

enum VertexArrayType : int {
    vertex_array_lines = 0, // position 4 floats, colour at byte 16
    vertex_array_lit_triangles = 1, // position 3 floats, normal at 12, texture coordinates at 24
    vertex_array_indexed_quads = 2, // position 4 floats, colour at 16, texture coordinates at 20
};

// Caller-made buffers drawn at once, bypassing the batch.
struct VertexArray {
    vertex_buffer_handle vertices;
    index_buffer_handle indices; // null: the internal quad pattern
    int type = vertex_array_indexed_quads;
    std::uint32_t index_offset = 0; // compared, not used for drawing
    std::uint32_t count = 0; // primitives
    texture_handle texture;
    texture_handle texture2; // held during the call only
    RenderStateId render_state = 0;
};

} // namespace quarn
