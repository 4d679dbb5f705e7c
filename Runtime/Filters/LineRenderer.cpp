#include "Runtime/Filters/LineRenderer.h"

#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/Culling/Intersection.h"
#include "Runtime/Camera/RenderManager.h"
#include "Runtime/GameCode/Transform.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Serialize/Transfers.h"

namespace Zemra
{
LineRenderer::LineRenderer(MemoryLabel label, ObjectCreationMode mode) : Renderer(label, mode, kRendererLine)
{
    SetVisible(false);
}

void LineRenderer::StaticInitialize()
{
    RegisterFieldRename("LineRenderer", "m_WorldSpace", "m_UseWorldSpace");
}

template <class TransferFunction> void LineRenderer::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    if constexpr (TransferFunction::IsRemapping())
        return;
    transfer.Transfer(m_Positions, "m_Positions", kSimpleEditorMask);
    transfer.Transfer(m_Parameters, "m_Parameters", kSimpleEditorMask);
    transfer.Transfer(m_UseWorldSpace, "m_UseWorldSpace");
}

ZEMRA_IMPLEMENT_SERIALIZE(LineRenderer)

void LineRenderer::AwakeAfterLoad(int32_t mode)
{
    Renderer::AwakeAfterLoad(mode);
    SetVisible(m_Positions.size() >= 2);
    if ((mode & 1) == 0)
        BoundsChanged();
}

void LineRenderer::Reset()
{
    Renderer::Reset();
    m_UseWorldSpace = true;
    m_Positions = {Vector3f(0, 0, 0), Vector3f(0, 0, 1)};
    m_Parameters.startColor = m_Parameters.endColor = ColorRGBA32(255, 255, 255, 255);
    SetVisible(true);
}

void LineRenderer::SetPositions(const std::vector<Vector3f>& positions)
{
    m_Positions = positions;
    SetVisible(m_Positions.size() >= 2);
    BoundsChanged();
}

void LineRenderer::SetUseWorldSpace(bool worldSpace)
{
    m_UseWorldSpace = worldSpace;
    BoundsChanged();
}

void LineRenderer::SetWidth(float start, float end)
{
    m_Parameters.startWidth = start;
    m_Parameters.endWidth = end;
}

void LineRenderer::SetColors(ColorRGBA32 start, ColorRGBA32 end)
{
    m_Parameters.startColor = start;
    m_Parameters.endColor = end;
}

void LineRenderer::UpdateTransformInfo()
{
    Transform* transform = GetTransform();
    if (m_TransformDirty != 0)
    {
        m_InverseScale = 1.0f;
        if (transform != nullptr)
            m_TransformType = int(transform->CalculateLocalToWorldMatrix(m_WorldMatrix));
        else
        {
            m_WorldMatrix.SetIdentity();
            m_TransformType = 0;
        }
    }
    if (m_BoundsDirty != 0)
    {
        MinMaxAABB box;
        for (const Vector3f& position : m_Positions)
            box.Encapsulate(position);
        const AABB bounds = LineBoundsToAABB(box);
        if (m_UseWorldSpace)
        {
            m_WorldAABB = bounds;
            m_LocalAABB =
                transform != nullptr ? TransformAABB(bounds, transform->GetWorldToLocalMatrix()) : bounds;
        }
        else
        {
            m_LocalAABB = bounds;
            m_WorldAABB = TransformAABB(bounds, m_WorldMatrix);
        }
    }
    m_TransformDirty = 0;
    m_BoundsDirty = 0;
}

void LineRenderer::UpdateRenderer()
{
    Renderer::UpdateRenderer();
    if (m_BoundsDirty != 0)
        BoundsChanged();
}

void LineRenderer::Render(int, const VertexChannelMap& channels)
{
    Camera* camera = GetRenderManager().GetCurrentCamera();
    const int count = int(m_Positions.size());
    if (count < 2 || camera == nullptr)
        return;
    LinePointBuffer world{size_t(count)};
    Transform* transform = GetTransform();
    for (int i = 0; i < count; ++i)
        world.Data()[i] = !m_UseWorldSpace && transform != nullptr
                              ? transform->TransformPointFrom(m_Positions[size_t(i)])
                              : m_Positions[size_t(i)];

    LineStripDraw strip;
    if (!strip.BuildInDynamicBuffer(m_Parameters, world.Data(), count, camera->GetWorldToCameraMatrix()))
        return;
    strip.Draw(camera->GetCameraToWorldMatrix(), GetCustomProperties(), channels);
}
} // namespace Zemra
