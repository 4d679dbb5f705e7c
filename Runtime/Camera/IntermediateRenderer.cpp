#include "Runtime/Camera/IntermediateRenderer.h"

#include "Runtime/Camera/RenderingState.h"
#include "Runtime/GfxDevice/GfxDevice.h"

#include <cmath>

namespace Zemra
{
namespace
{
AABB TransformBounds(const Matrix4x4f& m, const AABB& local)
{
    const Vector3f& e = local.m_Extent;
    auto row = [&](int r)
    { return std::fabs(m.Get(r, 0)) * e.x + std::fabs(m.Get(r, 1)) * e.y + std::fabs(m.Get(r, 2)) * e.z; };
    const Vector3f extent(row(0), row(1), row(2));
    return AABB(m.MultiplyPoint3(local.m_Center), extent);
}
} // namespace

void IntermediateRenderer::Initialize(const Matrix4x4f& matrix, const AABB& localBounds,
                                      MaterialPPtr material, int layer, bool castShadows, bool receiveShadows)
{
    m_Material = material;
    m_Layer = layer >= 0 && layer <= 31 ? layer : 0;
    m_CastShadows = castShadows;
    m_ReceiveShadows = receiveShadows;
    m_WorldMatrix = matrix;
    float scale = 1.0f;
    m_TransformType = matrix.GetAxisScales(scale, 1e-5f);
    m_InverseScale = 1.0f / scale;
    m_LocalAABB = localBounds;
    m_WorldAABB = TransformBounds(matrix, localBounds);
    m_Visible = true;
}

RendererPropertyBlock& IntermediateRenderer::GetOrCreateCustomProperties()
{
    if (!m_CustomProperties)
        m_CustomProperties = std::make_unique<RendererPropertyBlock>();
    return *m_CustomProperties;
}

void IntermediateRenderer::ComputeCustomPropertiesHash()
{
    m_CustomPropertiesHash = m_CustomProperties ? m_CustomProperties->ComputeHash() : 0;
}

void IntermediateRenderer::ApplyCustomPropertiesToDevice() const
{
    if (!IsGfxDevicePresent())
        return;
    if (m_CustomProperties && m_CustomProperties->GetRecordCount() != 0)
        m_CustomProperties->ApplyToDevice(GetGfxDevice());
    else
        GetGfxDevice().SetMaterialProperties(MaterialPropertyBlockData{});
}

void IntermediateRenderers::Add(std::unique_ptr<IntermediateRenderer> renderer)
{
    m_Bounds.push_back(renderer->GetWorldAABB());
    SceneNode node;
    node.renderer = renderer.get();
    node.layer = renderer->GetLayer();
    m_Nodes.push_back(node);
    m_Renderers.push_back(std::move(renderer));
}

void IntermediateRenderers::Clear(size_t fromIndex)
{
    if (fromIndex >= m_Renderers.size())
        return;
    m_Renderers.resize(fromIndex);
    m_Bounds.resize(fromIndex);
    m_Nodes.resize(fromIndex);
}

IntermediateRenderers& GetSceneIntermediateRenderers()
{
    // The area's own list; drawing happens only while the area runs.
    return *GetRenderingState()->sceneIntermediateRenderers;
}
} // namespace Zemra
