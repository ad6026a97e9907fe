#pragma once

#include <cstdint>

namespace quarn {

// Zero in a setter means: keep the current value.
enum FillMode : int { fill_point = 1, fill_wireframe = 2, fill_solid = 3 };
// 1 none; 2 front faces counter-clockwise, back culled; 3 front faces clockwise, back culled.
enum CullMode : int { cull_none = 1, cull_cw = 2, cull_ccw = 3 };
enum CompareType : int {
    compare_never = 1,
    compare_less = 2,
    compare_equal = 3,
    compare_less_equal = 4,
    compare_greater = 5,
    compare_not_equal = 6,
    compare_greater_equal = 7,
    compare_always = 8,
};
enum BlendOpType : int {
    blend_op_add = 1,
    blend_op_subtract = 2,
    blend_op_rev_subtract = 3,
    blend_op_min = 4,
    blend_op_max = 5
};
// 12..16 act as zero.
enum BlendType : int {
    blend_zero = 1,
    blend_one = 2,
    blend_src_color = 3,
    blend_inv_src_color = 4,
    blend_src_alpha = 5,
    blend_inv_src_alpha = 6,
    blend_dest_alpha = 7,
    blend_inv_dest_alpha = 8,
    blend_dest_color = 9,
    blend_inv_dest_color = 10,
    blend_src_alpha_sat = 11,
};
// Of stage 0 only modulate and add are applied (as the texture environment mode).
enum TextureOpType : int {
    texture_op_disable = 1,
    texture_op_select_arg1 = 2,
    texture_op_select_arg2 = 3,
    texture_op_modulate = 4,
    texture_op_add = 7
};
enum TextureArgType : int {
    texture_arg_none = 0,
    texture_arg_diffuse = 1,
    texture_arg_current = 2,
    texture_arg_texture = 3
};

// Every fixed-function setting the graphics system applies. Two records are the
// same state when every field is equal.
struct RenderState {
    bool z_enable = false;
    FillMode fill_mode = fill_solid; // stored only
    CullMode cull_mode = cull_none;
    bool clipping = false; // stored only
    bool alpha_test = true; // applying a state always leaves alpha testing off
    CompareType alpha_compare = compare_greater_equal;
    int alpha_ref = 1; // 0..255
    bool alpha_blend = true;
    BlendOpType blend_op = blend_op_add; // stored only
    BlendType blend_src = blend_src_alpha;
    BlendType blend_dest = blend_inv_src_alpha;
    TextureOpType color_op[2] = { texture_op_modulate, texture_op_disable };
    TextureArgType color_arg1[2] = { texture_arg_texture, texture_arg_diffuse };
    TextureArgType color_arg2[2] = { texture_arg_current, texture_arg_diffuse };
    TextureOpType alpha_op[2] = { texture_op_modulate, texture_op_disable };
    TextureArgType alpha_arg1[2] = { texture_arg_texture, texture_arg_diffuse };
    TextureArgType alpha_arg2[2] = { texture_arg_current, texture_arg_diffuse };
    bool extended = false; // gates the settings below
    bool depth_write = true;
    bool fog = false;
    bool normalize = false;
    bool unused_flag = false; // never applied
    bool lighting = false;
    int shade_mode = 1; // 1 flat, 2 smooth
    std::uint32_t material_diffuse = 0xFFFFFFFFu; // colour words 0xAABBGGRR
    std::uint32_t material_ambient = 0xFFFFFFFFu;
    std::uint32_t material_specular = 0;
    std::uint32_t material_emissive = 0;
    float material_shininess = 0.0f;
    float point_size = 1.0f;
    int stage_words[5][2] = { { 3, 3 }, { 3, 3 }, { 2, 2 }, { 2, 2 }, { 1, 1 } }; // never applied
};

bool operator==(const RenderState& a, const RenderState& b);
inline bool operator!=(const RenderState& a, const RenderState& b)
{
    return !(a == b);
}

} // namespace quarn
