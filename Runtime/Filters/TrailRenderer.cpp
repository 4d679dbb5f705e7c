#include "Runtime/Filters/TrailRenderer.h"

#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/BaseClasses/MessageHandler.h"
#include "Runtime/BaseClasses/MessageIdentifiers.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/Culling/Intersection.h"
#include "Runtime/Camera/RenderManager.h"
#include "Runtime/GameCode/GameObjectUtility.h"
#include "Runtime/GameCode/TimeManager.h"
#include "Runtime/GameCode/Transform.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Serialize/Transfers.h"

#include <algorithm>
#include <cstring>

namespace Zemra
{
void OnTrailTransformChanged(Object* receiver, int32_t, MessageData&)
{
    auto* trail = static_cast<TrailRenderer*>(receiver);
    trail->TransformChanged();
    trail->m_Moved = true;
}

TrailRenderer::TrailRenderer(MemoryLabel label, ObjectCreationMode mode)
    : Renderer(label, mode, kRendererTrail)
{
    m_Parameters.gradient = &m_Colors;
}

void TrailRenderer::StaticInitialize()
{
    RegisterMessageHandler(kClassID, kOnTransformChanged, &OnTrailTransformChanged, kMessageParameterInt);
}

template <class TransferFunction> void TrailRenderer::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    if constexpr (TransferFunction::IsRemapping())
        return;
    transfer.Transfer(m_Time, "m_Time", kSimpleEditorMask);
    transfer.Transfer(m_Parameters.startWidth, "m_StartWidth", kSimpleEditorMask);
    transfer.Transfer(m_Parameters.endWidth, "m_EndWidth", kSimpleEditorMask);
    transfer.Transfer(m_Colors, "m_Colors", kSimpleEditorMask);
    transfer.Transfer(m_MinVertexDistance, "m_MinVertexDistance");
    transfer.Transfer(m_Autodestruct, "m_Autodestruct");
    if constexpr (TransferFunction::IsReading())
        if (!m_Autodestruct)
            m_HasTrailed = false;
}

ZEMRA_IMPLEMENT_SERIALIZE(TrailRenderer)

void TrailRenderer::Reset()
{
    Renderer::Reset();
    for (int k = 0; k < 4; ++k)
        m_Colors.keys[k] = ColorRGBA32(255, 255, 255, 255);
    m_Colors.keys[4] = ColorRGBA32(255, 255, 255, 0);
    m_Time = 5.0f;
    m_MinVertexDistance = 0.1f;
    m_Moved = true;
    m_Points.clear();
    m_Times.clear();
}

void TrailRenderer::SetWidth(float start, float end)
{
    m_Parameters.startWidth = start;
    m_Parameters.endWidth = end;
}

void TrailRenderer::UpdateRenderer()
{
    Renderer::UpdateRenderer();
    const float now = float(GetTimeManager().GetCurTime());
    while (!m_Times.empty() && now > m_Times.back() + m_Time)
    {
        m_Points.pop_back();
        m_Times.pop_back();
    }
    Transform* transform = GetTransform();
    if (m_Moved && transform != nullptr)
    {
        const Vector3f position = transform->GetPosition();
        if (m_Points.empty() ||
            SqrMagnitude(m_Points.front() - position) > m_MinVertexDistance * m_MinVertexDistance)
        {
            m_Points.push_front(position);
            m_Times.push_front(now);
        }
        const float half = std::max(m_Parameters.startWidth, m_Parameters.endWidth) * 0.5f;
        const Vector3f grow(half, half, half);
        m_Bounds.Encapsulate(m_Points.front() - grow);
        m_Bounds.Encapsulate(m_Points.front() + grow);
        BoundsChanged();
    }
    if (m_Points.size() >= 2)
        m_HasTrailed = true;
    else if (m_Autodestruct && m_HasTrailed && IsWorldPlaying())
        DestroyObjectDelayed(GetGameObjectPtr(), -100.0f);
    SetNeedsUpdateEachFrame(true);
    m_Moved = false;
}

void TrailRenderer::UpdateTransformInfo()
{
    Transform* transform = GetTransform();
    if (transform != nullptr)
        m_TransformType = int(transform->CalculateLocalToWorldMatrix(m_WorldMatrix));
    else
    {
        m_WorldMatrix.SetIdentity();
        m_TransformType = 0;
    }
    m_InverseScale = 1.0f;
    m_WorldAABB = LineBoundsToAABB(m_Bounds);
    m_LocalAABB = transform != nullptr ? TransformAABB(m_WorldAABB, transform->GetWorldToLocalMatrixNoScale())
                                       : m_WorldAABB;
    m_TransformDirty = 0;
    m_BoundsDirty = 0;
}

void TrailRenderer::Render(int, const VertexChannelMap& channels)
{
    Camera* camera = GetRenderManager().GetCurrentCamera();
    const int count = int(m_Points.size());
    if (count < 2 || camera == nullptr)
        return;
    LinePointBuffer points{size_t(count)};
    std::copy(m_Points.begin(), m_Points.end(), points.Data());
    // The head follows the object exactly.
    if (Transform* transform = GetTransform())
        points.Data()[0] = transform->GetPosition();

    LineParameters parameters = m_Parameters;
    parameters.gradient = &m_Colors;
    LineStripDraw strip;
    if (!strip.BuildInDynamicBuffer(parameters, points.Data(), count, camera->GetWorldToCameraMatrix()))
        return;

    const float half = std::max(m_Parameters.startWidth, m_Parameters.endWidth) * 0.5f;
    const Vector3f grow(half, half, half);
    MinMaxAABB drawn(strip.bounds.m_Min - grow, strip.bounds.m_Max + grow);
    if (std::memcmp(&drawn, &m_Bounds, sizeof(MinMaxAABB)) != 0)
    {
        m_Bounds = drawn;
        BoundsChanged();
    }
    strip.Draw(camera->GetCameraToWorldMatrix(), GetCustomProperties(), channels);
}
} // namespace Zemra
