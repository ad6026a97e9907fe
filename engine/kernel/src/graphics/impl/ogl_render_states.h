#pragma once

#include "quarn/kernel/primitives.h"
#include "quarn/kernel/render_state.h"

#include <cstddef>
#include <vector>

namespace quarn::kernel_impl {

class COglBatch;

// The live render state (the one in force in OpenGL) and the registry of numbered
// states. The current id names the registered state the live one equals; 0 means
// the live state was changed directly. Every change that reaches OpenGL flushes
// the batch first.
class COglRenderStates {
public:
    explicit COglRenderStates(COglBatch& batch)
        : _batch(batch)
    {
    }

    // Registers states 0 (default) and 1 (default with the clipping flag and
    // normalize raised), applies state 1 in full and makes it current.
    void Create(bool clipping);

    RenderStateId Register(const RenderState& state);
    // Registered state id; state 1 when id is out of range.
    const RenderState& Get(RenderStateId id) const;
    const RenderState& Live() const { return _live; }
    RenderStateId CurrentId() const { return _current; }
    std::size_t Count() const { return _registry.size(); }

    // Applies registered state id (out of range: 1) unless it is 0 or current.
    // Answers true when an extended state was left, so the caller resets its clip.
    bool Select(RenderStateId id);
    // Applies the record; the current id becomes 0. Answers as Select.
    bool Select(const RenderState& state);

    void EnableZ(bool enable, RenderStateId id);
    void EnableClipping(bool enable, RenderStateId id);
    void SetFillMode(FillMode mode, RenderStateId id);
    void SetCullMode(CullMode mode, RenderStateId id);
    void EnableAlphaTest(bool enable, RenderStateId id);
    void SetAlphaTest(CompareType compare, int reference, RenderStateId id);
    void EnableAlphaBlend(bool enable, RenderStateId id);
    void SetAlphaBlend(BlendOpType op, BlendType source, BlendType destination, RenderStateId id);
    void SetTextureColorStage(
        int stage, TextureOpType op, TextureArgType arg1, TextureArgType arg2, RenderStateId id);
    void SetTextureAlphaStage(
        int stage, TextureOpType op, TextureArgType arg1, TextureArgType arg2, RenderStateId id);

private:
    // Applies the differences between next and the live state, then copies next.
    bool ApplyIncremental(const RenderState& next);
    void ApplyFull();
    // The live state may take the change when id is 0 or current; flushes and
    // switches the current id when the change is real.
    bool TakeLive(bool differs, RenderStateId id);
    // The registered state a setter with this id also changes; null for none.
    RenderState* Registered(RenderStateId id);

    static void ApplyCull(CullMode mode);
    static void ApplyAlphaFunc(CompareType compare, int reference);
    static void ApplyBlendFunc(BlendType source, BlendType destination);
    void ApplyTextureOp(TextureOpType op);
    static void ApplyMaterial(const RenderState& state);

    COglBatch& _batch;
    RenderState _live;
    RenderStateId _current = 1;
    std::vector<RenderState> _registry;
};

} // namespace quarn::kernel_impl
