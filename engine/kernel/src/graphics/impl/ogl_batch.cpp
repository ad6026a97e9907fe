/*
 * Collects lines, triangles, quads and sprites in one vertex run and draws each run with as few
 * OpenGL ES 1 calls as it can. After the buffers are attached, the quad indices filled and the
 * batch opened, callers settle kind, texture and look, make room, then append. Whatever would
 * change how pending vertices are drawn flushes them first, since Flush reads that state only when
 * it draws. Caller-made vertex arrays bypass the run: entering flushes it, then each array is
 * checked and drawn at once. GL state changed for one draw is put back after it, because the next
 * draw counts on it.
 */
#include "graphics/impl/ogl_batch.h"

#include "graphics/impl/ogl_inc_texture.h"
#include "graphics/impl/ogl_index_buffer.h"
#include "graphics/impl/ogl_utils.h"
#include "graphics/impl/ogl_vertex_buffer.h"

#include <cstring>

namespace quarn::kernel_impl {

namespace {

constexpr GLsizei k_stride = sizeof(Vertex);

// The alpha sits in the top byte and is rounded to nearest: 255 at factor 0.5 gives 127.5 + 0.5,
// so 128. The factor must lie in 0..1, since a result above 255 would lose its high bits in the
// shift.
std::uint32_t ScaleAlpha(std::uint32_t color, float factor)
{
    const auto alpha = static_cast<float>(color >> 24);
    const auto scaled = static_cast<std::uint32_t>(factor * alpha + 0.5f);
    return (color & 0x00FFFFFFu) | (scaled << 24);
}

} // namespace

void COglBatch::Attach(const vertex_buffer_handle& vertices, const index_buffer_handle& indices)
{
    _internal_vertices = vertices;
    _internal_indices = indices;
    _active_indices = indices;
}

bool COglBatch::FillQuadPattern()
{
    std::uint16_t* index = _internal_indices ? _internal_indices->Lock(0, k_index_capacity, 0) : nullptr;
    if (!index || _internal_indices->GetIndexCount() < k_index_capacity)
        return false;
    // Quad 1 yields 4, 5, 6, 6, 7, 4. The last quad, 16383, starts at 65532 and reaches 65535, the
    // highest value a 16-bit index can hold.
    for (std::uint32_t quad = 0; quad < k_max_quads; ++quad) {
        const auto first = static_cast<std::uint16_t>(quad * 4);
        *index++ = first;
        *index++ = static_cast<std::uint16_t>(first + 1);
        *index++ = static_cast<std::uint16_t>(first + 2);
        *index++ = static_cast<std::uint16_t>(first + 2);
        *index++ = static_cast<std::uint16_t>(first + 3);
        *index++ = first;
    }
    _internal_indices->Unlock();
    _active_indices = _internal_indices;
    return true;
}

void COglBatch::Open()
{
    // A missing buffer or a failed lock leaves the start null, so IsOpen stays false and Flush
    // returns at once. Append does not test for this, so callers check IsOpen first.
    void* start = _internal_vertices ? _internal_vertices->Lock(0, k_vertex_capacity, 0) : nullptr;
    _batch_start = _batch_write = static_cast<Vertex*>(start);
    _draws_since_flush = 0;
    _triangles_since_flush = 0;
}

std::uint32_t COglBatch::Capacity(Kind kind)
{
    switch (kind) {
    case kind_lines:
        return k_max_lines;
    case kind_triangles:
        return k_max_triangles;
    case kind_sprites:
        return k_max_sprites;
    default:
        return k_max_quads;
    }
}

std::uint32_t COglBatch::Room() const
{
    // The answer holds for the pending kind only, so SwitchKind comes first. With 16000 quads
    // pending it is 16384 - 16000 = 384.
    const std::uint32_t capacity = Capacity(_pending_kind);
    return _pending < capacity ? capacity - _pending : 0;
}

void COglBatch::Flush(bool close)
{
    if (!IsOpen())
        return;
    // The vertices are forgotten but the write pointer is still rewound below, so a suppressed
    // frame fills the batch just as a drawn one does.
    if (_suppressed)
        _pending = 0;
    if (_pending > 0) {
        const auto* base = reinterpret_cast<const std::uint8_t*>(_batch_start);
        // These offsets mirror Vertex: three position floats at byte 0, four colour bytes at 12,
        // two texture floats at 16. A change to Vertex must be repeated here.
        glVertexPointer(3, GL_FLOAT, k_stride, base);
        glColorPointer(4, GL_UNSIGNED_BYTE, k_stride, base + 12);
        glTexCoordPointer(2, GL_FLOAT, k_stride, base + 16);
        if (auto* ogl = dynamic_cast<COglIncTexture*>(_current_texture.get()))
            ogl->UseFilter(_nearest ? GL_NEAREST : GL_LINEAR);
        if (_opaque)
            glDisable(GL_BLEND);
        // Modulating by white changes no texel: replacing skips the multiply, and
        // an opaque one-to-one run becomes a plain copy for the rasteriser.
        UseReplace(_uniform_color && _run_color == 0xFFFFFFFFu && _current_texture);
        // The colour's lowest byte is red and its highest alpha: 0x80402010 gives red 0x10, green
        // 0x20, blue 0x40, alpha 0x80. On a little-endian machine the colour array reads the bytes
        // in the same order.
        if (_uniform_color) {
            glDisableClientState(GL_COLOR_ARRAY);
            glColor4ub(static_cast<GLubyte>(_run_color), static_cast<GLubyte>(_run_color >> 8),
                static_cast<GLubyte>(_run_color >> 16), static_cast<GLubyte>(_run_color >> 24));
        }
        switch (_pending_kind) {
        case kind_lines:
            glDisableClientState(GL_TEXTURE_COORD_ARRAY);
            ForEachRegion([this] { glDrawArrays(GL_LINES, 0, static_cast<GLsizei>(2 * _pending)); });
            glEnableClientState(GL_TEXTURE_COORD_ARRAY);
            break;
        case kind_triangles:
            ForEachRegion([this] { glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(3 * _pending)); });
            break;
        case kind_quads:
            // Six indices a quad come from the active index buffer, which therefore has to hold
            // the quad pattern whenever quads are pending.
            ForEachRegion([this] {
                glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(6 * _pending), GL_UNSIGNED_SHORT,
                    _active_indices->GetBuffer());
            });
            break;
        case kind_sprites:
            // Each vertex is a square's centre; the texture spans the square.
            glDisableClientState(GL_TEXTURE_COORD_ARRAY);
            glEnable(GL_POINT_SPRITE_OES);
            glTexEnvi(GL_POINT_SPRITE_OES, GL_COORD_REPLACE_OES, GL_TRUE);
            glPointSize(_sprite_side);
            ForEachRegion([this] { glDrawArrays(GL_POINTS, 0, static_cast<GLsizei>(_pending)); });
            glPointSize(1.0f);
            glDisable(GL_POINT_SPRITE_OES);
            glEnableClientState(GL_TEXTURE_COORD_ARRAY);
            break;
        }
        if (_uniform_color) {
            // The current colour goes back to white, which vertex arrays without colours rely on.
            glColor4ub(255, 255, 255, 255);
            glEnableClientState(GL_COLOR_ARRAY);
        }
        if (_opaque)
            glEnable(GL_BLEND);
        ++_draw_calls;
        const std::uint32_t calls = _region_count < 2 ? 1 : static_cast<std::uint32_t>(_region_count);
        // A run of 100 quads over 3 regions counts as 3 calls and 600 triangles here, while
        // _draw_calls rises by one.
        CountDraws(calls, calls * (_pending_kind == kind_triangles ? _pending : 2 * _pending));
        _pending = 0;
    }
    // Client arrays are read during the draw call itself, so the next run may overwrite the same
    // vertices from the start.
    if (close)
        _batch_start = _batch_write = nullptr;
    else
        _batch_write = _batch_start;
}

void COglBatch::LeaveUserBuffers()
{
    if (!_user_buffers)
        return;
    _user_indices.reset();
    _user_vertices.reset();
    _user_index_offset = 0;
    // Brings back the quad pattern, without which the next run of quads would be drawn through the
    // caller's indices.
    _active_indices = _internal_indices;
    _user_buffers = false;
}

void COglBatch::SwitchKind(Kind kind)
{
    if (_pending_kind == kind)
        return;
    // Flush picks the draw call by _pending_kind, so the old run has to go out before the kind
    // changes.
    Flush(false);
    _pending_kind = kind;
}

void COglBatch::MakeRoom()
{
    if (_pending >= Capacity(_pending_kind))
        Flush(false);
}

void COglBatch::MakeRoomForArray(std::uint32_t count)
{
    // The limit is 16383: with 16000 pending, 383 more quads still join and 384 start a fresh run.
    // The count itself is not capped, so a caller splits a larger array beforehand.
    if (_pending + count > k_max_quads - 1)
        Flush(false);
}

void COglBatch::Untextured()
{
    if (!_current_texture)
        return;
    Flush(false);
    COglUtils::SetState(false, GL_TEXTURE_2D);
    _current_texture.reset();
}

void COglBatch::BindTexture(const texture_handle& texture)
{
    if (texture == _current_texture)
        return;
    Flush(false);
    _current_texture = texture;
    // Texturing goes off first and comes back only for a COglIncTexture, so a null handle or
    // another texture type draws untextured.
    COglUtils::SetState(false, GL_TEXTURE_2D);
    if (auto* ogl = dynamic_cast<COglIncTexture*>(texture.get())) {
        COglUtils::SetState(true, GL_TEXTURE_2D);
        glBindTexture(GL_TEXTURE_2D, ogl->GetOglTexture());
    }
}

void COglBatch::SetLook(bool nearest, bool opaque)
{
    // Reset even when the look stays the same: a primitive that took its own look starts a new
    // allowance for JoinsLook.
    _joined_pixels = 0.0f;
    if (nearest == _nearest && opaque == _opaque)
        return;
    Flush(false);
    _nearest = nearest;
    _opaque = opaque;
}

// Asked before SetLook. A true answer means the quads go into the pending run under its current
// look, and SetLook is skipped for them.
bool COglBatch::JoinsLook(bool opaque, float pixels)
{
    // Blended quads cannot enter an unblended run. A run that already has exactly the look these
    // quads want is refused too, since SetLook then changes nothing and no flush is saved.
    const bool weaker = (opaque || !_opaque) && (!_nearest || opaque != _opaque);
    // A 64 x 64 quad uses up the whole allowance of 4096 pixels and still joins; one further pixel
    // is refused.
    if (_pending == 0 || _pending_kind != kind_quads || !weaker || _joined_pixels + pixels > k_join_pixels)
        return false;
    _joined_pixels += pixels;
    return true;
}

void COglBatch::SetSpriteSide(float side)
{
    if (side == _sprite_side)
        return;
    // The point size is read only when sprites are drawn, so a pending run of another kind can
    // stay.
    if (_pending_kind == kind_sprites)
        Flush(false);
    _sprite_side = side;
}

void COglBatch::TextureStageSet(bool modulates)
{
    _modulates = modulates;
    // The caller has just set the mode in GL, so a remembered GL_REPLACE no longer holds; keeping
    // it would make UseReplace skip a switch that is needed.
    _replacing = false;
}

void COglBatch::UseReplace(bool replace)
{
    if (!_modulates || replace == _replacing)
        return;
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, replace ? GL_REPLACE : GL_MODULATE);
    _replacing = replace;
}

void COglBatch::ReleaseTexture()
{
    // Nothing is flushed here, unlike in Untextured: a run that needs this texture must be drawn
    // before the call.
    if (!_current_texture)
        return;
    _current_texture.reset();
    COglUtils::SetState(false, GL_TEXTURE_2D);
}

void COglBatch::Append(
    const Vertex* vertices, std::uint32_t vertex_count, std::uint32_t primitives, float alpha_factor)
{
    // Neither branch checks for space, so the batch must be open and have room for the vertices.
    if (alpha_factor == 1.0f) {
        std::memcpy(_batch_write, vertices, vertex_count * sizeof(Vertex));
    } else {
        for (std::uint32_t i = 0; i < vertex_count; ++i) {
            _batch_write[i] = vertices[i];
            _batch_write[i].color = ScaleAlpha(vertices[i].color, alpha_factor);
        }
    }
    // The first vertex of a run sets its colour, taken after alpha scaling. Later calls compare
    // against it, and once one vertex differs the run stays non-uniform until it is flushed.
    if (_pending == 0) {
        _run_color = _batch_write[0].color;
        _uniform_color = true;
    }
    for (std::uint32_t i = 0; i < vertex_count && _uniform_color; ++i)
        _uniform_color = _batch_write[i].color == _run_color;
    _batch_write += vertex_count;
    _pending += primitives;
}

void COglBatch::EnterUserBuffers()
{
    if (_user_buffers)
        return;
    // Done while the internal indices are still active, which the pending quads need.
    Flush(false);
    _user_buffers = true;
}

// Returns the reason an array cannot be drawn, or null when it can. It relies on the buffers
// HoldUserBuffers has just put in place.
const char* COglBatch::CheckUserArray(const VertexArray& array) const
{
    IVertexBuffer* vertices = _user_vertices.get();
    // Widened to 64 bits so that the products below cannot wrap: 6 times a billion no longer fits
    // in 32.
    const std::uint64_t count = array.count;
    std::uint64_t needed_vertices = 0;
    std::uint32_t min_stride = 0;
    switch (array.type) {
    case vertex_array_lines:
        needed_vertices = 2 * count;
        // The smallest strides follow the layouts DrawUserArray reads: 16 bytes of position and 4
        // of colour make 20; 12 of position, 12 of normal and 8 of texture make 32; 16, 4 and 8
        // make 28.
        min_stride = 20;
        break;
    case vertex_array_lit_triangles:
        needed_vertices = 3 * count;
        min_stride = 32;
        break;
    case vertex_array_indexed_quads:
        min_stride = 28;
        break;
    default:
        return nullptr; // drawn as nothing
    }
    if (!vertices->GetBuffer())
        return "the vertex buffer is empty";
    if (vertices->GetVertexSize() < min_stride)
        return "the vertex size is too small for the array's type";
    if (needed_vertices > vertices->GetVertexCount())
        return "the count exceeds the vertex buffer";
    if (array.type != vertex_array_indexed_quads)
        return nullptr;
    IIndexBuffer* indices = _active_indices.get();
    const std::uint16_t* index = indices->GetBuffer();
    if (!index || 6 * count > indices->GetIndexCount())
        return "the count exceeds the index buffer";
    // The internal pattern refers to vertices 0 to 4 * count - 1, so comparing counts is enough.
    if (_active_indices == _internal_indices)
        return 4 * count > vertices->GetVertexCount() ? "the count exceeds the vertex buffer" : nullptr;
    // Caller-made indices are checked one by one: the driver would read past the vertices.
    for (std::uint64_t i = 0; i < 6 * count; ++i) {
        if (index[i] >= vertices->GetVertexCount())
            return "an index exceeds the vertex buffer";
    }
    return nullptr;
}

bool COglBatch::HoldUserBuffers(const VertexArray& array)
{
    if (array.vertices != _user_vertices) {
        // Tested before the handle is stored, so a null or foreign buffer leaves the one held
        // before in place.
        if (!dynamic_cast<COglVertexBuffer*>(array.vertices.get()))
            return false;
        _user_vertices = array.vertices;
    }
    if (array.indices != _user_indices || array.index_offset != _user_index_offset) {
        if (!array.indices) {
            // Without indices of its own, an array is drawn through the quad pattern.
            _active_indices = _internal_indices;
        } else if (!dynamic_cast<COglIndexBuffer*>(array.indices.get())) {
            return false;
        } else {
            _active_indices = array.indices;
        }
        _user_indices = array.indices;
        _user_index_offset = array.index_offset;
    }
    // Checked at each call, even when the buffers are unchanged, because type and count may
    // differ.
    if (const char* fault = CheckUserArray(array)) {
        if (COglUtils::_s_log.available())
            COglUtils::_s_log->Error("Vertex array not drawn: %s.", fault);
        return false;
    }
    return true;
}

void COglBatch::DrawUserArray(const VertexArray& array)
{
    if (_suppressed)
        return;
    // A preceding all-white run may have left the stage replacing, which would ignore the array's
    // colours.
    UseReplace(false);
    if (auto* ogl = dynamic_cast<COglIncTexture*>(_current_texture.get()))
        ogl->UseFilter(GL_LINEAR);
    const auto stride = static_cast<GLsizei>(_user_vertices->GetVertexSize());
    const auto* base = static_cast<const std::uint8_t*>(_user_vertices->GetBuffer());
    const auto count = static_cast<GLsizei>(array.count);
    switch (array.type) {
    case vertex_array_lines:
        glDisableClientState(GL_TEXTURE_COORD_ARRAY);
        glVertexPointer(4, GL_FLOAT, stride, base);
        glColorPointer(4, GL_UNSIGNED_BYTE, stride, base + 16);
        glDrawArrays(GL_LINES, 0, 2 * count);
        glEnableClientState(GL_TEXTURE_COORD_ARRAY);
        break;
    case vertex_array_lit_triangles:
        glVertexPointer(3, GL_FLOAT, stride, base);
        // This layout has a normal where the others have a colour. The colour array is off, so
        // GL_COLOR_MATERIAL lets the current colour act as the material under lighting.
        glDisableClientState(GL_COLOR_ARRAY);
        glEnableClientState(GL_NORMAL_ARRAY);
        glNormalPointer(GL_FLOAT, stride, base + 12);
        glEnable(GL_COLOR_MATERIAL);
        glTexCoordPointer(2, GL_FLOAT, stride, base + 24);
        glDrawArrays(GL_TRIANGLES, 0, 3 * count);
        glDisable(GL_COLOR_MATERIAL);
        glDisableClientState(GL_NORMAL_ARRAY);
        glEnableClientState(GL_COLOR_ARRAY);
        break;
    case vertex_array_indexed_quads:
        glVertexPointer(4, GL_FLOAT, stride, base);
        glTexCoordPointer(2, GL_FLOAT, stride, base + 20);
        glColorPointer(4, GL_UNSIGNED_BYTE, stride, base + 16);
        glDrawElements(GL_TRIANGLES, 6 * count, GL_UNSIGNED_SHORT, _active_indices->GetBuffer());
        break;
    default:
        return;
    }
    ++_draw_calls;
    CountDraws(1, 2 * array.count);
}

void COglBatch::CountDraws(std::uint32_t calls, std::uint32_t triangles)
{
    _draws_since_flush += calls;
    _triangles_since_flush += triangles;
    // Tested after the draw is counted, so a single run of 2048 quads, 4096 triangles, triggers a
    // flush by itself.
    if (_draws_since_flush < k_draws_per_flush && _triangles_since_flush < k_triangles_per_flush)
        return;
    glFlush();
    _draws_since_flush = 0;
    _triangles_since_flush = 0;
}

void COglBatch::ReleaseAll()
{
    _current_texture.reset();
    _active_indices.reset();
    _user_indices.reset();
    _user_vertices.reset();
    _internal_indices.reset();
    _internal_vertices.reset();
    // Both pointers lead into the internal vertex buffer just released; null also marks the batch
    // closed.
    _batch_start = _batch_write = nullptr;
    _pending = 0;
    _user_buffers = false;
}

} // namespace quarn::kernel_impl
