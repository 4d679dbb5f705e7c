#include "Runtime/Filters/SpriteRenderer.h"

#include "Runtime/Camera/StructTransfer.h"
#include "Runtime/Filters/Sprite.h"
#include "Runtime/Serialize/Transfers.h"

namespace Zemra
{
SpriteRenderer::SpriteRenderer(MemoryLabel label, ObjectCreationMode mode)
    : Renderer(label, mode, kRendererSprite)
{
}

template <class TransferFunction> void SpriteRenderer::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_Sprite, "m_Sprite");
    ColorRGBAFloatsField color{&m_Color.r};
    transfer.Transfer(color, "m_Color");
}

ZEMRA_IMPLEMENT_SERIALIZE(SpriteRenderer)

void SpriteRenderer::Render(int, const VertexChannelMap&) {}

void SpriteRenderer::SetSprite(int32_t spriteID)
{
    m_Sprite = PPtr<Sprite>(spriteID);
}
} // namespace Zemra
