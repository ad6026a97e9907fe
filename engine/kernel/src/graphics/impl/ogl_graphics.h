#pragma once

#include "graphics/impl/ogl_batch.h"
#include "graphics/impl/ogl_damage.h"
#include "graphics/impl/ogl_frame_fingerprint.h"
#include "graphics/impl/ogl_kept_picture.h"
#include "graphics/impl/ogl_render_states.h"
#include "graphics/impl/ogl_texture_factory.h"
#include "graphics/impl/ogl_utils.h"
#include "quarn/core/geometry.h"
#include "quarn/kernel/frame_damage.h"
#include "quarn/kernel/impl/callback_vector.h"
#include "quarn/kernel/impl/graphics_manager.h"

#include <GLES/gl.h>
#include <vector>

namespace quarn::kernel_impl {

class COglIncTexture;

using GfxCallbackVector = GenericCallbackVector<GfxCallback>;

// The graphics system over OpenGL ES 1.1's fixed-function pipeline. It owns the
// batch and the render states; textures, targets and buffers are counted objects
// it can visit through their chains. The world (the video mode's virtual screen)
// is shown 1:1 while windowed, letterboxed to fit in full screen.
class COglGraphics final : public IGraphics,
                           public IGraphicsInternal,
                           public IGraphicsManager,
                           public IFrameDamage,
                           public core::singleton<COglGraphics> {
public:
    // {scale x, scale y, offset x, offset y}: client = (world x scale + offset) in world units.
    struct Mapping {
        float sx = 1.0f;
        float sy = 1.0f;
        float ox = 0.0f;
        float oy = 0.0f;
    };

    static core::static_interface<IGraphicsManager> Create(const core::static_interface<ILog>& log,
        const core::static_interface<IFileSystem>& file_system, const core::static_interface<IWindow>& window,
        const core::static_interface<IWindowInternal>& window_internal, const Ini& ini)
    {
        return create<IGraphicsManager>(log, file_system, window, window_internal, ini);
    }
    ~COglGraphics() override;

    const bool* GetAvailChecker() const override { return avail_checker(); }
    const bool* Destroy() override { return destroy_instance(); }
    core::static_interface<IGraphics> GetGraphics() override { return face<IGraphics>(); }
    core::static_interface<IGraphicsInternal> GetGraphicsInternal() override
    {
        return face<IGraphicsInternal>();
    }

    std::uint32_t GetVideoMemorySize() override;
    int GetWorldWidth() override { return _world_width; }
    int GetWorldHeight() override { return _world_height; }
    int GetBpp() override { return _bpp; }
    core::vector2f MapClientToWorld(float x, float y) override;
    core::vector2f MapWorldToClient(float x, float y) override;
    int GetGamma() override { return _gamma; }
    void SetGamma(int gamma) override;

    void BeginScene(const target_handle& target) override;
    void Clear(std::uint32_t color, int flags) override;
    void EndScene() override;
    void SetClipping(int x, int y, int width, int height) override;
    void SetTransform(float center_x, float center_y, float offset_x, float offset_y, float angle,
        float scale_x, float scale_y) override;
    void SetTransform(TransformStateType type, const TransformMatrix& matrix) override;
    void SetAlphaFactor(float factor) override;
    float GetAlphaFactor() override { return _alpha_factor; }
    void AddLight(const Light& light, int index) override;
    void DeleteLight(int index) override;

    void Render(const Line& line) override;
    void Render(const Rect& rect) override;
    void Render(const Triangle& triangle) override;
    void Render(const Quad& quad) override;
    void Render(const QuadArray& quads) override;
    void Render(const VertexArray& array) override;

    texture_handle CreateTexture(int width, int height) override;
    texture_handle UseTexture(std::shared_ptr<const ITextureReader> reader, const core::size2<int>& size,
        const char* name, const transparency_map& map) override;
    texture_handle LoadTexture(
        const char* source, std::uint32_t data_size, int flags, const char* name, int limit) override;
    void LoadTexture(const texture_handle& texture) override;
    void DiscardTexture(const texture_handle& texture) override;
    void MarkHasDelayedDiscardTextures(bool has) override { _has_delayed_discard = has; }
    bool HasDelayedDiscardTextures() override { return _has_delayed_discard; }
    texture_handle CopyTexture(const texture_handle& texture, const char* name) override;
    texture_handle GrayTexture(const texture_handle& texture, const char* name) override;
    bool NameTexture(const texture_handle& texture, const char* name) override;
    target_handle CreateTarget(int width, int height, bool with_depth, bool with_alpha) override;
    index_buffer_handle CreateIndexBuffer(std::uint32_t count, std::uint32_t unused, PoolType pool) override;
    vertex_buffer_handle CreateVertexBuffer(std::uint32_t count, std::uint32_t vertex_size,
        std::uint32_t unused_1, std::uint32_t unused_2, PoolType pool) override;

    void EnableZ(bool enable, RenderStateId id) override;
    void EnableClipping(bool enable, RenderStateId id) override;
    void SetFillMode(FillMode mode, RenderStateId id) override;
    void SetCullMode(CullMode mode, RenderStateId id) override;
    void EnableAlphaTest(bool enable, RenderStateId id) override;
    void SetAlphaTest(CompareType compare, int reference, RenderStateId id) override;
    void EnableAlphaBlend(bool enable, RenderStateId id) override;
    void SetAlphaBlend(BlendOpType op, BlendType source, BlendType destination, RenderStateId id) override;
    void SetTextureColorStage(
        int stage, TextureOpType op, TextureArgType arg1, TextureArgType arg2, RenderStateId id) override;
    void SetTextureAlphaStage(
        int stage, TextureOpType op, TextureArgType arg1, TextureArgType arg2, RenderStateId id) override;
    RenderStateId RegisterRenderState(const RenderState& state) override;
    void SetRenderState(RenderStateId id) override;
    void SetRenderState(const RenderState& state) override;
    RenderState GetRenderState() override { return _states.Live(); }
    RenderState GetRenderState(RenderStateId id) override { return _states.Get(id); }

    void SetCallback(GfxCallbackType type, GfxCallback callback) override;
    void OffCallback(GfxCallbackType type, GfxCallback callback) override;
    void BeginProbe() override;
    bool EndProbe() override;
    bool LastSceneRepeated() override { return _repeated; }
    WindowRepaint RepaintWindow() override;
    bool DrawsDamage() override;
    void SetFullRedraw(bool full) override { _full_redraw = full; }
    bool LastSceneIncomplete() override;

    // Loads a texture made by CreateTexture or UseTexture from its reader or memory copy.
    void LoadTextureNow(COglIncTexture& texture);

    // Inspection for tests and benchmarks.
    const COglBatch& GetBatch() const { return _batch; }
    RenderStateId GetCurrentRenderStateId() const { return _states.CurrentId(); }
    const Mapping& GetMapping() const { return *_mapping; }
    const Mapping& GetFittedMapping() const { return _fitted_mapping; }
    // The clip rectangle in world units.
    struct Clip {
        int x = 0;
        int y = 0;
        int width = 0;
        int height = 0;
    };
    const Clip& GetClip() const { return _clip; }
    bool InScene() const { return _in_scene; }
    // The pixels the last screen scene redrew, in how many rectangles (composed in
    // the kept picture), or straight to the window.
    int GetDrawnArea() const { return _drawn_area; }
    int GetDrawnRegions() const { return _drawn_count; }
    bool DrewStraight() const { return _drew_straight; }
    // Whole-texture squares go to the batch as point sprites (on where the context
    // has them); off, as quads, which tests compare them with.
    void DrawSquaresAsSprites(bool on) { _sprites = on; }
    // Presents as a window does that copies rectangles of its back buffer (tests
    // headless, where the back buffer is what is read), or whole and swapped.
    bool PresentsInParts() const { return _presents_regions; }
    // No picture is kept from now on: every frame is drawn whole to the window, as
    // where the context has no framebuffer objects (benchmarks compare with it).
    void RefuseKeptPicture()
    {
        _kept.Refuse();
        _damage.Forget();
    }
    void PresentInParts(bool on)
    {
        _presents_regions = on;
        _back_holds_kept = false;
    }

private:
    friend class core::singleton<COglGraphics>;

    COglGraphics(const core::static_interface<ILog>& log,
        const core::static_interface<IFileSystem>& file_system, const core::static_interface<IWindow>& window,
        const core::static_interface<IWindowInternal>& window_internal, const Ini& ini);

    ILog* Log() const { return _log.available() ? _log.get() : nullptr; }
    void PrintVideoAdapterInformation();
    void ComputeFittedMapping();
    // The size the viewport covers: the target's, or the window's current client size.
    void ClientSize(int& width, int& height);
    // The window's current client size (the world size without a window); the mapping's reference.
    void WindowClientSize(int& width, int& height);
    void ReferenceSize(int& width, int& height);
    void ApplyProjParams();
    // The orthographic projection of the clip rectangle, loaded onto the current matrix.
    void ClipOrtho() const;
    void ApplyViewParams();
    void ResetViewTransform();
    void RecreateLostResources();
    // Applies registered state id as the primitives need it.
    void SelectRenderState(RenderStateId id);
    // After a state without the extended flag replaced one with it inside a scene.
    void LeaveExtendedState();
    // The common start of a line, triangle, quad or quad array: false outside a scene.
    bool BeginPrimitive(COglBatch::Kind kind);
    // A probed screen scene only notes its primitives: nothing of it is drawn, so
    // the batch and the look of each quad are spared. The render state still
    // follows, as the next frame starts from it. True when the primitive is done.
    bool ProbesScreen(RenderStateId state);
    // World units fall on whole pixels one to one (windowed, no view scale or turn).
    bool MapsWorldToPixels() const;
    // The live state draws an opaque texel as it is: usual blending, modulated texture.
    bool DrawsOpaque() const;
    // Chooses how the batch draws `count` quads of the texture: sampled nearest when
    // every quad maps its texels one to one onto whole pixels, and without blending
    // when moreover the texels and the vertex colours are opaque; such quads may
    // instead join a pending run of quads drawn linear or blended (see
    // COglBatch::JoinsLook). True when sampled nearest.
    bool LookOf(const Vertex* v, std::uint32_t count, const texture_handle& texture);
    // The side in pixels of a quad LookOf found one to one, when it can go as a point
    // sprite: a square of one colour and depth showing its whole texture, wholly
    // inside the viewport, under a state that treats a point as it does a quad.
    // Else 0.
    float SpriteSide(const Vertex* v);
    // Adds a call and its arguments (bytes without padding) to the frame's fingerprint.
    void Note(std::uint32_t call, const void* data = nullptr, std::size_t size = 0);
    void NoteTexture(const texture_handle& texture);
    void NoteRenderState(const RenderState& state);
    // The end of a screen scene: whether it asked for the picture presented last.
    bool RepeatsPresented();
    // A screen scene starts composing over the kept picture, scissored to what its
    // probe found changed; ends by presenting it, or nothing when it changed more.
    void BeginScreenDamage();
    void EndScreenDamage();
    // Copies the kept picture to the window's back buffer: what was redrawn, or whole.
    void PresentKept();
    // A picture is kept that frames can be composed over (unless drawn whole by request).
    bool KeepsPicture() const;
    // How a changed frame is drawn: composed in the kept picture in the probe's
    // regions or in one box around them, or whole straight to the window; with what
    // it costs in pixels' worth, and whether it redraws most of the screen.
    enum WayKind { way_regions, way_box, way_direct };
    struct Way {
        WayKind kind;
        std::int64_t cost;
        COglDamage::Box bounds;
        bool whole = false;
    };
    // The cheapest way for a frame whose damage is the regions, of `primitives`
    // draws, all pixel exact or not (see PixelExact).
    Way CheapestWay(bool exact, const COglDamage::Box* regions, int count, std::uint32_t primitives,
        const COglDamage::Box& whole) const;
    // Composing: the passes over the draws, the area drawn, and its copy to the window.
    std::int64_t ComposingCost(std::int64_t passes, std::int64_t area, std::int64_t screen) const;
    // Counts the frames drawn whole in a row; after enough, frames are not probed.
    void FollowRun(const Way& way);
    // An unprobed frame of such a run ends: its own tiles against the kept ones
    // tell whether the run goes on.
    void EndUnprobedRun();
    // The live state, clip and transform a draw is made with, hashed.
    std::uint64_t StateHash();
    // Hashes `primitives` runs of `per` vertices into the tiles they cover; each run's
    // own hash from `contents` where given, else from its bytes.
    void Damage(const Vertex* v, std::uint32_t per, std::uint32_t primitives, const texture_handle& texture,
        const std::uint64_t* contents = nullptr);
    // The texture as this system's own, or null; the last one asked is remembered,
    // as every quad of a run asks for the same.
    COglIncTexture* OglOf(const texture_handle& texture);
    // Tiles of the clip whose draws cannot be followed: they differ from every frame.
    void DamageClip();
    // An upright quad of one colour whose texels, if any, are upright and the size of
    // its pixels, wherever it lies between pixels: drawn into the window or into the
    // kept picture, it covers and samples the same pixels (a turned edge, or texels
    // scaled, may round otherwise).
    bool PixelExact(const Vertex* v, const texture_handle& texture, const COglIncTexture* ogl) const;
    bool TracksDamage() const { return _tracking && !_target; }
    // The screen's draws are hashed into tiles, or only checked for being pixel exact.
    bool FollowsDraws() const { return (_tracking || _checking_exact) && !_target; }

    static bool OnToggleWindowedOgl();
    static bool OnExitOgl();

    core::static_interface<ILog> _log;
    core::static_interface<IFileSystem> _file_system;
    core::static_interface<IWindow> _window;
    core::static_interface<IWindowInternal> _window_internal;

    bool _available = false;
    void* _context = nullptr;
    COglFrameBufferExtension _fbo_ext;
    COglTextureFactory _textures { _log, _file_system, _fbo_ext };
    bool _in_scene = false;
    bool _has_delayed_discard = false;
    int _world_width = 0;
    int _world_height = 0;
    bool _matrices_loaded = false;
    const Mapping _identity_mapping;
    Mapping _fitted_mapping;
    bool _fit_to_screen = true;
    const Mapping* _mapping = &_identity_mapping;
    float _view_center[2] = { 0, 0 };
    float _view_offset[2] = { 0, 0 };
    float _view_scale[2] = { 1, 1 };
    float _view_angle = 0.0f;
    TransformMatrix _matrices[3];
    Clip _clip;
    bool _z_buffer = false;
    bool _deferred_recreate = false;
    int _gamma = 0;
    float _alpha_factor = 1.0f;
    float _content_scale = 1.0f;
    int _bpp = 0;
    int _max_texture_size = 0;
    COglBatch _batch;
    COglRenderStates _states { _batch };
    target_handle _target;
    GfxCallbackVector _callbacks;

    // Everything asked since the last screen scene ended; what the presented picture
    // was asked with, and the texture changes it saw.
    COglFrameFingerprint _fingerprint;
    std::uint64_t _presented_fingerprint = 0;
    std::uint32_t _presented_texture_changes = 0;
    bool _presented_valid = false;
    // Something was drawn that a fingerprint cannot follow (a caller's vertex buffers).
    bool _unrepeatable = false;
    bool _repeated = false;
    bool _probing = false;
    bool _probe_matched = false;

    // Drawing only what changed: the tiles' hashes, the picture they describe, and
    // what the probe before a scene found changed.
    COglDamage _damage;
    COglKeptPicture _kept { _fbo_ext };
    bool _window_alpha = false;
    bool _full_redraw = false;
    bool _tracking = false;
    bool _composing = false;
    // This screen scene is drawn whole, straight into the window.
    bool _direct = false;
    // Every draw of the scene so far was pixel exact; so were the last probe's.
    bool _scene_exact = false;
    bool _probe_exact = false;
    // What the last probe asked for.
    std::uint64_t _probe_fingerprint = 0;
    // The kept picture is older than the tiles kept (a frame went straight to the window).
    bool _kept_behind = false;
    // The draws the scene noted so far, and its probe's.
    std::uint32_t _scene_primitives = 0;
    std::uint32_t _probe_primitives = 0;
    // The frames drawn pixel exact in a row (see PixelExact). An unprobed frame goes
    // straight to the window only after k_exact_before_direct of them: content that
    // turns or scales may be exact now and then, and a frame drawn straight to the
    // window that was not must be drawn again.
    static constexpr int k_exact_before_direct = 2;
    int _exact_run = 0;
    // Frames drawn whole in a row; from k_run_before_skipping on, frames are not
    // probed (DrawsDamage answers false) until one's own tiles say it gained from parts.
    static constexpr int k_run_before_skipping = 2;
    int _whole_run = 0;
    bool _skipping_probes = false;
    // This screen scene is such an unprobed frame.
    bool _unprobed_run = false;
    // This screen scene was asked for by no probe, outside such a run.
    bool _unasked = false;
    // Unprobed frames straight to the window check that their draws are pixel exact,
    // and every k_track_every-th hashes its tiles too.
    static constexpr unsigned k_track_every = 4;
    bool _checking_exact = false;
    unsigned _unprobed_frames = 0;
    // The last screen scene went straight to the window.
    bool _drew_straight = false;
    bool _scissored = false;
    bool _incomplete = false;
    static constexpr int k_max_regions = 8;
    bool _probe_ready = false;
    COglDamage::Box _probe_regions[k_max_regions];
    int _probe_count = 0;
    COglDamage::Box _drawn_regions[k_max_regions];
    int _drawn_count = 0;
    int _drawn_area = 0;
    GLint _scissors[k_max_regions][4] = {};
    // Presenting what was redrawn alone: whether the window can, whether its back
    // buffer holds the picture last presented (no swap since), whether the window
    // asked for its whole picture again, and the rectangles this frame presents
    // (GL's window convention; -1 for a swap).
    bool _presents_regions = false;
    bool _back_holds_kept = false;
    bool _repaint_due = false;
    // The window asked for its picture again when none was kept to give it: the
    // next screen scene repaints it.
    bool _repaint_asked = false;
    GLint _present_boxes[k_max_regions][4] = {};
    int _present_count = -1;
    // The clip in pixels (rows from the top), and world to pixels where it is an
    // axis-aligned scale and offset.
    COglDamage::Box _clip_box;
    bool _state_dirty = true;
    std::uint64_t _state_hash = 0;
    bool _transform_known = true;
    // The largest point sprite the context draws; 0 without point sprites.
    float _sprite_limit = 0.0f;
    bool _sprites = true;
    float _pixel_scale[2] = { 1, 1 };
    float _pixel_offset[2] = { 0, 0 };
    std::uint64_t _light_hashes[8] = {};
    // OglOf's last answer; held, so that its address cannot come back as another texture.
    texture_handle _ogl_of;
    COglIncTexture* _ogl_of_answer = nullptr;
    // The hashes of a quad array's quads, noted and hashed into tiles alike.
    std::vector<std::uint64_t> _quad_hashes;
    std::uint64_t _scene_serial = 0;
};

} // namespace quarn::kernel_impl
