#include "Runtime/Camera/Effects/Projector.h"

#include "Runtime/BaseClasses/ObjectDefines.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/Culling/Intersection.h"
#include "Runtime/Camera/Lighting/ForwardLights.h"
#include "Runtime/Camera/RenderManager.h"
#include "Runtime/Camera/StructTransfer.h"
#include "Runtime/GameCode/Transform.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Serialize/Transfers.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Shaders/ShaderLab/RuntimeShader.h"

#include <cmath>

namespace Zemra
{
namespace
{
// A magnitude below 1e-8 becomes 1e-8 with the value's sign (a zero counts as positive).
float AwayFromZero(float value)
{
    if (std::fabs(value) >= 1e-8f)
        return value;
    return value < 0.0f ? -1e-8f : 1e-8f;
}

bool ShaderIgnoresProjectors(const Material* material)
{
    const Shader* shader = material != nullptr ? material->GetShader() : nullptr;
    const ShaderLab::RuntimeShader* runtime = shader != nullptr ? shader->GetRuntimeShader() : nullptr;
    return runtime != nullptr && runtime->m_IgnoreProjector;
}
} // namespace

Projector::~Projector()
{
    if (m_InRenderables && RenderManagerExists())
        GetRenderManager().RemoveRenderable(this);
}

void Projector::InitializeClass()
{
    RegisterFieldRename("Projector", "m_IsOrthoGraphic", "m_Orthographic");
    RegisterFieldRename("Projector", "m_OrthoGraphicSize", "m_OrthographicSize");
}

void Projector::Reset()
{
    Behaviour::Reset();
    m_NearClipPlane = 0.1f;
    m_FarClipPlane = 100.0f;
    m_FieldOfView = 60.0f;
    m_AspectRatio = 1.0f;
    m_Orthographic = false;
    m_OrthographicSize = 10.0f;
    m_IgnoreLayers = 0;
}

void Projector::CheckConsistency()
{
    Behaviour::CheckConsistency();
    if (m_Orthographic)
    {
        if (std::fabs(m_FarClipPlane - m_NearClipPlane) < 0.01f)
            m_FarClipPlane =
                m_FarClipPlane < m_NearClipPlane ? m_NearClipPlane - 0.01f : m_NearClipPlane + 0.01f;
    }
    else
    {
        if (m_NearClipPlane < 0.01f)
            m_NearClipPlane = 0.01f;
        if (m_FarClipPlane < m_NearClipPlane + 0.01f)
            m_FarClipPlane = m_NearClipPlane + 0.01f;
    }
    m_FieldOfView = AwayFromZero(m_FieldOfView);
    m_AspectRatio = AwayFromZero(m_AspectRatio);
    m_OrthographicSize = AwayFromZero(m_OrthographicSize);
}

int Projector::GetRenderQueue() const
{
    const Material* material = m_Material;
    if (material == nullptr)
        return 2501;
    const int queue = material->GetRenderQueue();
    return queue == 2000 ? 2501 : queue;
}

void Projector::AddToManager()
{
    if (!RenderManagerExists())
        return;
    GetRenderManager().RemoveRenderable(this);
    GetRenderManager().AddRenderable(this, GetRenderQueue());
    m_InRenderables = true;
}

void Projector::RemoveFromManager()
{
    if (RenderManagerExists())
        GetRenderManager().RemoveRenderable(this);
    m_InRenderables = false;
}

ProjectorMatrices Projector::ComputeMatrices() const
{
    Matrix4x4f world;
    GameObject* go = GetGameObjectPtr();
    if (Transform* transform = go != nullptr ? go->QueryTransform() : nullptr)
        world = transform->GetWorldToLocalMatrixNoScale();
    const float n = m_NearClipPlane, f = m_FarClipPlane;
    Matrix4x4f projection;
    if (m_Orthographic)
    {
        const float s = m_OrthographicSize, a = m_AspectRatio;
        projection.SetOrtho(-s * a, s * a, -s, s, n, f);
    }
    else
    {
        projection.SetPerspective(m_FieldOfView, m_AspectRatio, n, f);
    }
    Matrix4x4f flip;
    flip.SetScale(Vector3f(1, 1, -1));

    ProjectorMatrices out;
    out.projector.SetTranslate(Vector3f(0.5f, 0.5f, 0));
    out.projector.MultiplyInPlace(projection).MultiplyInPlace(flip);
    Matrix4x4f half;
    half.SetScale(Vector3f(0.5f, 0.5f, 1));
    out.projector.MultiplyInPlace(half).MultiplyInPlace(world);

    // x becomes the distance along the forward axis.
    Matrix4x4f zToX;
    zToX.Get(0, 0) = 0.0f;
    zToX.Get(0, 2) = 1.0f;
    out.distance = zToX;
    out.distance.Scale(Vector3f(1 / f, 1 / f, 1 / f)).MultiplyInPlace(world);
    const float range = 1 / (f - n);
    out.clip = zToX;
    out.clip.Scale(Vector3f(range, range, range)).Translate(Vector3f(-n, -n, -n)).MultiplyInPlace(world);

    out.worldToClip = projection;
    out.worldToClip.MultiplyInPlace(flip).MultiplyInPlace(world);
    return out;
}

void Projector::Render(const CullResults& results)
{
    Material* material = m_Material;
    if (material == nullptr || !RenderManagerExists())
        return;
    Camera* camera = GetRenderManager().GetCurrentCamera();
    GameObject* go = GetGameObjectPtr();
    const uint32_t ownLayer = go != nullptr ? 1u << (go->GetLayer() & 31u) : 1u;
    if (camera == nullptr || (camera->GetCullingMask() & ownLayer) == 0)
        return;
    Shader* shader = material->GetShader();
    if (shader == nullptr)
        return;
    const ShaderLab::RuntimeShader* runtime = shader->GetRuntimeShader();
    const int passCount =
        runtime != nullptr && runtime->GetSubShaderCount() > 0 ? runtime->GetSubShader(0).GetPassCount() : 0;

    GfxDevice& device = GetGfxDevice();
    const Matrix4x4f savedWorld(device.GetWorldMatrix());
    const Matrix4x4f savedView(device.GetViewMatrix());
    const ProjectorMatrices matrices = ComputeMatrices();
    Plane planes[6];
    ExtractProjectionPlanes(matrices.worldToClip, planes);

    for (const VisibleNode& node : results.visibleNodes)
    {
        if (!IntersectAABBPlanes(node.worldAABB, planes, 6) || (m_IgnoreLayers & node.layerMask) != 0)
            continue;
        BaseRenderer& renderer = *node.renderer;
        // The culling took the world matrix after bringing it up to date.
        Matrix4x4f product = matrices.projector;
        SetBuiltinMatrixByName("_Projector", product.MultiplyInPlace(node.worldMatrix));
        product = matrices.distance;
        SetBuiltinMatrixByName("_ProjectorDistance", product.MultiplyInPlace(node.worldMatrix));
        product = matrices.clip;
        SetBuiltinMatrixByName("_ProjectorClip", product.MultiplyInPlace(node.worldMatrix));
        device.SetWorldMatrixAndType(node.worldMatrix.GetPtr(), node.transformType);
        for (int pass = 0; pass < passCount; ++pass)
        {
            const VertexChannelMap* channels = material->SetPass(pass, 0);
            if (channels == nullptr)
                continue;
            for (int slot = 0; slot < renderer.GetMaterialCount(); ++slot)
            {
                if (ShaderIgnoresProjectors(ResolveMaterialReference(renderer.GetMaterial(slot))))
                    continue;
                renderer.Render(renderer.GetSubsetIndex(slot), *channels);
            }
        }
    }
    device.SetViewMatrix(savedView.GetPtr());
    device.SetWorldMatrix(savedWorld.GetPtr());
}

template <class TransferFunction> void Projector::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.SetVersion(kVersion);
    transfer.Transfer(m_NearClipPlane, "m_NearClipPlane", 2048);
    transfer.Transfer(m_FarClipPlane, "m_FarClipPlane", 2048);
    transfer.Transfer(m_FieldOfView, "m_FieldOfView", 2048);
    transfer.Transfer(m_AspectRatio, "m_AspectRatio");
    transfer.Transfer(m_Orthographic, "m_Orthographic");
    transfer.Align();
    transfer.Transfer(m_OrthographicSize, "m_OrthographicSize");
    transfer.Transfer(m_Material, "m_Material", 2048);
    LayerMaskBitsField ignore{&m_IgnoreLayers};
    transfer.Transfer(ignore, "m_IgnoreLayers");
}

ZEMRA_IMPLEMENT_SERIALIZE(Projector)
} // namespace Zemra
