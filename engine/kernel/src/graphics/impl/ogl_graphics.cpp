/*
 * Turns lines, triangles, quads and arrays into batched OpenGL draws, and tells whether a frame
 * asks for what the last presented one did. A scene runs from BeginScene to EndScene; the calls
 * between them feed a fingerprint, and draws to the screen also feed a damage tracker. A probe
 * runs such a scene with the screen's draws held back and leaves the changed regions behind, from
 * which BeginScreenDamage picks how the next real scene is drawn. EndScreenDamage then accepts or
 * rejects the result before EndScene presents it.
 */
#include "graphics/impl/ogl_graphics.h"

#include "graphics/impl/ogl_api.h"
#include "graphics/impl/ogl_index_buffer.h"
#include "graphics/impl/ogl_target.h"
#include "graphics/impl/ogl_texture.h"
#include "graphics/impl/ogl_texture_loader.h"
#include "graphics/impl/ogl_vertex_buffer.h"
#include "quarn/core/assert.h"
#include "quarn/sys/allocator.h"
#include "window/impl/context_glue.h"

#include <GLES/glext.h>
#include <algorithm>
#include <cmath>
#include <cstring>
#include <new>
#include <utility>

namespace quarn::kernel_impl {

namespace {

// glGetString gives null on an error; an empty string keeps the %s of the log calls valid.
const char* GlString(GLenum name)
{
    const auto* text = reinterpret_cast<const char*>(glGetString(name));
    return text ? text : "";
}

// Halves go up on both sides of zero: 2.5 gives 3 and -2.5 gives -2, where std::round would give
// -3. An edge therefore rounds the same way wherever it lies.
int RoundHalfUp(float value)
{
    return static_cast<int>(std::floor(value + 0.5f));
}

// A texel edge from a coordinate times the storage size: a side that is no power
// of two leaves the division's rounding in the coordinate, far less than the half
// texel that would make a sample read a neighbour.
float WholeTexel(float texels)
{
    // 28.9999 is within 1/1024 of 29 and becomes 29; 29.25 is not and comes back unchanged, so
    // LookOf can still tell that it is no whole texel.
    const float whole = std::floor(texels + 0.5f);
    return std::fabs(texels - whole) < 1.0f / 1024.0f ? whole : texels;
}

// The calls a frame's fingerprint tells apart.
enum Call : std::uint32_t {
    // Kinds must stay below 256: Note reads the low byte as the kind, and callers put an index or
    // a render state id above it, as in call_light with index 2, 7 + 512 = 519. Note also tests
    // call_line to call_quads as one range, so the draw kinds must stay together.
    call_begin_scene = 1,
    call_clear,
    call_clipping,
    call_view_transform,
    call_matrix,
    call_alpha_factor,
    call_light,
    call_delete_light,
    call_line,
    call_triangle,
    call_quad,
    call_quads,
    call_state_setter,
    call_state_id,
    call_state,
};

// Field by field: the structure has padding.
void AddRenderState(COglFrameFingerprint& fingerprint, std::uint32_t call, const RenderState& state)
{
    // Each switch has a bit of its own: z_enable and depth_write alone give 1 + 32 = 33.
    const int flags = (state.z_enable ? 1 : 0) | (state.clipping ? 2 : 0) | (state.alpha_test ? 4 : 0)
        | (state.alpha_blend ? 8 : 0) | (state.extended ? 16 : 0) | (state.depth_write ? 32 : 0)
        | (state.fog ? 64 : 0) | (state.normalize ? 128 : 0) | (state.lighting ? 256 : 0);
    // A field left out of these arrays would not count: two states that differ only there would
    // get the same fingerprint. A new field of RenderState that affects drawing has to be added
    // here.
    const int words[] = { flags, state.fill_mode, state.cull_mode, state.alpha_compare, state.alpha_ref,
        state.blend_op, state.blend_src, state.blend_dest, state.color_op[0], state.color_op[1],
        state.color_arg1[0], state.color_arg1[1], state.color_arg2[0], state.color_arg2[1], state.alpha_op[0],
        state.alpha_op[1], state.alpha_arg1[0], state.alpha_arg1[1], state.alpha_arg2[0], state.alpha_arg2[1],
        state.shade_mode, static_cast<int>(state.material_diffuse), static_cast<int>(state.material_ambient),
        static_cast<int>(state.material_specular), static_cast<int>(state.material_emissive) };
    fingerprint.Add(call);
    fingerprint.Add(words, sizeof words);
    const float floats[2] = { state.material_shininess, state.point_size };
    fingerprint.Add(floats, sizeof floats);
}

} // namespace

COglGraphics::COglGraphics(const core::static_interface<ILog>& log,
    const core::static_interface<IFileSystem>& file_system, const core::static_interface<IWindow>& window,
    const core::static_interface<IWindowInternal>& window_internal, const Ini& ini)
    : _log(log)
    , _file_system(file_system)
    , _window(window)
    , _window_internal(window_internal)
    , _z_buffer(ini.z_buffer)
    , _gamma(ini.gamma)
    , _content_scale(ini.content_scale)
{
    // Before the first frame: the driver's per-frame blocks must stay on the heap
    // (see the header) in any program that draws through this system.
    FixAllocatorThresholds();
    // COglUtils logs through this static handle. The failed path below and the destructor both
    // empty it, so it does not outlive the graphics system.
    COglUtils::_s_log = _log;
    if (ILog* out = Log()) {
        out->Debug("Graphics system (Open GL) creating...");
        out->Debug("Content scale: %f", static_cast<double>(_content_scale));
    }
    const core::size2<int> world = GetVideoModeSize(ini.video_mode);
    _world_width = world.width;
    _world_height = world.height;
    _fit_to_screen = ini.fit_to_screen;
    if (_fit_to_screen)
        ComputeFittedMapping();

    // The GL queries below answer only with a context current, so this comes before them and
    // before the buffers and states are made.
    _context = CreateContext(_window.available() ? _window->GetHandle() : nullptr, _z_buffer);
    _presents_regions = _context && PresentsRegions();
    if (!_context) {
        COglUtils::_s_log = {};
        QUARN_FAIL(core::assert_crash, "Can't create OpenGL context");
    }
    COglApi::Bind();
    COglTextureLoader::SetOwnSizeStorage(COglApi::TexturesOfAnySize());
    GLint bits[4] = { 0, 0, 0, 0 };
    glGetIntegerv(GL_RED_BITS, &bits[0]);
    glGetIntegerv(GL_GREEN_BITS, &bits[1]);
    glGetIntegerv(GL_BLUE_BITS, &bits[2]);
    glGetIntegerv(GL_ALPHA_BITS, &bits[3]);
    _window_alpha = bits[3] > 0;
    // Alpha counts too: 8 + 8 + 8 + 8 gives 32, and 5 + 6 + 5 + 0 gives 16.
    _bpp = bits[0] + bits[1] + bits[2] + bits[3];
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &_max_texture_size);
    if (COglUtils::isExtensionSupported("GL_OES_point_sprite")
        || COglUtils::isExtensionSupported("GL_ARB_point_sprite")) {
        GLfloat sizes[2] = { 0.0f, 0.0f };
        glGetFloatv(GL_ALIASED_POINT_SIZE_RANGE, sizes);
        // The upper end of the range GL reports. SpriteSide refuses squares wider than this, which
        // are then drawn as ordinary quads.
        _sprite_limit = sizes[1];
    }
    _textures.SetLimits(_max_texture_size, _content_scale);

    PrintVideoAdapterInformation();
    if (ILog* out = Log())
        out->Write(4, false, "Video mode: %d x %d", _world_width, _world_height);
    if (!_fbo_ext.verifyExtensions()) {
        if (ILog* out = Log())
            out->Error("Frame buffer object is not supported.");
    }

    _states.Create(ini.clipping);
    ResetViewTransform();
    _clip = { 0, 0, _world_width, _world_height };

    // The batch needs its buffers before RecreateLostResources, where FillQuadPattern writes into
    // the index buffer.
    _batch.Attach(CreateVertexBuffer(COglBatch::k_vertex_capacity, sizeof(Vertex), 0, 0, pool_default),
        CreateIndexBuffer(COglBatch::k_index_capacity, 0, pool_default));
    RecreateLostResources();

    if (_window_internal.available()) {
        _window_internal->SetCallback(wnd_callback_switched, &OnToggleWindowedOgl);
        _window_internal->SetCallback(wnd_callback_close, &OnExitOgl);
    }
    // Set only when all is ready, because Clear, SetClipping and others return at once while it is
    // false. The first Clear has to come after it, or it would do nothing.
    _available = true;
    COglGraphics::Clear(0, clear_color | clear_depth);
}

// Textures, targets, the kept picture and the buffers give up their GL objects while the context
// still exists, and the context goes after them. The window callbacks are taken off as well, so
// that the window no longer calls into a system that is gone.
COglGraphics::~COglGraphics()
{
    if (ILog* out = Log())
        out->Debug("Graphics system (Open GL) destroying...");
    // The plain pointer is good only while the handle beside it holds the same texture, so the two
    // are dropped together.
    _ogl_of.reset();
    _ogl_of_answer = nullptr;
    COglTexture::ForEachObj(&COglTexture::ReleaseOglResources);
    COglTarget::ForEachObj(&COglTarget::ReleaseOglResources);
    _kept.Release();
    if (_batch.IsOpen())
        _batch.Flush(true);
    COglIndexBuffer::ForEachObj(&COglIndexBuffer::ReleaseOglResources);
    COglVertexBuffer::ForEachObj(&COglVertexBuffer::ReleaseOglResources);
    ReleaseContect(_context);
    _context = nullptr;
    _available = false;
    _batch.ReleaseAll();
    _target.reset();
    if (_window_internal.available()) {
        _window_internal->OffCallback(wnd_callback_switched, &OnToggleWindowedOgl);
        _window_internal->OffCallback(wnd_callback_close, &OnExitOgl);
    }
    COglUtils::_s_log = {};
}

void COglGraphics::PrintVideoAdapterInformation()
{
    ILog* out = Log();
    if (!out)
        return;
    out->Write(4, true, "%s", "Openg GL info:");
    out->Write(4, true, "Vendor: %s", GlString(GL_VENDOR));
    out->Write(4, false, "Renderer: %s", GlString(GL_RENDERER));
    out->Write(4, false, "Version: %s", GlString(GL_VERSION));
    out->Write(4, false, "Video RAM: %u Mb", static_cast<unsigned>(GetVideoMemorySize()));
    out->Write(4, false, "Texture size: %i x %i max", _max_texture_size, _max_texture_size);
}

std::uint32_t COglGraphics::GetVideoMemorySize()
{
    return static_cast<std::uint32_t>(GetVideoRam());
}

// Finds the scale and offset that keep the world's shape on a full screen of another shape, with
// bars filling the rest. The offset is in world units and comes after the scale: x becomes x * sx
// + ox. Without a window, or with an empty size, the mapping stays as it was.
void COglGraphics::ComputeFittedMapping()
{
    if (!_window.available() || _world_width <= 0 || _world_height <= 0)
        return;
    const auto W = static_cast<float>(_window->GetClientWidth(window_state_full_screen));
    const auto H = static_cast<float>(_window->GetClientHeight(window_state_full_screen));
    if (W <= 0.0f || H <= 0.0f)
        return;
    const auto w = static_cast<float>(_world_width);
    const auto h = static_cast<float>(_world_height);
    // A screen of the world's shape fills it whole.
    _fitted_mapping = Mapping();
    const float A = H / W;
    const float a = h / w;
    // The world is relatively taller than the screen: bars left and right. A world of 800 x 600 on
    // 1920 x 1080 gives s = 1.8, sx = 0.75 and ox = 0.75 * 480 / 2 / 1.8 = 100, so x from 0 to 800
    // lands on 100 to 700, which is pixels 240 to 1680.
    if (a > A) {
        const float s = H / h;
        _fitted_mapping.sx = A / a;
        _fitted_mapping.sy = 1.0f;
        _fitted_mapping.ox = _fitted_mapping.sx * (W - s * w) / 2.0f / s;
        _fitted_mapping.oy = 0.0f;
    } else if (a < A) {
        // The world is relatively wider: bars above and below. A world of 1600 x 900 on 1280 x
        // 1024 gives s = 0.8 and sy = 0.5625 / 0.8 = 0.703125, and the top world row lands on
        // pixel 152, half of the 304 rows left over.
        const float s = W / w;
        _fitted_mapping.sx = 1.0f;
        _fitted_mapping.sy = a / A;
        _fitted_mapping.ox = 0.0f;
        _fitted_mapping.oy = _fitted_mapping.sy * (H - s * h) / 2.0f / s;
    }
}

// The size of what is being drawn into: the bound target's, else the window's. The content scale
// is not in it; SetClipping multiplies by that itself. Code that means the window even while a
// target is bound calls WindowClientSize.
void COglGraphics::ClientSize(int& width, int& height)
{
    if (_target) {
        auto* target = static_cast<COglTarget*>(_target.get());
        width = target->GetWidth();
        height = target->GetHeight();
        return;
    }
    WindowClientSize(width, height);
}

void COglGraphics::WindowClientSize(int& width, int& height)
{
    // Without a window the world size stands in, so that one world unit is one pixel.
    width = _world_width;
    height = _world_height;
    if (_window.available()) {
        width = _window->GetClientWidth(window_state_current);
        height = _window->GetClientHeight(window_state_current);
    }
}

// The size of the space clip rectangles are given in: the target's own for a target, the world's
// for the screen. The window's size in pixels plays no part, so a clip means the same in a window
// of any size.
void COglGraphics::ReferenceSize(int& width, int& height)
{
    if (_target) {
        auto* target = static_cast<COglTarget*>(_target.get());
        width = target->GetWidth();
        height = target->GetHeight();
    } else {
        width = _world_width;
        height = _world_height;
    }
}

// Undoes MapWorldToClient. With the 800 x 600 world on 1920 x 1080, sx = 0.75 and ox = 100, x =
// 960 becomes 400 world units, less 100 is 300, and over 0.75 is 400, the middle of the world. An
// empty window gives the point back unchanged.
core::vector2f COglGraphics::MapClientToWorld(float x, float y)
{
    int W = 0;
    int H = 0;
    WindowClientSize(W, H);
    if (W <= 0 || H <= 0)
        return { x, y };
    const Mapping& m = *_mapping;
    return { (x * static_cast<float>(_world_width) / static_cast<float>(W) - m.ox) / m.sx,
        (y * static_cast<float>(_world_height) / static_cast<float>(H) - m.oy) / m.sy };
}

// Applies the letterbox mapping and then stretches world units to the client size. Like its
// inverse it leaves out the view transform and the content scale.
core::vector2f COglGraphics::MapWorldToClient(float x, float y)
{
    int W = 0;
    int H = 0;
    WindowClientSize(W, H);
    if (_world_width <= 0 || _world_height <= 0)
        return { x, y };
    const Mapping& m = *_mapping;
    return { static_cast<float>(W) * (x * m.sx + m.ox) / static_cast<float>(_world_width),
        static_cast<float>(H) * (y * m.sy + m.oy) / static_cast<float>(_world_height) };
}

void COglGraphics::SetGamma(int gamma)
{
    if (_available)
        _gamma = gamma;
}

// Rebuilds GL's projection from _clip, the target and the mapping, so it has to run after any of
// them changes. It leaves the matrix mode at modelview.
void COglGraphics::ApplyProjParams()
{
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    int ref_width = 0;
    int ref_height = 0;
    ReferenceSize(ref_width, ref_height);
    const auto x = static_cast<GLfloat>(_clip.x);
    const auto y = static_cast<GLfloat>(_clip.y);
    const auto width = static_cast<GLfloat>(_clip.width);
    const auto height = static_cast<GLfloat>(_clip.height);
    if (_clip.width <= 0 || _clip.height <= 0) {
        // An empty clip draws nothing; its viewport is empty too.
    } else if (_clip.x != 0 || _clip.y != 0 || _clip.width != ref_width || _clip.height != ref_height) {
        // A clip rectangle keeps the projection SetClipping gave it.
        ClipOrtho();
    } else {
        COglApi::Ortho(x, x + width, y, y + height, 1.0f, -1.0f);
        if (!_target) {
            // World y grows downwards; then the letterbox mapping, in world units.
            glTranslatef(0.0f, height, 0.0f);
            glScalef(1.0f, -1.0f, 1.0f);
            // GL applies the last call first: a vertex is scaled, then moved by the offset, then
            // turned upside down. A scale of zero would flatten the picture, so such a mapping is
            // left out.
            if (_mapping->sy != 0.0f) {
                glTranslatef(_mapping->ox, _mapping->oy, 0.0f);
                glScalef(_mapping->sx, _mapping->sy, 1.0f);
            }
        }
    }
    glMatrixMode(GL_MODELVIEW);
}

// Spreads _clip over the viewport without the letterbox mapping, because SetClipping has already
// put that into the viewport. Both callers select the projection matrix and load the identity
// before the call.
void COglGraphics::ClipOrtho() const
{
    const auto x = static_cast<GLfloat>(_clip.x);
    const auto y = static_cast<GLfloat>(_clip.y);
    const auto width = static_cast<GLfloat>(_clip.width);
    const auto height = static_cast<GLfloat>(_clip.height);
    // A target's rows run as world y does (unclipped drawing puts world y 0 in row
    // 0); the screen's run the other way.
    if (_target)
        COglApi::Ortho(x, x + width, y, y + height, 1.0f, -1.0f);
    else
        COglApi::Ortho(x, x + width, y + height, y, 1.0f, -1.0f);
}

// Read from the last call back: the centre is taken off a point, it is scaled, turned, and put
// back at centre plus offset. With centre 100, scale 2 and offset 5, x = 110 goes to 10, 20 and
// 125. StateHash works out the same sum for views without a turn, so a change here needs one
// there.
void COglGraphics::ApplyViewParams()
{
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glTranslatef(_view_center[0] + _view_offset[0], _view_center[1] + _view_offset[1], 0.0f);
    glRotatef(-_view_angle * 180.0f / 3.14f, 0.0f, 0.0f, 1.0f);
    glScalef(_view_scale[0], _view_scale[1], 1.0f);
    glTranslatef(-_view_center[0], -_view_center[1], 0.0f);
}

// Changes only the stored values; GL gets them with the next ApplyViewParams.
void COglGraphics::ResetViewTransform()
{
    _view_center[0] = _view_center[1] = 0.0f;
    _view_offset[0] = _view_offset[1] = 0.0f;
    _view_scale[0] = _view_scale[1] = 1.0f;
    _view_angle = 0.0f;
}

void COglGraphics::SetTransform(
    float center_x, float center_y, float offset_x, float offset_y, float angle, float scale_x, float scale_y)
{
    if (!_available)
        return;
    // Waiting primitives are drawn with the matrix GL has when they go out, so they must go out
    // before it changes.
    if (_in_scene)
        _batch.Flush(false);
    const float args[7] = { center_x, center_y, offset_x, offset_y, angle, scale_x, scale_y };
    Note(call_view_transform, args, sizeof args);
    // A zero scale would flatten everything and is taken as a reset: a scale of 0 by 1 drops the
    // centre, the offset and the angle as well.
    if (scale_x == 0.0f || scale_y == 0.0f) {
        ResetViewTransform();
    } else {
        _view_center[0] = center_x;
        _view_center[1] = center_y;
        _view_offset[0] = offset_x;
        _view_offset[1] = offset_y;
        _view_angle = angle;
        _view_scale[0] = scale_x;
        _view_scale[1] = scale_y;
    }
    ApplyViewParams();
    _transform_known = true;
    // The other overload may have replaced the projection too, so a return to view parameters has
    // to restore it.
    if (_matrices_loaded) {
        ApplyProjParams();
        _matrices_loaded = false;
    }
}

void COglGraphics::SetTransform(TransformStateType type, const TransformMatrix& matrix)
{
    if (!_available)
        return;
    _matrices_loaded = true;
    if (type < transform_world || type > transform_projection)
        return;
    // Primitives already waiting were placed under the old matrices.
    _batch.Flush(false);
    // The matrix type sits above the kind byte: type 2 gives 5 + 512 = 517, so the same matrix set
    // as another type makes another fingerprint.
    Note(call_matrix + (static_cast<std::uint32_t>(type) << 8), matrix.m, sizeof matrix.m);
    // Types are stored from index 0, one below their value; the range check above keeps the index
    // inside the array.
    _matrices[type - 1] = matrix;
    if (type == transform_projection) {
        // The sign is turned in the stored copy, which is the one StateHash takes while loaded
        // matrices are in force; the caller's matrix stays as it was.
        TransformMatrix& projection = _matrices[transform_projection - 1];
        projection.m[12] = -projection.m[12];
        glMatrixMode(GL_PROJECTION);
        glLoadMatrixf(projection.m);
        glMatrixMode(GL_MODELVIEW);
    } else {
        glMatrixMode(GL_MODELVIEW);
        glLoadMatrixf(_matrices[transform_world - 1].m);
        glMultMatrixf(_matrices[transform_view - 1].m);
    }
}

// Keeps four things in step: GL's viewport in pixels counted from the bottom, _clip in world or
// target units, _clip_box in pixels counted from the top, and the projection. Sprites and damage
// tiles rely on _clip_box, so a path that set the viewport alone would break them. A width or
// height of zero means no clip.
void COglGraphics::SetClipping(int x, int y, int width, int height)
{
    if (!_available)
        return;
    _batch.Flush(false);
    const int args[4] = { x, y, width, height };
    Note(call_clipping, args, sizeof args);
    int ref_width = 0;
    int ref_height = 0;
    ReferenceSize(ref_width, ref_height);
    int client_width = 0;
    int client_height = 0;
    ClientSize(client_width, client_height);
    const float scale = _content_scale;

    if (width == 0 || height == 0) {
        glViewport(0, 0, static_cast<GLsizei>(static_cast<float>(client_width) * scale),
            static_cast<GLsizei>(static_cast<float>(client_height) * scale));
        _clip_box = { 0, 0, static_cast<int>(static_cast<float>(client_width) * scale),
            static_cast<int>(static_cast<float>(client_height) * scale) };
        _clip = { 0, 0, ref_width, ref_height };
        ApplyProjParams();
    } else {
        // What lies outside is cut off, not moved inside: x = -10 with width 50 becomes x = 0 with
        // width 40, and x = 780 with width 50 in a world 800 wide keeps a width of 20.
        if (x < 0) {
            width += x;
            x = 0;
        }
        if (y < 0) {
            height += y;
            y = 0;
        }
        if (x + width > ref_width)
            width = ref_width - x;
        if (y + height > ref_height)
            height = ref_height - y;
        if (width <= 0 || height <= 0) {
            // Nothing of the rectangle lies in the world: clip everything away.
            glViewport(0, 0, 0, 0);
            _clip_box = {};
            _clip = { x, y, 0, 0 };
            ApplyProjParams();
        } else {
            float left;
            float top;
            float pixel_width;
            float pixel_height;
            const auto fx = static_cast<float>(x);
            const auto fy = static_cast<float>(y);
            const auto fw = static_cast<float>(width);
            const auto fh = static_cast<float>(height);
            if (_target) {
                left = fx;
                top = fy;
                pixel_width = fw;
                pixel_height = fh;
            } else {
                const Mapping& m = *_mapping;
                const auto W = static_cast<float>(client_width);
                const auto H = static_cast<float>(client_height);
                const auto ww = static_cast<float>(_world_width);
                const auto wh = static_cast<float>(_world_height);
                // World edges go through the letterbox mapping and then to pixels. With sx = 0.75,
                // ox = 100, a world 800 wide and W = 1920, x = 200 with width 100 gives left =
                // 1920 * 250 / 800 = 600 and a pixel width of 180.
                left = W * (fx * m.sx + m.ox) / ww;
                top = H * (fy * m.sy + m.oy) / wh;
                pixel_width = m.sx * W * fw / ww;
                pixel_height = m.sy * H * fh / wh;
            }
            // The size is rounded by itself, not as the difference of two rounded edges, so a clip
            // moved by a fraction of a pixel keeps its size.
            const int l = RoundHalfUp(left);
            const int t = RoundHalfUp(top);
            const int w = RoundHalfUp(pixel_width);
            const int h = RoundHalfUp(pixel_height);
            // GL counts viewport rows from the bottom; a target's rows follow world y.
            const int bottom = _target ? t : client_height - t - h;
            glViewport(static_cast<GLint>(static_cast<float>(l) * scale),
                static_cast<GLint>(static_cast<float>(bottom) * scale),
                static_cast<GLsizei>(static_cast<float>(w) * scale),
                static_cast<GLsizei>(static_cast<float>(h) * scale));
            // Rounded outwards, so that a fractional content scale leaves no pixel of the viewport
            // outside the box: 10.5 to 20.5 becomes 10 to 21.
            _clip_box = { static_cast<int>(std::floor(static_cast<float>(l) * scale)),
                static_cast<int>(std::floor(static_cast<float>(t) * scale)),
                static_cast<int>(std::ceil(static_cast<float>(l + w) * scale)),
                static_cast<int>(std::ceil(static_cast<float>(t + h) * scale)) };
            _clip = { x, y, width, height };
            // ApplyProjParams is not needed here: the clip's own projection is loaded directly.
            glMatrixMode(GL_PROJECTION);
            glLoadIdentity();
            ClipOrtho();
            glMatrixMode(GL_MODELVIEW);
        }
    }
    // Matrices loaded through SetTransform end here: the projection has just been rebuilt, so the
    // stored view parameters have to come back with it.
    if (_matrices_loaded) {
        ApplyViewParams();
        _matrices_loaded = false;
    }
}

void COglGraphics::BeginScene(const target_handle& target)
{
    if (!_available)
        return;
    if (_in_scene) {
        if (ILog* out = Log())
            out->Warning("Warning: scene is already being rendered.");
        return;
    }
    _in_scene = true;
    // A handle that is not a COglTarget counts as the screen. The static casts of _target
    // elsewhere rely on this check.
    const target_handle next = dynamic_cast<COglTarget*>(target.get()) ? target : target_handle();
    Note(call_begin_scene);
    NoteTexture(next ? next->GetTexture() : texture_handle());
    // A probe still draws into targets: what a target holds must never depend on
    // whether the screen was drawn.
    _batch.SuppressDraws(_probing && !next);
    // The flush comes before _target changes, so that waiting primitives still land where they
    // were asked for.
    if (next != _target) {
        _batch.Flush(true);
        _target = next;
    }
    // Needs _target to be settled and must come before the first draw, since it may bind the kept
    // picture and limit drawing to regions.
    if (!_target)
        BeginScreenDamage();
    _transform_known = true;
    _state_dirty = true;
    if (_target) {
        static_cast<COglTarget*>(_target.get())->Begin();
        _batch.ReleaseTexture();
    }
    // All zeros mean no clip. The sizes it takes come from _target, which is why it follows the
    // change of target.
    SetClipping(0, 0, 0, 0);
    ResetViewTransform();
    ApplyProjParams();
    ApplyViewParams();
    // Until this call the Render methods return without drawing, and EndScene does nothing.
    _batch.Open();
}

void COglGraphics::Clear(std::uint32_t color, int flags)
{
    if (!_available)
        return;
    // What is waiting was drawn before the clear.
    _batch.Flush(false);
    const std::uint32_t args[2] = { color, static_cast<std::uint32_t>(flags) };
    Note(call_clear, args, sizeof args);
    // The tiles get a hash of this clear alone. The running fingerprint would not do: it depends
    // on every call before, so any earlier change would mark all the tiles.
    if (TracksDamage()) {
        COglFrameFingerprint clear;
        clear.Add(call_clear);
        clear.Add(args, sizeof args);
        // A clear ignores the viewport: it reaches every pixel.
        _damage.AddAll(clear.Value());
    }
    // A probe has noted the clear by now and leaves the screen's pixels alone. Targets are cleared
    // even in a probe, since a later frame may read them.
    if (_probing && !_target)
        return;
    const bool has_depth = _target ? static_cast<COglTarget*>(_target.get())->WithDepth() : _z_buffer;
    GLbitfield mask = 0;
    if (flags & clear_color)
        mask |= GL_COLOR_BUFFER_BIT;
    if ((flags & clear_depth) && has_depth)
        mask |= GL_DEPTH_BUFFER_BIT;
    // Red is in the lowest byte and alpha in the highest: 0xFF000080 clears to opaque red at 128 /
    // 255.
    glClearColor(static_cast<GLclampf>(color & 0xFF) / 255.0f,
        static_cast<GLclampf>((color >> 8) & 0xFF) / 255.0f,
        static_cast<GLclampf>((color >> 16) & 0xFF) / 255.0f,
        static_cast<GLclampf>((color >> 24) & 0xFF) / 255.0f);
    COglApi::ClearDepth(1.0f);
    // glClear obeys the depth mask, so a state that does not write depth would keep the old depth.
    // The mask is opened for the clear and set back to the live state's value after it.
    if (has_depth)
        glDepthMask(GL_TRUE);
    // glClear is limited by the scissor box in force, so a frame drawn in several regions has to
    // clear each of them.
    if (mask)
        _batch.ForEachRegion([mask] { glClear(mask); });
    if (has_depth)
        glDepthMask(_states.Live().depth_write ? GL_TRUE : GL_FALSE);
}

void COglGraphics::EndScene()
{
    if (!_available || !_batch.IsOpen())
        return;
    // Pending primitives must be out before the target is left or the picture is presented.
    _batch.Flush(true);
    // A texture kept bound across frames would never be reloaded after a discard.
    _batch.ReleaseTexture();
    _ogl_of.reset();
    _ogl_of_answer = nullptr;
    // A target's scene resets neither the fingerprint nor _unrepeatable: what was drawn into the
    // target counts towards the screen frame that follows.
    if (_target) {
        static_cast<COglTarget*>(_target.get())->End();
        // A target with depth tested depth behind the render state's back; the
        // next scene tests as the state says (the screen's depth is not cleared).
        COglUtils::SetState(_states.Live().z_enable, GL_DEPTH_TEST);
    } else if (_probing) {
        // Both calls read the fingerprint, so the reset has to come last. The match is stored
        // until EndProbe asks for it.
        _probe_matched = RepeatsPresented();
        EndScreenDamage();
        _fingerprint.Reset();
    } else {
        // Settles first whether the picture is fit to present: it may set _incomplete, and through
        // PresentKept also _present_count.
        EndScreenDamage();
        if (_incomplete) {
            _repeated = false;
            _presented_valid = false;
        } else {
            // A count of -1, set by BeginScreenDamage, asks for a swap. Zero is a real count: a
            // frame in which no region changed has none to present.
            if (_present_count >= 0) {
                PresentRegions(_context, _present_boxes, _present_count);
            } else {
                SwapBuffers(_context);
                // What the back buffer holds after a swap is undefined, so the next composed frame
                // must copy the whole picture into it.
                _back_holds_kept = false;
            }
            // Has to come before the values below are stored, or the frame would be compared with
            // itself.
            _repeated = RepeatsPresented();
            // A frame that asked for the picture before ends a run of frames drawn whole.
            if (_repeated)
                FollowRun({ way_regions, 0, {} });
            _presented_fingerprint = _fingerprint.Value();
            _presented_texture_changes = COglUtils::_s_texture_changes;
            _presented_valid = true;
        }
        _fingerprint.Reset();
    }
    _unrepeatable = _unrepeatable && _target;
    _batch.SuppressDraws(false);
    _in_scene = false;
    // A window switch that came during the scene was put off until here, when nothing is waiting
    // in the batch and no scene is open.
    if (_deferred_recreate) {
        RecreateLostResources();
        _deferred_recreate = false;
    }
}

// Drops all that is remembered of earlier frames, then has targets and buffers recreated. The
// mapping is chosen before ApplyProjParams reads it.
void COglGraphics::RecreateLostResources()
{
    if (ILog* out = Log())
        out->Debug("Recreate lost resources...");
    // After this neither a repeat, nor kept tiles, nor a partial present may rest on an earlier
    // frame: the next frame is drawn and presented whole.
    _presented_valid = false;
    _damage.Forget();
    _back_holds_kept = false;
    _state_dirty = true;
    COglTarget::ForEachObj(&COglTarget::RecreateTarget);
    COglIndexBuffer::ForEachObj(&COglIndexBuffer::RecreateIndexBuffer);
    COglVertexBuffer::ForEachObj(&COglVertexBuffer::RecreateVertexBuffer);
    if (!_batch.FillQuadPattern())
        QUARN_FAIL(core::assert_crash, "Can't lock ogl index buffer");
    // The full screen's size is known for sure only once the window has it.
    if (_fit_to_screen)
        ComputeFittedMapping();
    _mapping = (!_window.available() || _window->IsWindowed()) ? &_identity_mapping : &_fitted_mapping;
    ApplyViewParams();
    ApplyProjParams();
    // The registered callbacks run last, when targets, buffers and matrices are in place again and
    // can be used.
    if (!_callbacks.empty())
        _callbacks();
}

// Within a scene only a mark is left, since the recreation would replace buffers and matrices that
// the scene is still using; EndScene does the work then.
bool COglGraphics::OnToggleWindowedOgl()
{
    if (COglGraphics* graphics = instance()) {
        if (graphics->_in_scene)
            graphics->_deferred_recreate = true;
        else
            graphics->RecreateLostResources();
    }
    return true;
}

bool COglGraphics::OnExitOgl()
{
    return true;
}

void COglGraphics::SetCallback(GfxCallbackType type, GfxCallback callback)
{
    if (type == gfx_callback_restored)
        _callbacks.Add(callback);
    else if (ILog* out = Log())
        out->Error("COglGraphics: try set unrecognized callback.");
}

void COglGraphics::OffCallback(GfxCallbackType type, GfxCallback callback)
{
    if (type == gfx_callback_restored)
        _callbacks.Off(callback);
    else if (ILog* out = Log())
        out->Error("COglGraphics: try set unrecognized callback.");
}

void COglGraphics::SetAlphaFactor(float factor)
{
    // The clamped value is the one noted, so factors of 1.5 and 1 make the same fingerprint.
    _alpha_factor = factor < 0.0f ? 0.0f : (factor > 1.0f ? 1.0f : factor);
    Note(call_alpha_factor, &_alpha_factor, sizeof _alpha_factor);
}

void COglGraphics::AddLight(const Light& light, int index)
{
    GLint max_lights = 0;
    glGetIntegerv(GL_MAX_LIGHTS, &max_lights);
    if (!_available || index < 0 || index >= max_lights)
        return;
    static_assert(sizeof(Light) == 26 * 4, "a light's fingerprint takes its bytes: no padding");
    Note(call_light + (static_cast<std::uint32_t>(index) << 8), &light, sizeof light);
    // StateHash takes these hashes in, so that a changed light marks the tiles of what is drawn
    // under it. DeleteLight puts zero back.
    if (index < 8) {
        COglFrameFingerprint hash;
        hash.Add(&light, sizeof light);
        _light_hashes[index] = hash.Value();
    }
    // GL turns light positions and spot directions by the modelview matrix in force at this call,
    // not by the one in force when something is drawn.
    const GLenum id = GL_LIGHT0 + static_cast<GLenum>(index);
    glLightfv(id, GL_AMBIENT, light.ambient);
    glLightfv(id, GL_DIFFUSE, light.diffuse);
    glLightfv(id, GL_SPECULAR, light.specular);
    switch (light.type) {
    case light_directional: {
        // A fourth component of 0 makes GL read this as the direction towards the light, hence the
        // opposite of the way the light travels. The other two types use 1, a real position.
        const GLfloat position[4] = { -light.direction[0], -light.direction[1], -light.direction[2], 0.0f };
        glLightfv(id, GL_POSITION, position);
        glLightf(id, GL_SPOT_EXPONENT, 0.0f);
        // A cutoff of 180 means no cone. It is set each time because the same GL light may have
        // been a spot before.
        glLightf(id, GL_SPOT_CUTOFF, 180.0f);
        break;
    }
    case light_spot: {
        const GLfloat direction[4] = { light.direction[0], light.direction[1], light.direction[2], 0.0f };
        const GLfloat position[4] = { light.position[0], light.position[1], light.position[2], 1.0f };
        glLightfv(id, GL_SPOT_DIRECTION, direction);
        glLightfv(id, GL_POSITION, position);
        glLightf(id, GL_SPOT_CUTOFF, light.spot_cutoff);
        glLightf(id, GL_SPOT_EXPONENT, light.spot_exponent);
        break;
    }
    case light_point: {
        const GLfloat position[4] = { light.position[0], light.position[1], light.position[2], 1.0f };
        glLightfv(id, GL_POSITION, position);
        glLightf(id, GL_SPOT_EXPONENT, 0.0f);
        glLightf(id, GL_SPOT_CUTOFF, 180.0f);
        break;
    }
    default:
        break;
    }
    glLightf(id, GL_CONSTANT_ATTENUATION, light.constant_attenuation);
    glLightf(id, GL_LINEAR_ATTENUATION, light.linear_attenuation);
    glLightf(id, GL_QUADRATIC_ATTENUATION, light.spot_cutoff);
    glEnable(id);
    COglUtils::CheckError(__LINE__);
}

void COglGraphics::DeleteLight(int index)
{
    GLint max_lights = 0;
    glGetIntegerv(GL_MAX_LIGHTS, &max_lights);
    if (_available && index >= 0 && index < max_lights) {
        Note(call_delete_light + (static_cast<std::uint32_t>(index) << 8));
        if (index < 8)
            _light_hashes[index] = 0;
        glDisable(GL_LIGHT0 + static_cast<GLenum>(index));
    }
}

// The common start of lines, triangles and quad arrays: false outside a scene, when the caller
// must draw nothing. A single quad does these steps itself, as it learns its kind only later.
bool COglGraphics::BeginPrimitive(COglBatch::Kind kind)
{
    if (!_batch.IsOpen())
        return false;
    _batch.LeaveUserBuffers();
    _batch.SwitchKind(kind);
    return true;
}

// True when a probe is looking at the screen and the caller must stop before its draw. The render
// state is selected even so, as the real frame would do, or the probe's tile hashes would not
// match that frame's. A state of 0 keeps the current one.
bool COglGraphics::ProbesScreen(RenderStateId state)
{
    if (!_probing || _target)
        return false;
    if (state != 0 && state != _states.CurrentId())
        SelectRenderState(state);
    return true;
}

void COglGraphics::SelectRenderState(RenderStateId id)
{
    _state_dirty = true;
    if (_states.Select(id))
        LeaveExtendedState();
}

void COglGraphics::LeaveExtendedState()
{
    // Outside a scene nothing has to be put back: BeginScene sets the clip and the view afresh.
    if (!_in_scene)
        return;
    // The clip and the view transform go back to their defaults, stored only.
    int width = 0;
    int height = 0;
    ReferenceSize(width, height);
    _clip = { 0, 0, width, height };
    ResetViewTransform();
    // GL keeps its viewport and matrices: where draws land is no longer known here.
    _transform_known = false;
    _state_dirty = true;
}

void COglGraphics::Render(const Line& line)
{
    if (!BeginPrimitive(COglBatch::kind_lines))
        return;
    static_assert(sizeof(Line) == 24, "a line's fingerprint takes its bytes: no padding");
    Note(call_line, &line, sizeof line);
    const Vertex vertices[2] = { { line.x1, line.y1, line.z, line.color, 0.0f, 0.0f },
        { line.x2, line.y2, line.z, line.color, 0.0f, 0.0f } };
    if (ProbesScreen(1)) {
        if (FollowsDraws())
            Damage(vertices, 2, 1, {});
        return;
    }
    _batch.MakeRoom();
    // Lines use render state 1 whatever was selected before, and leave it selected.
    if (_states.CurrentId() != 1)
        SelectRenderState(1);
    _batch.Untextured();
    _batch.SetLook(false, false);
    // Comes after the state is chosen, because Damage hashes the live state. The other Render
    // methods keep the same order.
    if (FollowsDraws())
        Damage(vertices, 2, 1, {});
    _batch.Append(vertices, 2, 1, _alpha_factor);
}

void COglGraphics::Render(const Rect& rect)
{
    if (rect.filled) {
        Quad quad;
        // Corners run top left, top right, bottom right, bottom left. LookOf and PixelExact
        // compare corners by this order.
        quad.v[0] = { rect.left, rect.top, 0.5f, rect.color, 0.0f, 0.0f };
        quad.v[1] = { rect.right, rect.top, 0.5f, rect.color, 0.0f, 0.0f };
        quad.v[2] = { rect.right, rect.bottom, 0.5f, rect.color, 0.0f, 0.0f };
        quad.v[3] = { rect.left, rect.bottom, 0.5f, rect.color, 0.0f, 0.0f };
        quad.render_state = 1;
        Render(quad);
        return;
    }
    // An outline is noted and tracked as four separate lines.
    Render(Line { rect.left, rect.top, rect.right, rect.top, 0.0f, rect.color });
    Render(Line { rect.left, rect.bottom, rect.right, rect.bottom, 0.0f, rect.color });
    Render(Line { rect.left, rect.top, rect.left, rect.bottom, 0.0f, rect.color });
    Render(Line { rect.right, rect.top, rect.right, rect.bottom, 0.0f, rect.color });
}

void COglGraphics::Render(const Triangle& triangle)
{
    if (!BeginPrimitive(COglBatch::kind_triangles))
        return;
    // The render state id sits above the kind byte: state 3 gives 10 + 768 = 778.
    Note(call_triangle + (triangle.render_state << 8), triangle.v, sizeof triangle.v);
    NoteTexture(triangle.texture);
    if (ProbesScreen(triangle.render_state)) {
        // The probe still finds where this frame differs from the kept picture.
        if (FollowsDraws())
            Damage(triangle.v, 3, 1, triangle.texture);
        return;
    }
    _batch.MakeRoom();
    if (triangle.render_state != 0 && triangle.render_state != _states.CurrentId())
        SelectRenderState(triangle.render_state);
    _batch.BindTexture(triangle.texture);
    _batch.SetLook(false, false);
    if (FollowsDraws())
        Damage(triangle.v, 3, 1, triangle.texture);
    _batch.Append(triangle.v, 3, 1, _alpha_factor);
}

void COglGraphics::Render(const Quad& quad)
{
    // The kind is chosen below: a pending run of sprites stays open for another.
    if (!_batch.IsOpen())
        return;
    _batch.LeaveUserBuffers();
    // The vertices are hashed once, for the fingerprint and for the tiles alike.
    const std::uint64_t content = COglFrameFingerprint::HashOf(quad.v, sizeof quad.v);
    Note(call_quad + (quad.render_state << 8), &content, sizeof content);
    NoteTexture(quad.texture);
    if (ProbesScreen(quad.render_state)) {
        // The probe still finds where this frame differs from the kept picture.
        if (FollowsDraws())
            Damage(quad.v, 4, 1, quad.texture, &content);
        return;
    }
    if (quad.render_state != 0 && quad.render_state != _states.CurrentId())
        SelectRenderState(quad.render_state);
    _batch.BindTexture(quad.texture);
    // SpriteSide is asked only when LookOf finds texels and pixels one to one; it relies on the
    // upright edges checked there. A side of zero means the quad is drawn as a quad.
    const float side = LookOf(quad.v, 1, quad.texture) ? SpriteSide(quad.v) : 0.0f;
    _batch.SwitchKind(side > 0.0f ? COglBatch::kind_sprites : COglBatch::kind_quads);
    if (side > 0.0f)
        _batch.SetSpriteSide(side);
    _batch.MakeRoom();
    // The tiles get the four corners even when a single point is drawn. The probe passed the same,
    // and the centre alone would give another hash and too small a box.
    if (FollowsDraws())
        Damage(quad.v, 4, 1, quad.texture, &content);
    if (side > 0.0f) {
        // A corner at 10, 20 with side 16 gives the centre 18, 28. The texture coordinates can be
        // zero: SpriteSide has made sure that the whole texture covers the square.
        const Vertex& corner = quad.v[0];
        const Vertex centre { corner.x + side / 2.0f, corner.y + side / 2.0f, corner.z, corner.color, 0.0f,
            0.0f };
        _batch.Append(&centre, 1, 1, _alpha_factor);
    } else {
        _batch.Append(quad.v, 4, 1, _alpha_factor);
    }
}

void COglGraphics::Render(const QuadArray& quads)
{
    // Never read past the vertices the array really has.
    std::uint32_t count = quads.count;
    // The division drops an unfinished quad: 30 vertices hold 7 quads.
    if (count > quads.vertices.size() / 4)
        count = static_cast<std::uint32_t>(quads.vertices.size() / 4);
    if (count == 0 || !BeginPrimitive(COglBatch::kind_quads))
        return;
    // Each quad is hashed once, for the fingerprint and for the tiles alike.
    _quad_hashes.resize(count);
    for (std::uint32_t i = 0; i < count; ++i)
        _quad_hashes[i] = COglFrameFingerprint::HashOf(&quads.vertices[4 * i], 4 * sizeof(Vertex));
    Note(call_quads + (quads.render_state << 8), &count, sizeof count);
    // The hashes stand for the vertices, so the fingerprint takes eight bytes a quad and the same
    // values serve Damage below.
    _fingerprint.Add(_quad_hashes.data(), count * sizeof(std::uint64_t));
    NoteTexture(quads.texture);
    if (ProbesScreen(quads.render_state)) {
        // The probe still finds where this frame differs from the kept picture.
        if (FollowsDraws())
            Damage(quads.vertices.data(), 4, count, quads.texture, _quad_hashes.data());
        return;
    }
    _batch.MakeRoomForArray(count);
    if (quads.render_state != 0 && quads.render_state != _states.CurrentId())
        SelectRenderState(quads.render_state);
    _batch.BindTexture(quads.texture);
    // Called for the look it sets on the batch. The answer is not needed, since arrays are not
    // turned into sprites.
    LookOf(quads.vertices.data(), count, quads.texture);
    if (FollowsDraws())
        Damage(quads.vertices.data(), 4, count, quads.texture, _quad_hashes.data());
    // An array longer than the batch is drawn in runs, never written past its end.
    const Vertex* vertex = quads.vertices.data();
    // Room is counted in quads, four vertices each. With room for 100 after each flush, 250 quads
    // go out in runs of 100, 100 and 50.
    while (count > 0) {
        std::uint32_t room = _batch.Room();
        if (room == 0) {
            _batch.Flush(false);
            room = _batch.Room();
        }
        const std::uint32_t run = count < room ? count : room;
        _batch.Append(vertex, 4 * run, run, _alpha_factor);
        vertex += 4 * run;
        count -= run;
    }
}

void COglGraphics::Render(const VertexArray& array)
{
    if (!_batch.IsOpen())
        return;
    // The caller's buffers are not hashed, so nothing tells whether their content changed. A frame
    // with such an array never counts as a repeat, and DamageClip makes every tile differ.
    _unrepeatable = true;
    if (FollowsDraws())
        DamageClip();
    // There is no early return for a probe here: BeginScene has told the batch to hold the
    // screen's draws back.
    _batch.EnterUserBuffers();
    if (!_batch.HoldUserBuffers(array))
        return;
    if (array.render_state != 0 && array.render_state != _states.CurrentId())
        SelectRenderState(array.render_state);
    _batch.BindTexture(array.texture);
    const texture_handle second = array.texture2;
    _batch.DrawUserArray(array);
}

texture_handle COglGraphics::CreateTexture(int width, int height)
{
    return _available ? _textures.CreateTexture(width, height) : texture_handle();
}

texture_handle COglGraphics::UseTexture(std::shared_ptr<const ITextureReader> reader,
    const core::size2<int>& size, const char* name, const transparency_map& map)
{
    return _textures.UseTexture(std::move(reader), size, name, map);
}

texture_handle COglGraphics::LoadTexture(
    const char* source, std::uint32_t data_size, int flags, const char* name, int limit)
{
    return _available ? _textures.LoadTexture(source, data_size, flags, name, limit) : texture_handle();
}

void COglGraphics::LoadTexture(const texture_handle& texture)
{
    ILog* out = Log();
    if (!texture) {
        if (out)
            out->Error("Error: Attempt to load empty texture. Texture must be preloaded with UseTexture or "
                       "LoadTexture");
        return;
    }
    // Only a COglIncTexture can be loaded here; the cast gives null for another kind of texture.
    auto* ours = dynamic_cast<COglIncTexture*>(texture.get());
    if (!ours) {
        if (out)
            out->Error("Error: there is no valid texture object.");
        return;
    }
    if (ours->IsLoaded()) {
        if (out)
            out->Error("Error: texture is already loaded.");
        return;
    }
    LoadTextureNow(*ours);
}

void COglGraphics::LoadTextureNow(COglIncTexture& texture)
{
    if (_available)
        _textures.LoadNow(texture);
}

void COglGraphics::DiscardTexture(const texture_handle& texture)
{
    if (texture)
        texture->Discard(false);
}

texture_handle COglGraphics::CopyTexture(const texture_handle& texture, const char* name)
{
    return _available ? _textures.CopyTexture(texture, name) : texture_handle();
}

texture_handle COglGraphics::GrayTexture(const texture_handle& texture, const char* name)
{
    return _available ? _textures.GrayTexture(texture, name) : texture_handle();
}

bool COglGraphics::NameTexture(const texture_handle& texture, const char* name)
{
    return _textures.NameTexture(texture, name);
}

target_handle COglGraphics::CreateTarget(int width, int height, bool with_depth, bool with_alpha)
{
    return _available ? _textures.CreateTarget(width, height, with_depth, with_alpha) : target_handle();
}

index_buffer_handle COglGraphics::CreateIndexBuffer(std::uint32_t count, std::uint32_t, PoolType)
{
    // Running out of memory becomes a log line and an empty handle, which the caller has to check;
    // other exceptions pass through. The parameters without names have no effect.
    // CreateVertexBuffer does the same.
    try {
        return index_buffer_handle(new COglIndexBuffer(count));
    } catch (const std::bad_alloc&) {
        if (ILog* out = Log())
            out->Error("Can't allocate an index buffer of %u indices.", static_cast<unsigned>(count));
        return {};
    }
}

vertex_buffer_handle COglGraphics::CreateVertexBuffer(
    std::uint32_t count, std::uint32_t vertex_size, std::uint32_t, std::uint32_t, PoolType)
{
    try {
        return vertex_buffer_handle(new COglVertexBuffer(count, vertex_size));
    } catch (const std::bad_alloc&) {
        if (ILog* out = Log())
            out->Error("Can't allocate a vertex buffer of %u vertices.", static_cast<unsigned>(count));
        return {};
    }
}

void COglGraphics::EnableZ(bool enable, RenderStateId id)
{
    if (!_available)
        return;
    // The first number tells the setters apart, from 1 here to 10 in SetTextureAlphaStage. Slots a
    // setter does not use are zero and the id is last. Two setters sharing a number could make
    // different frames look equal.
    const int args[6] = { 1, static_cast<int>(enable), 0, 0, 0, static_cast<int>(id) };
    // Note also marks the state hash stale, since this kind lies outside the range of draws. A
    // setter that skipped it would leave the tiles with the old state.
    Note(call_state_setter, args, sizeof args);
    _states.EnableZ(enable, id);
}

void COglGraphics::EnableClipping(bool enable, RenderStateId id)
{
    if (!_available)
        return;
    const int args[6] = { 2, static_cast<int>(enable), 0, 0, 0, static_cast<int>(id) };
    Note(call_state_setter, args, sizeof args);
    _states.EnableClipping(enable, id);
}

void COglGraphics::SetFillMode(FillMode mode, RenderStateId id)
{
    if (!_available)
        return;
    const int args[6] = { 3, static_cast<int>(mode), 0, 0, 0, static_cast<int>(id) };
    Note(call_state_setter, args, sizeof args);
    _states.SetFillMode(mode, id);
}

void COglGraphics::SetCullMode(CullMode mode, RenderStateId id)
{
    if (!_available)
        return;
    const int args[6] = { 4, static_cast<int>(mode), 0, 0, 0, static_cast<int>(id) };
    Note(call_state_setter, args, sizeof args);
    _states.SetCullMode(mode, id);
}

void COglGraphics::EnableAlphaTest(bool enable, RenderStateId id)
{
    if (!_available)
        return;
    const int args[6] = { 5, static_cast<int>(enable), 0, 0, 0, static_cast<int>(id) };
    Note(call_state_setter, args, sizeof args);
    _states.EnableAlphaTest(enable, id);
}

void COglGraphics::SetAlphaTest(CompareType compare, int reference, RenderStateId id)
{
    if (!_available)
        return;
    const int args[6] = { 6, static_cast<int>(compare), reference, 0, 0, static_cast<int>(id) };
    Note(call_state_setter, args, sizeof args);
    _states.SetAlphaTest(compare, reference, id);
}

void COglGraphics::EnableAlphaBlend(bool enable, RenderStateId id)
{
    if (!_available)
        return;
    const int args[6] = { 7, static_cast<int>(enable), 0, 0, 0, static_cast<int>(id) };
    Note(call_state_setter, args, sizeof args);
    _states.EnableAlphaBlend(enable, id);
}

void COglGraphics::SetAlphaBlend(BlendOpType op, BlendType source, BlendType destination, RenderStateId id)
{
    if (!_available)
        return;
    const int args[6] = { 8, static_cast<int>(op), static_cast<int>(source), static_cast<int>(destination), 0,
        static_cast<int>(id) };
    Note(call_state_setter, args, sizeof args);
    _states.SetAlphaBlend(op, source, destination, id);
}

void COglGraphics::SetTextureColorStage(
    int stage, TextureOpType op, TextureArgType arg1, TextureArgType arg2, RenderStateId id)
{
    if (!_available)
        return;
    const int args[6] = { 9, stage, static_cast<int>(op), static_cast<int>(arg1), static_cast<int>(arg2),
        static_cast<int>(id) };
    Note(call_state_setter, args, sizeof args);
    _states.SetTextureColorStage(stage, op, arg1, arg2, id);
}

void COglGraphics::SetTextureAlphaStage(
    int stage, TextureOpType op, TextureArgType arg1, TextureArgType arg2, RenderStateId id)
{
    if (!_available)
        return;
    const int args[6] = { 10, stage, static_cast<int>(op), static_cast<int>(arg1), static_cast<int>(arg2),
        static_cast<int>(id) };
    Note(call_state_setter, args, sizeof args);
    _states.SetTextureAlphaStage(stage, op, arg1, arg2, id);
}

RenderStateId COglGraphics::RegisterRenderState(const RenderState& state)
{
    // Registering alone changes no picture and is not noted; a draw notes the id it uses.
    return _states.Register(state);
}

void COglGraphics::SetRenderState(RenderStateId id)
{
    if (!_available)
        return;
    Note(call_state_id + (id << 8));
    SelectRenderState(id);
}

void COglGraphics::SetRenderState(const RenderState& state)
{
    if (!_available)
        return;
    // This state comes without an id, so its content is noted field by field.
    NoteRenderState(state);
    if (_states.Select(state))
        LeaveExtendedState();
}

bool COglGraphics::MapsWorldToPixels() const
{
    // World units are whole pixels: no scale, turn or fraction between them.
    const auto whole = [](float value) { return value == std::floor(value); };
    return _content_scale == 1.0f && !_matrices_loaded && _view_angle == 0.0f && _view_scale[0] == 1.0f
        && _view_scale[1] == 1.0f && whole(_view_offset[0]) && whole(_view_offset[1]) && _mapping->sx == 1.0f
        && _mapping->sy == 1.0f && whole(_mapping->ox) && whole(_mapping->oy);
}

bool COglGraphics::DrawsOpaque() const
{
    // Blending an opaque colour over anything gives that colour, as long as the
    // state blends the usual way and the texture stage only modulates.
    static const RenderState usual;
    const RenderState& live = _states.Live();
    // A RenderState with its default values is the pattern for the blend factors and the first
    // stage, so a change of those defaults changes what counts as opaque here. The second stage
    // has to be off, and lighting or fog in an extended state rules it out.
    return _alpha_factor == 1.0f && live.alpha_blend && live.blend_src == usual.blend_src
        && live.blend_dest == usual.blend_dest && live.color_op[0] == usual.color_op[0]
        && live.color_arg1[0] == usual.color_arg1[0] && live.color_arg2[0] == usual.color_arg2[0]
        && live.alpha_op[0] == usual.alpha_op[0] && live.alpha_arg1[0] == usual.alpha_arg1[0]
        && live.alpha_arg2[0] == usual.alpha_arg2[0] && live.color_op[1] == texture_op_disable
        && live.alpha_op[1] == texture_op_disable && !(live.extended && (live.lighting || live.fog));
}

// Works out two things for the batch: whether texels and pixels match one to one, and whether
// blending can change nothing. A single quad that fails settles it for the whole array, and a
// missing or foreign texture gives neither. A quad that can join the look already set leaves it as
// it is and returns false.
bool COglGraphics::LookOf(const Vertex* v, std::uint32_t count, const texture_handle& texture)
{
    const COglIncTexture* ogl = OglOf(texture);
    bool one_to_one = ogl && ogl->GetWidth() > 0 && ogl->GetHeight() > 0 && MapsWorldToPixels();
    bool opaque = one_to_one && DrawsOpaque();
    float pixels = 0.0f;
    if (one_to_one) {
        const auto width = static_cast<float>(ogl->GetWidth());
        const auto height = static_cast<float>(ogl->GetHeight());
        const auto img_width = static_cast<float>(ogl->GetImgWidth());
        const auto img_height = static_cast<float>(ogl->GetImgHeight());
        for (std::uint32_t i = 0; i < count && one_to_one; ++i, v += 4) {
            // An upright rectangle on whole pixels whose texels are its pixels,
            // inside the picture: both samplings read each pixel's own texel.
            const float left = WholeTexel(v[0].u * width);
            const float top = WholeTexel(v[0].v * height);
            const float right = WholeTexel(v[2].u * width);
            const float bottom = WholeTexel(v[2].v * height);
            // In a storage 64 wide, u from 0.25 to 0.5 is texels 16 to 32, so the quad has to be
            // 16 pixels wide and start at a whole x. The right and bottom edges are held to the
            // picture's size, which may be smaller than the storage.
            one_to_one = v[0].x == std::floor(v[0].x) && v[0].y == std::floor(v[0].y) && v[1].y == v[0].y
                && v[3].x == v[0].x && v[2].x == v[1].x && v[2].y == v[3].y && v[1].v == v[0].v
                && v[3].u == v[0].u && v[2].u == v[1].u && v[2].v == v[3].v && v[2].x - v[0].x == right - left
                && v[2].y - v[0].y == bottom - top && right > left && bottom > top && left == std::floor(left)
                && top == std::floor(top) && left >= 0.0f && top >= 0.0f && right <= img_width
                && bottom <= img_height;
            // The edges are known to be whole and not negative when IsOpaque is reached, so the
            // casts lose nothing; one_to_one has to stay in front of it.
            opaque = opaque && one_to_one
                && ogl->IsOpaque(static_cast<int>(left), static_cast<int>(top), static_cast<int>(right),
                    static_cast<int>(bottom));
            for (int corner = 0; corner < 4 && opaque; ++corner)
                opaque = (v[corner].color >> 24) == 0xFFu;
            pixels += (right - left) * (bottom - top);
        }
    }
    // Sprites at fractional places among whole ones would otherwise draw a call each.
    if (one_to_one && _batch.JoinsLook(opaque, pixels))
        return false;
    _batch.SetLook(one_to_one, one_to_one && opaque);
    return one_to_one;
}

// Gives the side of the square if one GL point can stand for the quad, otherwise zero. That takes
// a screen draw, a size within GL's limit, one colour and depth, and the whole texture across the
// square. It compares only corners 0 and 2 for the shape, as LookOf has checked the edges.
float COglGraphics::SpriteSide(const Vertex* v)
{
    const float side = v[2].x - v[0].x;
    if (!_sprites || side > _sprite_limit || _target || !_transform_known || side != v[2].y - v[0].y
        || v[0].u != 0.0f || v[0].v != 0.0f || v[2].u != 1.0f || v[2].v != 1.0f)
        return 0.0f;
    for (int corner = 1; corner < 4; ++corner) {
        if (v[corner].color != v[0].color || v[corner].z != v[0].z)
            return 0.0f;
    }
    // A point is neither culled nor textured by a second stage as a quad is.
    const RenderState& live = _states.Live();
    if (live.cull_mode != cull_none || live.color_op[1] != texture_op_disable
        || live.alpha_op[1] != texture_op_disable)
        return 0.0f;
    // A point whose centre leaves the viewport is dropped whole: only squares inside it.
    StateHash();
    // StateHash was called for its side effect: it brings _pixel_scale and _pixel_offset up to
    // date if the state has changed. With any other scale the point's size in pixels would not be
    // its side.
    if (_pixel_scale[0] != 1.0f || _pixel_scale[1] != 1.0f)
        return 0.0f;
    const float left = v[0].x + _pixel_offset[0];
    const float top = v[0].y + _pixel_offset[1];
    const bool inside = left >= static_cast<float>(_clip_box.left) && top >= static_cast<float>(_clip_box.top)
        && left + side <= static_cast<float>(_clip_box.right)
        && top + side <= static_cast<float>(_clip_box.bottom);
    return inside ? side : 0.0f;
}

// Adds a call and its data to the fingerprint. Calls other than draws may change the state, so
// they mark the state hash stale; draws do not, or the whole state would be hashed again for each
// primitive.
void COglGraphics::Note(std::uint32_t call, const void* data, std::size_t size)
{
    const std::uint32_t kind = call & 0xFFu;
    if (kind < call_line || kind > call_quads)
        _state_dirty = true;
    _fingerprint.Add(call);
    if (size > 0)
        _fingerprint.Add(data, size);
}

void COglGraphics::NoteTexture(const texture_handle& texture)
{
    // A texture counts by its address, null as zero. New content at the same address does not show
    // here; RepeatsPresented compares the count of texture changes for that.
    _fingerprint.Add(reinterpret_cast<std::uintptr_t>(texture.get()));
}

void COglGraphics::NoteRenderState(const RenderState& state)
{
    _state_dirty = true;
    AddRenderState(_fingerprint, call_state, state);
}

// True when presenting this frame again would show nothing new. EndScene asks at the end of a
// probe and after a real frame, each time before the fingerprint is reset.
bool COglGraphics::RepeatsPresented()
{
    // Worked out before the comparison, so that a request is taken up even when the frame differs
    // anyway.
    const bool repaint = TakeRepaintRequest() || std::exchange(_repaint_asked, false);
    // A window presented in parts is repainted by the next present that goes whole.
    _repaint_due = _repaint_due || (repaint && _presents_regions);
    return _presented_valid && !repaint && !_repaint_due && !_unrepeatable
        && _fingerprint.Value() == _presented_fingerprint
        && COglUtils::_s_texture_changes == _presented_texture_changes;
}

// The next screen scene is only examined, until EndProbe. Within a scene the call does nothing, so
// a scene is not turned into a probe halfway.
void COglGraphics::BeginProbe()
{
    if (_in_scene)
        return;
    _probing = true;
    _probe_matched = false;
}

// True only if a probe was begun, its screen scene has ended, and it asked for the presented
// picture. Both marks are cleared, so a second call gives false.
bool COglGraphics::EndProbe()
{
    const bool matched = _probing && _probe_matched && !_in_scene;
    _probing = false;
    _probe_matched = false;
    return matched;
}

// False as well while _skipping_probes is set: when frame after frame redraws most of the screen,
// the work of a probe is not worth it.
bool COglGraphics::DrawsDamage()
{
    return KeepsPicture() && !_skipping_probes;
}

bool COglGraphics::KeepsPicture() const
{
    return _available && !_full_redraw && _kept.Usable();
}

bool COglGraphics::LastSceneIncomplete()
{
    // Reading the answer clears it, so an incomplete scene is reported once.
    const bool incomplete = _incomplete;
    _incomplete = false;
    return incomplete;
}

// All terms are in pixels' worth of work. With passes 2000, area 10000 and a screen of 480000, a
// window that presents parts costs 22000 and another 492000.
std::int64_t COglGraphics::ComposingCost(std::int64_t passes, std::int64_t area, std::int64_t screen) const
{
    // A window that presents parts gets only what was redrawn; another, the whole
    // picture. Presenting in parts after a swap copies the whole picture once.
    return passes + area + (_presents_regions ? area : screen);
}

// Weighs regions, one box around them, and drawing straight to the window, by estimated cost. The
// regions must lie within whole, which starts at 0, 0.
COglGraphics::Way COglGraphics::CheapestWay(bool exact, const COglDamage::Box* regions, int count,
    std::uint32_t primitives, const COglDamage::Box& whole) const
{
    // A pass over the frame's draws costs their set-up, about this many pixels' worth
    // a draw; a pixel cleared, drawn or copied costs one. Each region is a pass.
    constexpr std::int64_t k_draw_pixels = 128;
    const std::int64_t pass = k_draw_pixels * static_cast<std::int64_t>(primitives);
    const std::int64_t screen = static_cast<std::int64_t>(whole.right) * whole.bottom;
    std::int64_t area = 0;
    // Starts inside out, so that the first region replaces all four edges.
    COglDamage::Box bounds { whole.right, whole.bottom, 0, 0 };
    for (int i = 0; i < count; ++i) {
        const COglDamage::Box& box = regions[i];
        area += static_cast<std::int64_t>(box.right - box.left) * (box.bottom - box.top);
        bounds = { std::min(bounds.left, box.left), std::min(bounds.top, box.top),
            std::max(bounds.right, box.right), std::max(bounds.bottom, box.bottom) };
    }
    Way way { way_regions, ComposingCost(pass * count, area, screen), bounds };
    // Nothing changed, so there is nothing to weigh: the frame is composed with no region drawn.
    if (count == 0)
        return way;
    const std::int64_t bounds_area
        = static_cast<std::int64_t>(bounds.right - bounds.left) * (bounds.bottom - bounds.top);
    const std::int64_t one_box = ComposingCost(pass, bounds_area, screen);
    // One pass over a larger area can beat several over small ones. Take two regions of 100 x 100
    // with bounds of 300 x 100, in a window that presents parts. At 100 draws a pass is 12800:
    // 65600 against 72800, so regions. At 200 draws it is 25600: 91200 against 85600, so the box.
    if (count > 1 && one_box < way.cost) {
        way = { way_box, one_box, bounds };
        area = bounds_area;
    }
    // Drawn whole to the window the frame is neither composed nor copied, but every
    // pixel is drawn, and the next frame composed starts whole over the kept picture:
    // only when clearly cheaper, and only when every draw covers the same pixels
    // there as in the kept picture.
    const std::int64_t direct = pass + screen;
    // Clearly cheaper means under three quarters of the best so far. With 100 draws on 800 x 600
    // direct is 492800, so it wins only where the other way costs more than 657066.
    if (exact && 4 * direct < 3 * way.cost) {
        way = { way_direct, direct, whole };
        area = screen;
    }
    // Frames that redraw most of the screen gain little from a probe.
    way.whole = 4 * area >= 3 * screen;
    // The area was replaced above along with the chosen way, so on 800 x 600 the frame counts as
    // whole from 360000 pixels actually drawn.
    return way;
}

// Counts frames in a row that redraw most of the screen. From k_run_before_skipping on,
// DrawsDamage turns probes down; one frame that redraws less starts the count again.
void COglGraphics::FollowRun(const Way& way)
{
    _whole_run = way.whole ? _whole_run + 1 : 0;
    _skipping_probes = _whole_run >= k_run_before_skipping;
}

// Sets up one screen scene. A probe only starts new tiles. A real frame takes over what its probe
// left and goes straight to the window, whole into the kept picture, or into parts of it under a
// scissor. The whole window is the drawn region unless the last case replaces it.
void COglGraphics::BeginScreenDamage()
{
    // Gives DamageClip a value that differs from scene to scene.
    ++_scene_serial;
    int width = 0;
    int height = 0;
    WindowClientSize(width, height);
    const auto pixel_width = static_cast<int>(static_cast<float>(width) * _content_scale);
    const auto pixel_height = static_cast<int>(static_cast<float>(height) * _content_scale);
    _drawn_regions[0] = { 0, 0, pixel_width, pixel_height };
    _drawn_count = 1;
    _drawn_area = pixel_width * pixel_height;
    _incomplete = false;
    _present_count = -1;
    // A probe's regions serve the next real frame only, so the mark is taken and cleared before
    // any early return.
    const bool probed = _probe_ready;
    _probe_ready = false;
    _scene_exact = true;
    _scene_primitives = 0;
    if (_probing) {
        // Without a kept picture there is nothing to redraw in parts: no tiles are filled, and the
        // probe leaves no regions behind.
        _tracking = KeepsPicture();
        if (_tracking)
            _damage.Begin(pixel_width, pixel_height);
        return;
    }
    // The frame is drawn the cheapest way its probe's damage allows: in regions over
    // the kept picture, in one box around them, or whole straight to the window,
    // where composing would only add passes over every draw and a copy of the
    // screen. In a run of frames drawn whole no probe is made: each is drawn as the
    // last one was, and its own tiles tell whether the next is worth probing.
    const COglDamage::Box whole = _damage.Whole();
    // Tiles and regions are in pixels of the size they were made for. After a change of size they
    // must not be compared, nor used to limit drawing.
    const bool comparable
        = KeepsPicture() && _damage.Kept() && whole.right == pixel_width && whole.bottom == pixel_height;
    Way way { way_regions, 0, whole };
    // A frame that came without a probe because a long run turned probes off. EndScreenDamage
    // closes it differently from one that nobody probed, so the two marks stay apart.
    _unprobed_run = !probed && _skipping_probes && KeepsPicture();
    // A frame no probe asked for (a program that does not probe, or a frame drawn
    // again) gains nothing from the kept picture: it goes whole straight to the
    // window while the draws allow.
    _unasked = !probed && !_unprobed_run && KeepsPicture();
    if (probed && comparable) {
        way = CheapestWay(_probe_exact, _probe_regions, _probe_count, _probe_primitives, whole);
        FollowRun(way);
    } else if ((_unprobed_run && comparable) || _unasked) {
        // No probe has checked these draws, so the last k_exact_before_direct frames, all pixel
        // exact, have to vouch for this one.
        if (_exact_run >= k_exact_before_direct)
            way.kind = way_direct;
    }
    _direct = way.kind == way_direct;
    _drew_straight = _direct;
    if (_direct) {
        // When it asks for what its probe did, the probe's tiles are its own and are
        // kept, so that the next probe knows what changed. Unprobed, only whether its
        // draws are pixel exact is followed, and every few frames its own tiles,
        // against the last kept, tell whether the run goes on. The kept picture stays
        // behind until a frame is composed whole.
        _checking_exact = !probed;
        // The counter moves only for frames of an unprobed run, as && stops before it otherwise.
        // One such frame in k_track_every fills tiles; the others save that work.
        _tracking = _checking_exact && !_unasked && ++_unprobed_frames % k_track_every == 0;
        if (_tracking)
            _damage.Begin(pixel_width, pixel_height);
        return;
    }
    // The picture is bound even when _full_redraw makes KeepsPicture false; it is then drawn whole
    // each time. If Bind fails, the frame is drawn to the window without tiles and swapped.
    _composing
        = KeepsPicture() || _full_redraw ? _kept.Bind(pixel_width, pixel_height, _window_alpha) : false;
    _tracking = _composing;
    if (!_composing)
        return;
    // A picture that reports itself fresh does not hold what the kept tiles describe, so they must
    // not be compared with it.
    if (_kept.Fresh())
        _damage.Forget();
    _damage.Begin(pixel_width, pixel_height);
    // In these cases the kept picture may be wrong outside the probe's regions, or there are no
    // regions at all. No scissor is set, and the frame is drawn whole.
    if (!probed || _full_redraw || _kept_behind || !_damage.Kept())
        return;
    // Only the tiles the probe saw change are drawn; the rest stays as kept.
    _drawn_count = way.kind == way_box ? 1 : _probe_count;
    _drawn_area = 0;
    for (int i = 0; i < _drawn_count; ++i) {
        const COglDamage::Box& box = way.kind == way_box ? way.bounds : _probe_regions[i];
        _drawn_regions[i] = box;
        _drawn_area += (box.right - box.left) * (box.bottom - box.top);
        _scissors[i][0] = box.left;
        // GL counts scissor rows from the bottom: a box from row 100 to 150 of 600 starts at 450.
        _scissors[i][1] = pixel_height - box.bottom;
        _scissors[i][2] = box.right - box.left;
        _scissors[i][3] = box.bottom - box.top;
    }
    glEnable(GL_SCISSOR_TEST);
    // No tile changed: an empty scissor box lets no pixel through, and the kept picture stays as
    // it is.
    if (_drawn_count == 0)
        glScissor(0, 0, 0, 0);
    else
        glScissor(_scissors[0][0], _scissors[0][1], _scissors[0][2], _scissors[0][3]);
    _batch.SetRegions(_scissors, _drawn_count);
    _scissored = true;
}

// Weighs the finished frame's own tiles as if a probe had made them, so that a run can end without
// one. It has to come before _damage.Keep, while there is still an earlier frame to compare with.
void COglGraphics::EndUnprobedRun()
{
    _unprobed_run = false;
    if (!_damage.Kept())
        return;
    COglDamage::Box regions[k_max_regions];
    const int count = _damage.Regions(regions, k_max_regions);
    FollowRun(CheapestWay(_scene_exact, regions, count, _scene_primitives, _damage.Whole()));
}

// Closes what BeginScreenDamage set up and decides what the next frame may build on: the kept
// tiles, the kept picture, and the count of pixel exact frames. It runs before the fingerprint is
// reset, since it reads it.
void COglGraphics::EndScreenDamage()
{
    if (_probing) {
        if (_tracking) {
            // Regions, exactness and draw count are stored for the next BeginScreenDamage. The
            // fingerprint goes with them, so that a direct frame can show it asked for the same.
            _probe_count = _damage.Regions(_probe_regions, k_max_regions);
            _probe_exact = _scene_exact;
            _probe_primitives = _scene_primitives;
            _probe_fingerprint = _fingerprint.Value();
            _probe_ready = true;
        }
        _tracking = false;
        return;
    }
    // The scissor would also limit whatever is drawn next, so it goes off before the picture is
    // presented.
    if (_scissored) {
        glDisable(GL_SCISSOR_TEST);
        _batch.SetRegions(nullptr, 0);
        _scissored = false;
    }
    if (_direct) {
        _direct = false;
        // Set for direct frames that no probe came before: their own draws have to show whether
        // going direct was right.
        if (_checking_exact) {
            _checking_exact = false;
            const bool tracked = _tracking;
            _tracking = false;
            if (_unasked) {
                // Nothing would draw it again: it is presented as drawn, the frame
                // drawn whole. Its draws decide whether the next goes so too; the
                // tiles are forgotten, so the next probed frame redraws the kept
                // picture whole.
                _unasked = false;
                _exact_run = _scene_exact ? _exact_run + 1 : 0;
                _kept_behind = true;
                _damage.Forget();
                return;
            }
            if (!_scene_exact) {
                // A draw that may cover other pixels in the window than in the kept
                // picture: nothing is presented, and the frame comes again, composed.
                _incomplete = true;
                // With the count at zero, the repeated frame is not sent straight to the window
                // again on the strength of earlier frames.
                _exact_run = 0;
                _back_holds_kept = false;
                _unprobed_run = false;
                return;
            }
            ++_exact_run;
            _kept_behind = true;
            // Only a tracked frame has tiles of its own. The others leave the kept ones alone, so
            // the next tracked frame is compared with the last tracked one.
            if (tracked) {
                EndUnprobedRun();
                _damage.Keep();
            }
        } else if (_fingerprint.Value() == _probe_fingerprint) {
            // The frame asked for just what its probe did, so the probe's tiles describe the
            // window and are kept. The kept picture was not drawn, and _kept_behind makes the next
            // composed frame redraw it whole.
            _damage.Keep();
            _kept_behind = true;
            ++_exact_run;
        } else {
            // The window shows something the probe did not see. With no tiles kept, the next
            // composed frame is drawn whole.
            _damage.Forget();
        }
        return;
    }
    if (!_composing)
        return;
    _composing = false;
    _tracking = false;
    if (!_damage.Within(_drawn_regions, _drawn_count)) {
        // The drawing code asked for more than its probe did: what was drawn is not
        // the picture asked for, so nothing is presented and the frame comes again whole.
        _incomplete = true;
        _damage.Forget();
        _kept.Unbind();
        return;
    }
    // Composed frames count as well, so a program can come to draw directly after enough exact
    // frames.
    _exact_run = _scene_exact ? _exact_run + 1 : 0;
    if (_unprobed_run)
        EndUnprobedRun();
    _damage.Keep();
    _kept_behind = false;
    PresentKept();
}

void COglGraphics::PresentKept()
{
    // Where the window presents rectangles of its back buffer without a swap, the
    // back buffer still holds the last picture: only what was redrawn is copied
    // and presented. Otherwise the picture goes whole and is swapped.
    const COglDamage::Box whole = _damage.Whole();
    // Parts will do only if the back buffer holds the last picture and no repaint is due: a
    // repaint has to cover the pixels that did not change, too.
    const bool in_parts = _presents_regions && _back_holds_kept && !_repaint_due;
    const int count = in_parts ? _drawn_count : 1;
    for (int i = 0; i < count; ++i) {
        const COglDamage::Box& box = in_parts ? _drawn_regions[i] : whole;
        _present_boxes[i][0] = box.left;
        // Turned round to GL's count from the bottom, as for the scissor boxes; the tiles count
        // from the top.
        _present_boxes[i][1] = whole.bottom - box.bottom;
        _present_boxes[i][2] = box.right - box.left;
        _present_boxes[i][3] = box.bottom - box.top;
    }
    _kept.Present(_present_boxes, count);
    // Otherwise _present_count stays at -1, and EndScene swaps.
    if (_presents_regions) {
        _present_count = count;
        _back_holds_kept = true;
        _repaint_due = false;
    }
}

// Answers a repaint request from the kept picture, without running the drawing code. When that
// picture is not the presented one, _repaint_asked carries the request on, so that
// RepeatsPresented does not pass over the frame drawn for it. The request is tested last, so it is
// not taken up while a scene is open.
WindowRepaint COglGraphics::RepaintWindow()
{
    if (!_available || _in_scene || !TakeRepaintRequest())
        return repaint_not_asked;
    int width = 0;
    int height = 0;
    WindowClientSize(width, height);
    const COglDamage::Box whole = _damage.Whole();
    // The picture kept is the one presented unless a frame went straight to the
    // window since, or the window changed size.
    if (!_presented_valid || !_kept.Usable() || !_damage.Kept() || _kept_behind
        || whole.right != static_cast<int>(static_cast<float>(width) * _content_scale)
        || whole.bottom != static_cast<int>(static_cast<float>(height) * _content_scale)) {
        _repaint_asked = true;
        return repaint_needs_drawing;
    }
    _present_boxes[0][0] = 0;
    _present_boxes[0][1] = 0;
    _present_boxes[0][2] = whole.right;
    _present_boxes[0][3] = whole.bottom;
    _kept.Present(_present_boxes, 1);
    if (_presents_regions) {
        PresentRegions(_context, _present_boxes, 1);
        _back_holds_kept = true;
        _repaint_due = false;
    } else {
        SwapBuffers(_context);
        _back_holds_kept = false;
    }
    return repaint_done;
}

// Hashes the state, view, mapping, clip, matrices and lights that a primitive is drawn under, and
// works out the step from world units to pixels. Both are redone only when _state_dirty is set, so
// code that changes one of these inputs has to set it.
std::uint64_t COglGraphics::StateHash()
{
    if (!_state_dirty)
        return _state_hash;
    _state_dirty = false;
    COglFrameFingerprint hash;
    AddRenderState(hash, call_state, _states.Live());
    const Mapping& m = *_mapping;
    const float floats[12] = { _alpha_factor, _view_center[0], _view_center[1], _view_offset[0],
        _view_offset[1], _view_angle, _view_scale[0], _view_scale[1], m.sx, m.sy, m.ox, m.oy };
    hash.Add(floats, sizeof floats);
    const int clip[5] = { _clip_box.left, _clip_box.top, _clip_box.right, _clip_box.bottom,
        (_matrices_loaded ? 1 : 0) | (_transform_known ? 2 : 0) };
    hash.Add(clip, sizeof clip);
    // Stored matrices count only while they are in force; left over from earlier, they would make
    // equal draws look different.
    if (_matrices_loaded)
        hash.Add(_matrices, sizeof _matrices);
    hash.Add(_light_hashes, sizeof _light_hashes);
    _state_hash = hash.Value();

    // World to pixels: the view transform, the letterbox mapping, the window's scale.
    int width = 0;
    int height = 0;
    WindowClientSize(width, height);
    const float to_x = _world_width > 0 ? static_cast<float>(width) / static_cast<float>(_world_width) : 1.0f;
    const float to_y
        = _world_height > 0 ? static_cast<float>(height) / static_cast<float>(_world_height) : 1.0f;
    for (int axis = 0; axis < 2; ++axis) {
        const float to = (axis == 0 ? to_x : to_y) * _content_scale;
        const float map_scale = axis == 0 ? m.sx : m.sy;
        const float map_offset = axis == 0 ? m.ox : m.oy;
        // With centre 100, offset 5 and scale 2 the view gives 2x - 95. A mapping of 0.75 and 100
        // and a factor of 2.4 make that 3.6x + 69, so x = 110 lands on 465. The angle is not in
        // it, so these numbers hold only for a view without a turn.
        _pixel_scale[axis] = _view_scale[axis] * map_scale * to;
        _pixel_offset[axis]
            = ((_view_center[axis] + _view_offset[axis] - _view_scale[axis] * _view_center[axis]) * map_scale
                  + map_offset)
            * to;
    }
    return _state_hash;
}

// Remembers the last answer, since primitives in a row often share a texture and a dynamic_cast
// for each would add up. The handle is kept, not just the address.
COglIncTexture* COglGraphics::OglOf(const texture_handle& texture)
{
    if (texture != _ogl_of) {
        _ogl_of = texture;
        _ogl_of_answer = dynamic_cast<COglIncTexture*>(texture.get());
    }
    return _ogl_of_answer;
}

// Adds each primitive to the tiles it may touch, as a hash of its state, texture and vertices and
// a box in pixels. per is the number of vertices in a primitive; contents, if given, holds one
// ready hash for each. The render state must be selected before the call. Along the way it finds
// whether the scene is still pixel exact.
void COglGraphics::Damage(const Vertex* v, std::uint32_t per, std::uint32_t primitives,
    const texture_handle& texture, const std::uint64_t* contents)
{
    const std::uint64_t state = StateHash();
    const COglIncTexture* ogl = OglOf(texture);
    // Taken into the hash so that a texture with a new version marks its tiles although its
    // address is the same.
    const std::uint64_t version = ogl ? ogl->Version() : 0;
    const auto texture_id = static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(texture.get()));
    const bool placed = _transform_known && !_matrices_loaded && _view_angle == 0.0f;
    // Rounding of the viewport and of the rasteriser stays within this many pixels.
    constexpr float k_margin = 2.0f;
    constexpr float k_far = 1.0e6f;
    // Only quads can go straight to the window (see PixelExact).
    _scene_exact = _scene_exact && per == 4 && placed;
    if (!_tracking) {
        // Only whether the frame may go on straight to the window.
        for (std::uint32_t i = 0; i < primitives && _scene_exact; ++i, v += per)
            _scene_exact = PixelExact(v, texture, ogl);
        return;
    }
    _scene_primitives += primitives;
    for (std::uint32_t i = 0; i < primitives; ++i, v += per) {
        _scene_exact = _scene_exact && PixelExact(v, texture, ogl);
        COglFrameFingerprint hash;
        hash.Add(state);
        hash.Add(texture_id);
        hash.Add(version);
        if (contents)
            hash.Add(contents[i]);
        else
            hash.Add(v, per * sizeof(Vertex));
        // Stands as it is when the place is not known, because of a turn, loaded matrices or a
        // number that is not finite: more tiles than needed, but none missed.
        COglDamage::Box box = _clip_box;
        if (placed) {
            float left = v[0].x;
            float right = v[0].x;
            float top = v[0].y;
            float bottom = v[0].y;
            for (std::uint32_t k = 1; k < per; ++k) {
                left = std::min(left, v[k].x);
                right = std::max(right, v[k].x);
                top = std::min(top, v[k].y);
                bottom = std::max(bottom, v[k].y);
            }
            float x0 = left * _pixel_scale[0] + _pixel_offset[0];
            float x1 = right * _pixel_scale[0] + _pixel_offset[0];
            float y0 = top * _pixel_scale[1] + _pixel_offset[1];
            float y1 = bottom * _pixel_scale[1] + _pixel_offset[1];
            if (std::isfinite(x0) && std::isfinite(x1) && std::isfinite(y0) && std::isfinite(y1)) {
                // A negative view scale mirrors the primitive and swaps its edges.
                if (x1 < x0)
                    std::swap(x0, x1);
                if (y1 < y0)
                    std::swap(y0, y1);
                // Edges at 10.3 and 20.6 give 8 and 23 with the margin. The limit of a million
                // comes before the cast, as casting a float outside the range of int is undefined.
                box.left = std::max(box.left, static_cast<int>(std::max(std::floor(x0 - k_margin), -k_far)));
                box.top = std::max(box.top, static_cast<int>(std::max(std::floor(y0 - k_margin), -k_far)));
                box.right = std::min(box.right, static_cast<int>(std::min(std::ceil(x1 + k_margin), k_far)));
                box.bottom
                    = std::min(box.bottom, static_cast<int>(std::min(std::ceil(y1 + k_margin), k_far)));
            }
        }
        _damage.Add(box.left, box.top, box.right, box.bottom, hash.Value());
    }
}

// Whether a quad covers the same pixels in the window as in the kept picture. It has to be an
// upright rectangle of one colour and, if textured, show its texels at their own size: 16 texels
// across 16 pixels. It uses _pixel_scale and _pixel_offset, so StateHash has to run first, as it
// does in Damage.
bool COglGraphics::PixelExact(const Vertex* v, const texture_handle& texture, const COglIncTexture* ogl) const
{
    const float x0 = v[0].x * _pixel_scale[0] + _pixel_offset[0];
    const float y0 = v[0].y * _pixel_scale[1] + _pixel_offset[1];
    const float x1 = v[2].x * _pixel_scale[0] + _pixel_offset[0];
    const float y1 = v[2].y * _pixel_scale[1] + _pixel_offset[1];
    const std::uint32_t color = v[0].color;
    // Written as a negated whole, so that a corner that is not a number fails the test.
    if (!(v[1].y == v[0].y && v[3].x == v[0].x && v[2].x == v[1].x && v[2].y == v[3].y && v[1].color == color
            && v[2].color == color && v[3].color == color))
        return false;
    if (!texture)
        return true;
    if (!ogl)
        return false;
    const auto width = static_cast<float>(ogl->GetWidth());
    const auto height = static_cast<float>(ogl->GetHeight());
    const float left = v[0].u * width;
    const float top = v[0].v * height;
    // Sizes as the rasteriser sees them: far finer than its grid of a pixel.
    const auto same = [](float a, float b) { return std::fabs(a - b) < 1.0f / 1024.0f; };
    return v[1].v == v[0].v && v[3].u == v[0].u && v[2].u == v[1].u && v[2].v == v[3].v
        && same(v[2].u * width - left, x1 - x0) && same(v[2].v * height - top, y1 - y0);
}

void COglGraphics::DamageClip()
{
    // The array's vertices are not looked at, so the scene cannot count as exact. This comes
    // before the return because untracked direct frames depend on it as well.
    _scene_exact = false;
    if (!_tracking)
        return;
    ++_scene_primitives;
    // Each scene's own value: these tiles never match a kept picture.
    COglFrameFingerprint hash;
    hash.Add(_scene_serial);
    hash.Add(call_quads + 0xFF00u);
    _damage.AddAll(hash.Value());
}

core::static_interface<IGraphicsManager> CreateOglGraphics(const core::static_interface<ILog>& log,
    const core::static_interface<IFileSystem>& file_system, const core::static_interface<IWindow>& window,
    const core::static_interface<IWindowInternal>& window_internal, const IGraphicsManager::Ini& ini)
{
    return COglGraphics::Create(log, file_system, window, window_internal, ini);
}

} // namespace quarn::kernel_impl
