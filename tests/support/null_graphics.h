#pragma once

#include "quarn/kernel/graphics.h"

namespace quarn::test {

// An IGraphics that accepts everything and draws nothing: a world of 1024 x 768
// at 32 bits, no textures, targets or buffers, one render state (id 1, the
// default record). Fakes that watch a few calls derive from it.
class NullGraphics : public IGraphics {
public:
    std::uint32_t GetVideoMemorySize() override;
    int GetWorldWidth() override;
    int GetWorldHeight() override;
    int GetBpp() override;
    core::vector2f MapClientToWorld(float x, float y) override;
    core::vector2f MapWorldToClient(float x, float y) override;
    int GetGamma() override;
    void SetGamma(int gamma) override;
    void BeginScene(const target_handle& target) override;
    void Clear(std::uint32_t color, int flags) override;
    void EndScene() override;
    void SetClipping(int x, int y, int width, int height) override;
    void SetTransform(float center_x, float center_y, float offset_x, float offset_y, float angle,
        float scale_x, float scale_y) override;
    void SetTransform(TransformStateType type, const TransformMatrix& matrix) override;
    void SetAlphaFactor(float factor) override;
    float GetAlphaFactor() override;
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
    void MarkHasDelayedDiscardTextures(bool has) override;
    bool HasDelayedDiscardTextures() override;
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
    RenderState GetRenderState() override;
    RenderState GetRenderState(RenderStateId id) override;
};

} // namespace quarn::test
