#include "null_graphics.h"

namespace quarn::test {

std::uint32_t NullGraphics::GetVideoMemorySize()
{
    return 0;
}

int NullGraphics::GetWorldWidth()
{
    return 1024;
}

int NullGraphics::GetWorldHeight()
{
    return 768;
}

int NullGraphics::GetBpp()
{
    return 32;
}

core::vector2f NullGraphics::MapClientToWorld(float x, float y)
{
    return { x, y };
}

core::vector2f NullGraphics::MapWorldToClient(float x, float y)
{
    return { x, y };
}

int NullGraphics::GetGamma()
{
    return 0;
}

void NullGraphics::SetGamma(int)
{
}

void NullGraphics::BeginScene(const target_handle&)
{
}

void NullGraphics::Clear(std::uint32_t, int)
{
}

void NullGraphics::EndScene()
{
}

void NullGraphics::SetClipping(int, int, int, int)
{
}

void NullGraphics::SetTransform(float, float, float, float, float, float, float)
{
}

void NullGraphics::SetTransform(TransformStateType, const TransformMatrix&)
{
}

void NullGraphics::SetAlphaFactor(float)
{
}

float NullGraphics::GetAlphaFactor()
{
    return 1.0f;
}

void NullGraphics::AddLight(const Light&, int)
{
}

void NullGraphics::DeleteLight(int)
{
}

void NullGraphics::Render(const Line&)
{
}

void NullGraphics::Render(const Rect&)
{
}

void NullGraphics::Render(const Triangle&)
{
}

void NullGraphics::Render(const Quad&)
{
}

void NullGraphics::Render(const QuadArray&)
{
}

void NullGraphics::Render(const VertexArray&)
{
}

texture_handle NullGraphics::CreateTexture(int, int)
{
    return {};
}

texture_handle NullGraphics::UseTexture(
    std::shared_ptr<const ITextureReader>, const core::size2<int>&, const char*, const transparency_map&)
{
    return {};
}

texture_handle NullGraphics::LoadTexture(const char*, std::uint32_t, int, const char*, int)
{
    return {};
}

void NullGraphics::LoadTexture(const texture_handle&)
{
}

void NullGraphics::DiscardTexture(const texture_handle&)
{
}

void NullGraphics::MarkHasDelayedDiscardTextures(bool)
{
}

bool NullGraphics::HasDelayedDiscardTextures()
{
    return false;
}

texture_handle NullGraphics::CopyTexture(const texture_handle&, const char*)
{
    return {};
}

texture_handle NullGraphics::GrayTexture(const texture_handle&, const char*)
{
    return {};
}

bool NullGraphics::NameTexture(const texture_handle&, const char*)
{
    return false;
}

target_handle NullGraphics::CreateTarget(int, int, bool, bool)
{
    return {};
}

index_buffer_handle NullGraphics::CreateIndexBuffer(std::uint32_t, std::uint32_t, PoolType)
{
    return {};
}

vertex_buffer_handle NullGraphics::CreateVertexBuffer(
    std::uint32_t, std::uint32_t, std::uint32_t, std::uint32_t, PoolType)
{
    return {};
}

void NullGraphics::EnableZ(bool, RenderStateId)
{
}

void NullGraphics::EnableClipping(bool, RenderStateId)
{
}

void NullGraphics::SetFillMode(FillMode, RenderStateId)
{
}

void NullGraphics::SetCullMode(CullMode, RenderStateId)
{
}

void NullGraphics::EnableAlphaTest(bool, RenderStateId)
{
}

void NullGraphics::SetAlphaTest(CompareType, int, RenderStateId)
{
}

void NullGraphics::EnableAlphaBlend(bool, RenderStateId)
{
}

void NullGraphics::SetAlphaBlend(BlendOpType, BlendType, BlendType, RenderStateId)
{
}

void NullGraphics::SetTextureColorStage(int, TextureOpType, TextureArgType, TextureArgType, RenderStateId)
{
}

void NullGraphics::SetTextureAlphaStage(int, TextureOpType, TextureArgType, TextureArgType, RenderStateId)
{
}

RenderStateId NullGraphics::RegisterRenderState(const RenderState&)
{
    return 1;
}

void NullGraphics::SetRenderState(RenderStateId)
{
}

void NullGraphics::SetRenderState(const RenderState&)
{
}

RenderState NullGraphics::GetRenderState()
{
    return {};
}

RenderState NullGraphics::GetRenderState(RenderStateId)
{
    return {};
}

} // namespace quarn::test
