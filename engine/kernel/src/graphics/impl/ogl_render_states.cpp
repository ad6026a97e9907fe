#include "graphics/impl/ogl_render_states.h"

#include "graphics/impl/ogl_batch.h"
#include "graphics/impl/ogl_utils.h"

#include <GLES/gl.h>

namespace quarn {

bool operator==(const RenderState& a, const RenderState& b)
{
    for (int s = 0; s < 2; ++s) {
        if (a.color_op[s] != b.color_op[s] || a.color_arg1[s] != b.color_arg1[s]
            || a.color_arg2[s] != b.color_arg2[s] || a.alpha_op[s] != b.alpha_op[s]
            || a.alpha_arg1[s] != b.alpha_arg1[s] || a.alpha_arg2[s] != b.alpha_arg2[s])
            return false;
    }
    for (int w = 0; w < 5; ++w) {
        if (a.stage_words[w][0] != b.stage_words[w][0] || a.stage_words[w][1] != b.stage_words[w][1])
            return false;
    }
    return a.z_enable == b.z_enable && a.fill_mode == b.fill_mode && a.cull_mode == b.cull_mode
        && a.clipping == b.clipping && a.alpha_test == b.alpha_test && a.alpha_compare == b.alpha_compare
        && a.alpha_ref == b.alpha_ref && a.alpha_blend == b.alpha_blend && a.blend_op == b.blend_op
        && a.blend_src == b.blend_src && a.blend_dest == b.blend_dest && a.extended == b.extended
        && a.depth_write == b.depth_write && a.fog == b.fog && a.normalize == b.normalize
        && a.unused_flag == b.unused_flag && a.lighting == b.lighting && a.shade_mode == b.shade_mode
        && a.material_diffuse == b.material_diffuse && a.material_ambient == b.material_ambient
        && a.material_specular == b.material_specular && a.material_emissive == b.material_emissive
        && a.material_shininess == b.material_shininess && a.point_size == b.point_size;
}

} // namespace quarn

namespace quarn::kernel_impl {

namespace {

GLenum CompareToGl(CompareType compare)
{
    static const GLenum table[]
        = { GL_NEVER, GL_LESS, GL_EQUAL, GL_LEQUAL, GL_GREATER, GL_NOTEQUAL, GL_GEQUAL, GL_ALWAYS };
    return compare >= 1 && compare <= 8 ? table[compare - 1] : GL_ALWAYS;
}

GLenum BlendToGl(BlendType blend)
{
    static const GLenum table[] = { GL_ZERO, GL_ONE, GL_SRC_COLOR, GL_ONE_MINUS_SRC_COLOR, GL_SRC_ALPHA,
        GL_ONE_MINUS_SRC_ALPHA, GL_DST_ALPHA, GL_ONE_MINUS_DST_ALPHA, GL_DST_COLOR, GL_ONE_MINUS_DST_COLOR,
        GL_SRC_ALPHA_SATURATE };
    return blend >= 1 && blend <= 11 ? table[blend - 1] : GL_ZERO;
}

void ColorToFloats(std::uint32_t color, GLfloat out[4])
{
    for (int i = 0; i < 4; ++i)
        out[i] = static_cast<GLfloat>((color >> (8 * i)) & 0xFF) / 255.0f;
}

} // namespace

void COglRenderStates::Create(bool clipping)
{
    _registry.reserve(10);
    _registry.assign(2, RenderState {});
    _live = RenderState {};
    _live.clipping = clipping;
    _live.normalize = true;
    ApplyFull();
    _registry[1] = _live;
    _current = 1;
}

RenderStateId COglRenderStates::Register(const RenderState& state)
{
    for (std::size_t id = 1; id < _registry.size(); ++id) {
        if (_registry[id] == state)
            return static_cast<RenderStateId>(id);
    }
    _registry.push_back(state);
    return static_cast<RenderStateId>(_registry.size() - 1);
}

const RenderState& COglRenderStates::Get(RenderStateId id) const
{
    return id < _registry.size() ? _registry[id] : _registry[1];
}

bool COglRenderStates::Select(RenderStateId id)
{
    if (id >= _registry.size())
        id = 1;
    if (id == 0 || id == _current)
        return false;
    _current = id;
    return ApplyIncremental(_registry[id]);
}

bool COglRenderStates::Select(const RenderState& state)
{
    _current = 0;
    return ApplyIncremental(state);
}

void COglRenderStates::ApplyCull(CullMode mode)
{
    if (mode == cull_cw || mode == cull_ccw) {
        COglUtils::SetState(true, GL_CULL_FACE);
        glFrontFace(mode == cull_cw ? GL_CCW : GL_CW);
        glCullFace(GL_BACK);
    } else {
        COglUtils::SetState(false, GL_CULL_FACE);
    }
}

void COglRenderStates::ApplyAlphaFunc(CompareType compare, int reference)
{
    glAlphaFunc(CompareToGl(compare), static_cast<GLclampf>(reference) / 255.0f);
    if (glGetError() != GL_NO_ERROR && COglUtils::_s_log.available())
        COglUtils::_s_log->Warning(
            "Can't set glAlphaFunc with type: %d, alpha: %d", static_cast<int>(compare), reference);
}

void COglRenderStates::ApplyBlendFunc(BlendType source, BlendType destination)
{
    glBlendFunc(BlendToGl(source), BlendToGl(destination));
    if (glGetError() != GL_NO_ERROR && COglUtils::_s_log.available())
        COglUtils::_s_log->Warning("Can't set glBlendFunc with src: %d, dest: %d", static_cast<int>(source),
            static_cast<int>(destination));
}

void COglRenderStates::ApplyTextureOp(TextureOpType op)
{
    if (op != texture_op_modulate && op != texture_op_add)
        return;
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, op == texture_op_modulate ? GL_MODULATE : GL_ADD);
    _batch.TextureStageSet(op == texture_op_modulate);
}

void COglRenderStates::ApplyMaterial(const RenderState& state)
{
    GLfloat color[4];
    ColorToFloats(state.material_ambient, color);
    glMaterialfv(GL_FRONT_AND_BACK, GL_AMBIENT, color);
    ColorToFloats(state.material_diffuse, color);
    glMaterialfv(GL_FRONT_AND_BACK, GL_DIFFUSE, color);
    ColorToFloats(state.material_emissive, color);
    glMaterialfv(GL_FRONT_AND_BACK, GL_EMISSION, color);
    glMaterialf(GL_FRONT_AND_BACK, GL_SHININESS, state.material_shininess);
    ColorToFloats(state.material_specular, color);
    glMaterialfv(GL_FRONT_AND_BACK, GL_SPECULAR, color);
}

void COglRenderStates::ApplyFull()
{
    COglUtils::SetState(_live.z_enable, GL_DEPTH_TEST);
    COglUtils::SetState(_live.alpha_blend, GL_BLEND);
    COglUtils::SetState(false, GL_ALPHA_TEST);
    COglUtils::SetState(_live.lighting, GL_LIGHTING);
    COglUtils::SetState(_live.normalize, GL_NORMALIZE);
    COglUtils::SetState(_live.fog, GL_FOG);
    glDepthMask(_live.depth_write ? GL_TRUE : GL_FALSE);
    ApplyCull(_live.cull_mode);
    ApplyBlendFunc(_live.blend_src, _live.blend_dest);
    ApplyAlphaFunc(_live.alpha_compare, _live.alpha_ref);
    glEnableClientState(GL_VERTEX_ARRAY);
    glEnableClientState(GL_TEXTURE_COORD_ARRAY);
    glEnableClientState(GL_COLOR_ARRAY);
    ApplyTextureOp(_live.color_op[0]);
    COglUtils::CheckError(__LINE__);
    glFlush();
}

bool COglRenderStates::ApplyIncremental(const RenderState& next)
{
    _batch.Flush(false);
    COglUtils::CheckError(__LINE__);
    const RenderState& live = _live;

    if (next.z_enable != live.z_enable)
        COglUtils::SetState(next.z_enable, GL_DEPTH_TEST);
    if (next.cull_mode != live.cull_mode)
        ApplyCull(next.cull_mode);
    // Only EnableAlphaTest switches alpha testing on.
    COglUtils::SetState(false, GL_ALPHA_TEST);
    if (next.alpha_ref != live.alpha_ref || next.alpha_compare != live.alpha_compare)
        ApplyAlphaFunc(next.alpha_compare != 0 ? next.alpha_compare : live.alpha_compare, next.alpha_ref);
    if (next.alpha_blend != live.alpha_blend)
        COglUtils::SetState(next.alpha_blend, GL_BLEND);
    if (next.blend_op != live.blend_op || next.blend_src != live.blend_src
        || next.blend_dest != live.blend_dest)
        ApplyBlendFunc(next.blend_src != 0 ? next.blend_src : live.blend_src,
            next.blend_dest != 0 ? next.blend_dest : live.blend_dest);
    if (next.color_op[0] != live.color_op[0])
        ApplyTextureOp(next.color_op[0]);

    bool extended_left = false;
    if (next.extended || live.extended) {
        extended_left = !next.extended;
        if (next.depth_write != live.depth_write)
            glDepthMask(next.depth_write ? GL_TRUE : GL_FALSE);
        if (next.fog != live.fog)
            COglUtils::SetState(next.fog, GL_FOG);
        if (next.normalize != live.normalize)
            COglUtils::SetState(next.normalize, GL_NORMALIZE);
        if (next.lighting != live.lighting)
            COglUtils::SetState(next.lighting, GL_LIGHTING);
        if (next.shade_mode != live.shade_mode) {
            if (next.shade_mode == 2)
                glShadeModel(GL_SMOOTH);
            else if (next.shade_mode == 1)
                glShadeModel(GL_FLAT);
        }
        if (next.material_ambient != live.material_ambient || next.material_diffuse != live.material_diffuse
            || next.material_specular != live.material_specular
            || next.material_emissive != live.material_emissive
            || next.material_shininess != live.material_shininess)
            ApplyMaterial(next);
        if (next.point_size != live.point_size)
            glPointSize(next.point_size);
    }
    COglUtils::CheckError(__LINE__);
    _live = next;
    return extended_left;
}

bool COglRenderStates::TakeLive(bool differs, RenderStateId id)
{
    if ((id != 0 && id != _current) || !differs)
        return false;
    _batch.Flush(false);
    _current = id;
    return true;
}

RenderState* COglRenderStates::Registered(RenderStateId id)
{
    return id != 0 && id < _registry.size() ? &_registry[id] : nullptr;
}

void COglRenderStates::EnableZ(bool enable, RenderStateId id)
{
    if (TakeLive(enable != _live.z_enable, id)) {
        _live.z_enable = enable;
        COglUtils::SetState(enable, GL_DEPTH_TEST);
    }
    if (RenderState* state = Registered(id))
        state->z_enable = enable;
}

void COglRenderStates::EnableClipping(bool enable, RenderStateId id)
{
    if (TakeLive(enable != _live.clipping, id))
        _live.clipping = enable;
    if (RenderState* state = Registered(id))
        state->clipping = enable;
}

void COglRenderStates::SetFillMode(FillMode mode, RenderStateId id)
{
    if (mode == 0)
        return;
    if (TakeLive(mode != _live.fill_mode, id))
        _live.fill_mode = mode;
    if (RenderState* state = Registered(id))
        state->fill_mode = mode;
}

void COglRenderStates::SetCullMode(CullMode mode, RenderStateId id)
{
    if (mode == 0)
        return;
    if (TakeLive(mode != _live.cull_mode, id)) {
        _live.cull_mode = mode;
        ApplyCull(mode);
    }
    if (RenderState* state = Registered(id))
        state->cull_mode = mode;
}

void COglRenderStates::EnableAlphaTest(bool enable, RenderStateId id)
{
    if (TakeLive(enable != _live.alpha_test, id)) {
        _live.alpha_test = enable;
        COglUtils::SetState(enable, GL_ALPHA_TEST);
    }
    if (RenderState* state = Registered(id))
        state->alpha_test = enable;
}

void COglRenderStates::SetAlphaTest(CompareType compare, int reference, RenderStateId id)
{
    const bool differs = (compare != 0 && compare != _live.alpha_compare) || reference != _live.alpha_ref;
    if (TakeLive(differs, id)) {
        if (compare != 0)
            _live.alpha_compare = compare;
        _live.alpha_ref = reference;
        ApplyAlphaFunc(_live.alpha_compare, reference);
    }
    if (RenderState* state = Registered(id)) {
        if (compare != 0)
            state->alpha_compare = compare;
        state->alpha_ref = reference;
    }
}

void COglRenderStates::EnableAlphaBlend(bool enable, RenderStateId id)
{
    if (TakeLive(enable != _live.alpha_blend, id)) {
        _live.alpha_blend = enable;
        COglUtils::SetState(enable, GL_BLEND);
    }
    if (RenderState* state = Registered(id))
        state->alpha_blend = enable;
}

void COglRenderStates::SetAlphaBlend(
    BlendOpType op, BlendType source, BlendType destination, RenderStateId id)
{
    const bool differs = (op != 0 && op != _live.blend_op) || (source != 0 && source != _live.blend_src)
        || (destination != 0 && destination != _live.blend_dest);
    if (TakeLive(differs, id)) {
        if (op != 0)
            _live.blend_op = op;
        if (source != 0)
            _live.blend_src = source;
        if (destination != 0)
            _live.blend_dest = destination;
        ApplyBlendFunc(_live.blend_src, _live.blend_dest);
    }
    if (RenderState* state = Registered(id)) {
        if (op != 0)
            state->blend_op = op;
        if (source != 0)
            state->blend_src = source;
        if (destination != 0)
            state->blend_dest = destination;
    }
}

namespace {

// Stores the non-zero values of a stage setter.
void StoreStage(TextureOpType* ops, TextureArgType* args1, TextureArgType* args2, int stage, TextureOpType op,
    TextureArgType arg1, TextureArgType arg2)
{
    if (op != 0)
        ops[stage] = op;
    if (arg1 != 0)
        args1[stage] = arg1;
    if (arg2 != 0)
        args2[stage] = arg2;
}

bool StageDiffers(const TextureOpType* ops, const TextureArgType* args1, const TextureArgType* args2,
    int stage, TextureOpType op, TextureArgType arg1, TextureArgType arg2)
{
    return (op != 0 && op != ops[stage]) || (arg1 != 0 && arg1 != args1[stage])
        || (arg2 != 0 && arg2 != args2[stage]);
}

} // namespace

void COglRenderStates::SetTextureColorStage(
    int stage, TextureOpType op, TextureArgType arg1, TextureArgType arg2, RenderStateId id)
{
    if (stage != 0 && stage != 1)
        return;
    if (TakeLive(StageDiffers(_live.color_op, _live.color_arg1, _live.color_arg2, stage, op, arg1, arg2), id))
        StoreStage(_live.color_op, _live.color_arg1, _live.color_arg2, stage, op, arg1, arg2);
    if (RenderState* state = Registered(id))
        StoreStage(state->color_op, state->color_arg1, state->color_arg2, stage, op, arg1, arg2);
}

void COglRenderStates::SetTextureAlphaStage(
    int stage, TextureOpType op, TextureArgType arg1, TextureArgType arg2, RenderStateId id)
{
    if (stage != 0 && stage != 1)
        return;
    if (TakeLive(StageDiffers(_live.alpha_op, _live.alpha_arg1, _live.alpha_arg2, stage, op, arg1, arg2), id))
        StoreStage(_live.alpha_op, _live.alpha_arg1, _live.alpha_arg2, stage, op, arg1, arg2);
    if (RenderState* state = Registered(id))
        StoreStage(state->alpha_op, state->alpha_arg1, state->alpha_arg2, stage, op, arg1, arg2);
}

} // namespace quarn::kernel_impl
