#include "Runtime/Camera/Camera.h"

#include "Runtime/Camera/RenderingState.h"

#include "Runtime/BaseClasses/MessageHandler.h"
#include "Runtime/BaseClasses/MessageIdentifiers.h"
#include "Runtime/Camera/Culling/LODGroup.h"
#include "Runtime/Camera/Culling/RendererScene.h"
#include "Runtime/Camera/Effects/LensFlare.h"
#include "Runtime/Camera/Effects/Skybox.h"
#include "Runtime/Camera/IntermediateRenderer.h"
#include "Runtime/Camera/Lighting/ForwardLights.h"
#include "Runtime/Camera/Lighting/Light.h"
#include "Runtime/Camera/RenderLoops/GrabPass.h"
#include "Runtime/Camera/RenderLoops/ImageFilters.h"
#include "Runtime/Camera/RenderLoops/RenderTargetClear.h"
#include "Runtime/Camera/RenderManager.h"
#include "Runtime/Camera/RenderTexture.h"
#include "Runtime/Camera/StructTransfer.h"
#include "Runtime/Camera/TempRenderTexturePool.h"
#include "Runtime/Camera/TerrainManagerInterface.h"
#include "Runtime/GameCode/GameObject.h"
#include "Runtime/GameCode/ScriptCallGuards.h"
#include "Runtime/GameCode/TimeManager.h"
#include "Runtime/GameCode/Transform.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/RenderSurfaceBase.h"
#include "Runtime/GfxDevice/ShaderLab/FastPropertyName.h"
#include "Runtime/GfxDevice/ShaderLab/PropertySheet.h"
#include "Runtime/GfxDevice/ShaderLab/ShaderKeyword.h"
#include "Runtime/Serialize/Transfers.h"
#include "Runtime/Settings/QualitySettings.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/SavedPropertySheet.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Shaders/ShaderLab/ShaderState.h"
#include "base/Math/ColorSpace.h"
#include "base/Math/FloatToInt.h"
#include "base/Utilities/Log.h"

#include <algorithm>
#include <cmath>
#include <iterator>

RectInt RectfToRectInt(const Rectf& rect)
{
    auto roundEdge = [](float value)
    {
        const float shifted = value + 0.5f;
        return TruncateFloatToInt(shifted >= 0.0f ? shifted : shifted - 0.99999994f);
    };
    auto unsignedEdge = [](float value)
    {
        const float shifted = value + 0.5f;
        return shifted > 0.0f ? TruncateFloatToInt(std::floor(shifted)) : 0;
    };
    RectInt out;
    out.x = roundEdge(rect.x);
    out.y = roundEdge(rect.y);
    out.width = TruncateFloatToInt(double(unsignedEdge(rect.x + rect.width)) - out.x);
    out.height = TruncateFloatToInt(double(unsignedEdge(rect.y + rect.height)) - out.y);
    return out;
}

void FlipRectForRenderTarget(RectInt& rect)
{
    if (!IsGfxDevicePresent())
        return;
    GfxDevice& device = GetGfxDevice();
    const int renderer = device.GetRenderer();
    const bool gles = renderer == kGfxRendererOpenGLES20 || renderer == kGfxRendererOpenGLES20Alt ||
                      renderer == kGfxRendererOpenGLES30;
    if (gles && !device.GetFlipProjection())
        return;
    if (device.GetActiveRenderTextureCount() > 0 && device.GetActiveRenderTexture(0) != nullptr)
        return;
    const int height = Zemra::RenderManagerExists()
                           ? TruncateFloatToInt(Zemra::GetRenderManager().GetWindowRect().height)
                           : 0;
    const int a = height - rect.y;
    const int b = a - rect.height;
    const int y = std::max(std::min(a, b), 0);
    rect.height = std::max(a, b) - y;
    rect.y = y;
}

void ExtractProjectionPlanes(const Matrix4x4f& m, float planes[6][4])
{
    for (int p = 0; p < 6; ++p)
    {
        const int row = p / 2;
        const float sign = (p % 2 == 0) ? 1.0f : -1.0f;
        for (int c = 0; c < 4; ++c)
            planes[p][c] = m.Get(3, c) + sign * m.Get(row, c);
        const float length = std::sqrt(planes[p][0] * planes[p][0] + planes[p][1] * planes[p][1] +
                                       planes[p][2] * planes[p][2]);
        if (length > 0.0f)
        {
            for (float& value : planes[p])
                value /= length;
        }
    }
}

void ExtractProjectionPlanes(const Matrix4x4f& matrix, Plane planes[6])
{
    float raw[6][4];
    ExtractProjectionPlanes(matrix, raw);
    for (int i = 0; i < 6; ++i)
        planes[i] = Plane{Vector3f(raw[i][0], raw[i][1], raw[i][2]), raw[i][3]};
}

namespace Zemra
{
namespace
{
bool IsFinitePoint(const Vector3f& p)
{
    return std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z);
}

struct TextureReference
{
    int32_t* instanceID;
    static const char* GetTypeString() { return "PPtr<RenderTexture>"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        transfer.TransferPPtrInstanceID(*instanceID, GetTypeString());
    }
};

RenderTexture* ResolveRenderTexture(int32_t instanceID)
{
    Object* object = instanceID != 0 ? PPtrToObject(instanceID) : nullptr;
    return object != nullptr && object->IsDerivedFromClassID(ClassID(RenderTexture))
               ? static_cast<RenderTexture*>(object)
               : nullptr;
}

void HandleCameraTransformChanged(Object* receiver, int32_t, MessageData&)
{
    static_cast<Camera*>(receiver)->OnTransformChanged();
}

// The camera's messages come in the middle of its culling and drawing: their handlers may not
// destroy objects at once.
void SendToGameObject(Camera& camera, const MessageIdentifier& message)
{
    MessageData data;
    if (GameObject* go = camera.GetGameObjectPtr())
        SendMessageRefusingImmediateDestroy(*go, message, data);
}

void SetBuiltinVector(const char* name, float x, float y, float z, float w)
{
    int index = -1;
    if (IsGfxDevicePresent() && FindBuiltinVectorParam(name, &index))
        GetGfxDevice().GetBuiltinParamValues().SetVector(index, x, y, z, w);
    else if (ShaderLab::PropertySheet* global = ShaderLab::GetGlobalShaderProperties())
        global->SetVector4(FastPropertyName::Init(name), x, y, z, w);
}
// The culled lists' nodes as the camera's visible nodes: the scene's renderers (told they
// became visible, and sent "OnWillRenderObject" where they ask for it), the intermediate
// draws queued for every camera and for this one, then the terrains' mesh trees.
void AddVisibleNodes(CullResults& results, RendererScene& scene, const CullingOutput& output,
                     const IntermediateRenderers& sceneIntermediates,
                     const IntermediateRenderers& cameraIntermediates)
{
    const int32_t staticCount = scene.GetStaticNodeCount();
    // Scene handles: static indices are handles, dynamic ones count from the first dynamic node.
    const CullingOutput::List& staticNodes = output.lists[kStaticRenderers];
    const CullingOutput::List& dynamicNodes = output.lists[kDynamicRenderers];
    std::vector<int32_t> visibleHandles(staticNodes.indices.begin(),
                                        staticNodes.indices.begin() + staticNodes.visibleCount);
    for (int32_t i = 0; i < dynamicNodes.visibleCount; ++i)
        visibleHandles.push_back(staticCount + dynamicNodes.indices[static_cast<size_t>(i)]);
    std::vector<Renderer*> willRender;
    for (int32_t handle : visibleHandles)
        if (scene.GetNode(handle).wantsWillRender)
            willRender.push_back(scene.GetRenderer(handle));
    scene.NotifyBecameVisible(visibleHandles);
    // Scripts answering "OnWillRenderObject" may add or remove renderers: deferred; they may not
    // destroy them at once (the camera draws them next).
    scene.LockAddRemove(true);
    for (Renderer* renderer : willRender)
    {
        MessageData data;
        if (GameObject* owner = renderer->GetGameObjectPtr())
            SendMessageRefusingImmediateDestroy(*owner, kOnWillRenderObject, data);
    }
    scene.LockAddRemove(false);
    // Room for every visible node at once, not grown entry by entry.
    results.visibleNodes.reserve(
        results.visibleNodes.size() + visibleHandles.size() +
        static_cast<size_t>(output.lists[kSceneIntermediateRenderers].visibleCount +
                            output.lists[kSceneIntermediateRenderers + 1].visibleCount +
                            output.lists[kTreeRenderers].visibleCount));
    for (int32_t handle : visibleHandles)
    {
        Renderer* renderer = scene.GetRenderer(handle);
        VisibleNode& visible = results.visibleNodes.emplace_back(renderer, renderer->GetWorldMatrix());
        visible.worldAABB = renderer->GetWorldAABB();
        visible.localAABB = renderer->GetLocalAABB();
        visible.layerMask = 1u << std::clamp(static_cast<int>(renderer->GetLayer()), 0, 31);
        visible.transformType = renderer->GetTransformType();
        visible.inverseScale = renderer->GetInverseScale();
    }
    auto addIntermediate = [&results](IntermediateRenderer& renderer, uint32_t layerMask)
    {
        VisibleNode visible(&renderer, renderer.GetWorldMatrix());
        visible.worldAABB = renderer.GetWorldAABB();
        visible.localAABB = renderer.GetLocalAABB();
        visible.layerMask = layerMask;
        visible.transformType = renderer.GetTransformType();
        visible.inverseScale = renderer.GetInverseScale();
        results.visibleNodes.push_back(visible);
    };
    // Draws queued for every camera, then those queued for this one.
    const IntermediateRenderers* lists[] = {&sceneIntermediates, &cameraIntermediates};
    for (int l = 0; l < 2; ++l)
    {
        const CullingOutput::List& visibleList = output.lists[kSceneIntermediateRenderers + l];
        for (int32_t i = 0; i < visibleList.visibleCount; ++i)
        {
            IntermediateRenderer& renderer = lists[l]->Get(static_cast<size_t>(visibleList.indices[i]));
            addIntermediate(renderer, renderer.GetLayerMask());
        }
    }
    // The terrains' mesh trees: intermediate renderers their terrains keep across frames, drawn in
    // the layer their node carries.
    const CullingOutput::List& visibleTrees = output.lists[kTreeRenderers];
    for (int32_t i = 0; i < visibleTrees.visibleCount; ++i)
    {
        const SceneNode& node = results.treeNodes[static_cast<size_t>(visibleTrees.indices[i])];
        if (node.renderer != nullptr && node.renderer->GetRendererType() == kRendererIntermediate)
            addIntermediate(*static_cast<IntermediateRenderer*>(node.renderer),
                            1u << std::clamp(node.layer, 0, 31));
    }
}
} // namespace

Camera::Camera(MemoryLabel label, ObjectCreationMode mode)
    : Behaviour(label, mode), m_RenderLoop(std::make_unique<RenderLoop>(*this)),
      m_ImageFilters(std::make_unique<ImageFilters>())
{
}

Camera::~Camera() = default;

void Camera::InitializeClass()
{
    RegisterMessageHandler(kClassID, kOnTransformChanged, &HandleCameraTransformChanged,
                           kMessageParameterInt);
    RegisterFieldRename("Camera", "is ortho graphic", "orthographic");
}

void Camera::OnTransformChanged()
{
    m_WorldToCameraDirty = true;
    m_WorldToClipDirty = true;
}

void Camera::Reset()
{
    Behaviour::Reset();
    m_ClearFlags = kClearSkybox;
    const float background[4] = {49 / 255.0f, 77 / 255.0f, 121 / 255.0f, 5 / 255.0f};
    std::copy(background, background + 4, m_BackGroundColor);
    m_NormalizedViewPortRect = Rectf{0, 0, 1, 1};
    m_NearClip = 0.3f;
    m_FarClip = 1000.0f;
    m_FieldOfView = 60.0f;
    m_Orthographic = false;
    m_OrthographicSize = 5.0f;
    m_Depth = 0.0f;
    m_CullingMask = 0xFFFFFFFFu;
    m_RenderingPath = -1;
    m_TargetTexture = 0;
    m_TargetDisplay = 0;
    m_HDR = false;
    m_OcclusionCulling = true;
    m_StereoConvergence = 10.0f;
    m_StereoSeparation = 0.022f;
    m_TransparencySortMode = 0;
    m_Aspect = 1.0f;
    m_ImplicitAspect = true;
    m_WorldToCameraDirty = m_ProjectionDirty = m_WorldToClipDirty = true;
}

void Camera::CheckConsistency()
{
    Behaviour::CheckConsistency();
    m_RenderingPath = std::clamp(m_RenderingPath, -1, 2);
    if (!m_Orthographic && m_NearClip < 0.01f)
        m_NearClip = 0.01f;
    m_FarClip = std::max(m_FarClip, m_NearClip + 0.01f);
}

bool Camera::CalculateUsingHDR() const
{
    if (!m_HDR || !IsGfxDevicePresent())
        return false;
    GfxDevice& device = GetGfxDevice();
    if (!GetGraphicsCaps().SupportsRenderTextureFormat(device.GetDefaultHDRRenderTextureFormat()))
        return false;
    const QualitySettings* quality = GetQualitySettingsPtr();
    const QualitySetting* level = quality ? quality->GetCurrentSetting() : nullptr;
    return !level || level->antiAliasing == 0 || GetRenderingPath() == 2;
}

void Camera::CheckHDRSupport()
{
    const QualitySettings* quality = GetQualitySettingsPtr();
    const QualitySetting* level = quality ? quality->GetCurrentSetting() : nullptr;
    if (level && level->antiAliasing > 0 && GetRenderingPath() == 1)
        WarningStringObject(
            "HDR and MultisampleAntiAliasing (in Forward Rendering Path) is not supported. This "
            "camera will render without HDR buffers. Disable Antialiasing in the Quality "
            "settings if you want to use HDR.",
            GetInstanceID());
    if (IsGfxDevicePresent() &&
        !GetGraphicsCaps().SupportsRenderTextureFormat(GetGfxDevice().GetDefaultHDRRenderTextureFormat()))
        WarningStringObject("HDR RenderTexture format is not supported on this platform. This camera will "
                            "render without HDR buffers.",
                            GetInstanceID());
}

void Camera::AwakeAfterLoad(int32_t mode)
{
    Behaviour::AwakeAfterLoad(mode);
    if (m_HDR)
        CheckHDRSupport();
    if ((mode & 1) == 0 && IsAddedToManager() && RenderManagerExists())
    {
        GetRenderManager().RemoveCamera(this);
        GetRenderManager().AddCamera(this);
    }
    m_WorldToCameraDirty = m_ProjectionDirty = m_WorldToClipDirty = true;
    if (m_ImplicitAspect)
        UpdateAspect();
}

void Camera::AddToManager()
{
    if (RenderManagerExists())
        GetRenderManager().AddCamera(this);
    if (m_ImplicitAspect)
        UpdateAspect();
    // One display on this platform: a camera for another display switches itself off.
    if (m_TargetDisplay >= 1)
        SetEnabled(false);
}

void Camera::RemoveFromManager()
{
    if (RenderManagerExists())
        GetRenderManager().RemoveCamera(this);
}

void Camera::SetFov(float degrees)
{
    m_FieldOfView = degrees;
    MarkProjectionDirty();
}

void Camera::SetNear(float distance)
{
    m_NearClip = distance;
    MarkProjectionDirty();
}

void Camera::SetFar(float distance)
{
    m_FarClip = distance;
    MarkProjectionDirty();
}

void Camera::SetOrthographicSize(float size)
{
    m_OrthographicSize = size;
    MarkProjectionDirty();
}

void Camera::SetOrthographic(bool orthographic)
{
    m_Orthographic = orthographic;
    MarkProjectionDirty();
}

void Camera::SetAspect(float aspect)
{
    m_Aspect = aspect;
    m_ImplicitAspect = false;
    MarkProjectionDirty();
}

void Camera::SetNormalizedViewportRect(const Rectf& rect)
{
    m_NormalizedViewPortRect = rect;
    if (m_ImplicitAspect)
        UpdateAspect();
}

void Camera::SetDepth(float depth)
{
    m_Depth = depth;
    if (IsAddedToManager())
    {
        RemoveFromManager();
        AddToManager();
    }
}

void Camera::SetBackgroundColor(const float color[4])
{
    std::copy(color, color + 4, m_BackGroundColor);
}

void Camera::SetTargetTexture(int32_t instanceID)
{
    const bool buffersSet = m_TargetColorSurfaceCount != 1 || m_TargetColorSurfaces[0] != nullptr ||
                            m_TargetDepthSurface != nullptr;
    if (instanceID == m_TargetTexture && !buffersSet)
        return;
    // The texture alone decides: target buffers set before give way to the back buffer.
    m_TargetTexture = instanceID;
    std::fill(std::begin(m_TargetColorSurfaces), std::end(m_TargetColorSurfaces), nullptr);
    std::fill(std::begin(m_TargetTexturesOrigin), std::end(m_TargetTexturesOrigin), 0);
    m_TargetColorSurfaceCount = 1;
    m_TargetDepthSurface = nullptr;
    TargetChanged();
}

void Camera::TargetChanged()
{
    if (m_ImplicitAspect)
        UpdateAspect();
    if (IsAddedToManager() && RenderManagerExists())
    {
        GetRenderManager().RemoveCamera(this);
        GetRenderManager().AddCamera(this);
    }
}

void Camera::SetTargetBuffers(RenderTexture* texture, int count, RenderSurfaceBase* const* colorSurfaces,
                              RenderSurfaceBase* depthSurface, RenderTexture* const* originTextures)
{
    count = std::clamp(count, 1, kMaxTargetSurfaces);
    auto colorAt = [&](int i) { return colorSurfaces != nullptr ? colorSurfaces[i] : nullptr; };
    auto originAt = [&](int i) { return originTextures != nullptr ? originTextures[i] : nullptr; };
    const int32_t textureID = texture != nullptr ? texture->GetInstanceID() : 0;
    if (textureID == m_TargetTexture)
    {
        if (texture != nullptr)
            return;
        bool same = count == m_TargetColorSurfaceCount && depthSurface == m_TargetDepthSurface;
        for (int i = 0; same && i < count; ++i)
            same = colorAt(i) == m_TargetColorSurfaces[i];
        if (same)
            return;
    }
    const bool wasCurrent = RenderManagerExists() && GetRenderManager().GetCurrentCamera() == this;
    const bool hadTarget = HasTargetTexture();

    m_TargetTexture = textureID;
    for (int i = 0; i < kMaxTargetSurfaces; ++i)
    {
        m_TargetColorSurfaces[i] = i < count ? colorAt(i) : nullptr;
        RenderTexture* origin = i < count ? originAt(i) : nullptr;
        m_TargetTexturesOrigin[i] = origin != nullptr ? origin->GetInstanceID() : 0;
    }
    m_TargetColorSurfaceCount = count;
    m_TargetDepthSurface = depthSurface;

    TargetChanged();
    if (wasCurrent && hadTarget && (texture != nullptr || originAt(0) != nullptr))
        GetRenderManager().SetCurrentCamera(this);
}

void Camera::SetTargetBuffersFromTexture(RenderTexture* texture)
{
    RenderSurfaceBase* color = nullptr;
    RenderSurfaceBase* depth = nullptr;
    if (texture != nullptr)
    {
        color = texture->GetColorSurface();
        depth = texture->GetDepthSurface();
    }
    else if (IsGfxDevicePresent())
    {
        color = GetGfxDevice().GetBackBufferColorSurface();
        depth = GetGfxDevice().GetBackBufferDepthSurface();
    }
    SetTargetBuffers(texture, 1, &color, depth, &texture);
}

RenderSurfaceBase* Camera::GetTargetColorSurface(int index) const
{
    return index >= 0 && index < kMaxTargetSurfaces ? m_TargetColorSurfaces[index] : nullptr;
}

bool Camera::UsesTargetBuffers() const
{
    const RenderSurfaceBase* first = m_TargetColorSurfaces[0];
    if (first == nullptr || first->backBuffer ||
        (IsGfxDevicePresent() && first == GetGfxDevice().GetBackBufferColorSurface()))
        return false;
    for (int i = 0; i < m_TargetColorSurfaceCount; ++i)
    {
        if (m_TargetTexturesOrigin[i] == 0)
            continue;
        // A texture that is gone, or released its surfaces since, leaves nothing to draw into.
        const RenderTexture* origin = ResolveRenderTexture(m_TargetTexturesOrigin[i]);
        const RenderSurfaceBase* surface = m_TargetColorSurfaces[i];
        if (origin == nullptr ||
            (surface != origin->GetColorSurface() && surface != origin->GetResolveSurface()))
            return false;
    }
    return true;
}

void Camera::SetTargetActive(int flags)
{
    if (m_FilterTarget != nullptr)
    {
        BindFilterTarget(flags);
        return;
    }
    RenderTexture* target = RenderTexture::GetCreatedOrNull(GetTargetRenderTexture());
    if (target == nullptr && UsesTargetBuffers())
    {
        RenderTexture* origins[kMaxTargetSurfaces] = {};
        for (int i = 0; i < m_TargetColorSurfaceCount; ++i)
            origins[i] = ResolveRenderTexture(m_TargetTexturesOrigin[i]);
        (void)RenderTexture::SetActiveSurfaces(m_TargetColorSurfaceCount, m_TargetColorSurfaces,
                                               m_TargetDepthSurface, origins, 0, -1, flags);
        return;
    }
    (void)RenderTexture::SetActive(target, 0, -1, flags);
}

RenderTexture* Camera::GetTargetRenderTexture() const
{
    return ResolveRenderTexture(m_TargetTexture);
}

bool Camera::HasTargetTexture() const
{
    return GetTargetRenderTexture() != nullptr || ResolveRenderTexture(m_TargetTexturesOrigin[0]) != nullptr;
}

void Camera::SetProjectionMatrix(const Matrix4x4f& matrix)
{
    m_Projection = matrix;
    m_ImplicitProjection = false;
    m_WorldToClipDirty = true;
    if (matrix[2] == 0.0f && matrix[6] == 0.0f)
    {
        m_FrustumReference = matrix;
        m_ImplicitNearPlaneProjection = false;
    }
}

void Camera::ResetProjectionMatrix()
{
    m_ImplicitProjection = true;
    m_ImplicitNearPlaneProjection = true;
    MarkProjectionDirty();
}

Matrix4x4f Camera::GetImplicitProjection(float nearPlane, float farPlane) const
{
    Matrix4x4f projection;
    if (m_Orthographic)
        projection.SetOrtho(-m_OrthographicSize * m_Aspect, m_OrthographicSize * m_Aspect,
                            -m_OrthographicSize, m_OrthographicSize, nearPlane, farPlane);
    else
        projection.SetPerspective(m_FieldOfView, m_Aspect, nearPlane, farPlane);
    return projection;
}

Matrix4x4f Camera::GetProjectionWithNearPlane(float nearPlane)
{
    if (m_ImplicitNearPlaneProjection)
        return GetImplicitProjection(nearPlane, m_FarClip);
    // The reference frustum's edges at the new near plane.
    const Matrix4x4f& r = m_FrustumReference;
    const float left = nearPlane * (r.Get(0, 2) - 1.0f) / r.Get(0, 0);
    const float right = nearPlane * (r.Get(0, 2) + 1.0f) / r.Get(0, 0);
    const float bottom = nearPlane * (r.Get(1, 2) - 1.0f) / r.Get(1, 1);
    const float top = nearPlane * (r.Get(1, 2) + 1.0f) / r.Get(1, 1);
    Matrix4x4f projection;
    projection.SetFrustum(left, right, top, bottom, nearPlane, m_FarClip);
    return projection;
}

const Matrix4x4f& Camera::GetWorldToCameraMatrix()
{
    if (m_WorldToCameraDirty)
    {
        Matrix4x4f flip;
        flip.SetScale(Vector3f(1, 1, -1));
        Transform* transform = GetGameObjectPtr() ? GetGameObjectPtr()->QueryTransform() : nullptr;
        const Matrix4x4f view = transform ? transform->GetWorldToLocalMatrixNoScale() : Matrix4x4f();
        MultiplyMatrices3x4(flip, view, m_WorldToCamera);
        m_WorldToCameraDirty = false;
    }
    return m_WorldToCamera;
}

const Matrix4x4f& Camera::GetProjectionMatrix()
{
    if (m_ProjectionDirty && m_ImplicitProjection)
        m_Projection = GetImplicitProjection(m_NearClip, m_FarClip);
    m_ProjectionDirty = false;
    return m_Projection;
}

const Matrix4x4f& Camera::GetWorldToClipMatrix()
{
    if (m_WorldToClipDirty)
    {
        const Matrix4x4f& projection = GetProjectionMatrix();
        const Matrix4x4f& view = GetWorldToCameraMatrix();
        for (int row = 0; row < 4; ++row)
        {
            for (int column = 0; column < 4; ++column)
            {
                float sum = 0;
                for (int k = 0; k < 4; ++k)
                    sum += projection.Get(row, k) * view.Get(k, column);
                m_WorldToClip.Get(row, column) = sum;
            }
        }
        m_WorldToClipDirty = false;
    }
    return m_WorldToClip;
}

Matrix4x4f Camera::GetCameraToWorldMatrix()
{
    Matrix4x4f inverse;
    (void)GetWorldToCameraMatrix().Invert(inverse);
    return inverse;
}

Vector3f Camera::GetPosition()
{
    Transform* transform = GetGameObjectPtr() ? GetGameObjectPtr()->QueryTransform() : nullptr;
    return transform ? transform->GetPosition() : Vector3f(0, 0, 0);
}

float Camera::GetFarPlaneWorldWidth()
{
    Matrix4x4f clipToCamera;
    if (!GetProjectionMatrix().Invert(clipToCamera))
        return 0.0f;
    // The view's left and right edges at mid depth, taken along their rays to the far plane
    // (camera space looks down -z).
    Vector3f edges[2];
    for (int side = 0; side < 2; ++side)
    {
        const float clip[4] = {side == 0 ? -1.0f : 1.0f, 0.0f, 0.0f, 1.0f};
        float point[4] = {0, 0, 0, 0};
        for (int row = 0; row < 4; ++row)
            for (int column = 0; column < 4; ++column)
                point[row] += clipToCamera.Get(row, column) * clip[column];
        if (point[3] == 0.0f)
            return 0.0f;
        edges[side] = Vector3f(point[0], point[1], point[2]) / point[3];
        if (!m_Orthographic && edges[side].z != 0.0f)
            edges[side] = edges[side] * (m_FarClip / -edges[side].z);
    }
    const float width = Magnitude(edges[1] - edges[0]);
    return std::isfinite(width) ? width : 0.0f;
}

Rectf Camera::GetRenderRectangle(bool ignoreWindowOffset) const
{
    Rectf base;
    if (const RenderTexture* target = GetTargetRenderTexture())
        base = Rectf{0, 0, static_cast<float>(target->GetWidth()), static_cast<float>(target->GetHeight())};
    else if (UsesTargetBuffers())
        base = Rectf{0, 0, static_cast<float>(m_TargetColorSurfaces[0]->width),
                     static_cast<float>(m_TargetColorSurfaces[0]->height)};
    else if (RenderManagerExists())
    {
        base = GetRenderManager().GetWindowRect();
        if (ignoreWindowOffset)
            base.x = base.y = 0;
    }
    const Rectf& v = m_NormalizedViewPortRect;
    Rectf r{v.x * base.width + base.x, v.y * base.height + base.y, v.width * base.width,
            v.height * base.height};
    // Each edge limited to the base rectangle.
    const float left = std::clamp(r.x, base.x, base.x + base.width);
    const float right = std::clamp(r.x + r.width, base.x, base.x + base.width);
    const float bottom = std::clamp(r.y, base.y, base.y + base.height);
    const float top = std::clamp(r.y + r.height, base.y, base.y + base.height);
    return Rectf{left, bottom, std::max(right - left, 0.0f), std::max(top - bottom, 0.0f)};
}

Rectf Camera::GetRenderTargetRect() const
{
    if (m_FilterTarget != nullptr)
        return Rectf{0, 0, static_cast<float>(m_FilterTarget->GetWidth()),
                     static_cast<float>(m_FilterTarget->GetHeight())};
    return GetRenderRectangle(false);
}

void Camera::UpdateAspect()
{
    const Rectf rect = GetRenderRectangle(true);
    m_Aspect = rect.height != 0.0f ? rect.width / rect.height : 1.0f;
    m_ImplicitAspect = true;
    MarkProjectionDirty();
}

bool Camera::WorldToScreenPoint(const Vector3f& p, Vector3f& out)
{
    const RectInt v = RectfToRectInt(GetRenderRectangle(true));
    const Matrix4x4f& c = GetWorldToClipMatrix();
    auto row = [&](int r) { return c.Get(r, 0) * p.x + c.Get(r, 1) * p.y + c.Get(r, 2) * p.z + c.Get(r, 3); };
    const float w = row(3);
    if (std::fabs(w) <= 1e-7f)
    {
        out = Vector3f(0, 0, 0);
        return false;
    }
    const Matrix4x4f cameraToWorld = GetCameraToWorldMatrix();
    const Vector3f position = cameraToWorld.GetPosition();
    const Vector3f axis = cameraToWorld.GetAxisZ();
    const Vector3f d = p - position;
    out = Vector3f(v.x + (row(0) / w + 1) * v.width * 0.5f, v.y + (row(1) / w + 1) * v.height * 0.5f,
                   -(d.x * axis.x + d.y * axis.y + d.z * axis.z));
    // A degenerate projection (a field of view, aspect or size of 0, near = far) has no point to give.
    if (!IsFinitePoint(out))
    {
        out = Vector3f(0, 0, 0);
        return false;
    }
    return true;
}

bool Camera::ScreenToWorldPoint(const Vector3f& s, Vector3f& out)
{
    out = Vector3f(0, 0, 0);
    const RectInt v = RectfToRectInt(GetRenderRectangle(true));
    Matrix4x4f i;
    (void)GetWorldToClipMatrix().Invert(i);
    const Matrix4x4f cameraToWorld = GetCameraToWorldMatrix();
    const Vector3f position = cameraToWorld.GetPosition();
    const Vector3f axis = cameraToWorld.GetAxisZ();
    // A point of the view ray at some depth, then moved along the ray to the asked distance.
    const float clip[4] = {(s.x - v.x) * 2.0f / v.width - 1.0f, (s.y - v.y) * 2.0f / v.height - 1.0f, 0.95f,
                           1.0f};
    auto row = [&](int r)
    { return i.Get(r, 0) * clip[0] + i.Get(r, 1) * clip[1] + i.Get(r, 2) * clip[2] + i.Get(r, 3) * clip[3]; };
    const float w = row(3);
    if (std::fabs(w) <= 1e-7f)
        return false;
    const Vector3f q(row(0) / w, row(1) / w, row(2) / w);
    const Vector3f offset = q - position;
    const float d = -Dot(offset, axis);
    if (std::fabs(d) < 1e-6f)
        return false;
    const bool affine =
        i.Get(3, 0) == 0.0f && i.Get(3, 1) == 0.0f && i.Get(3, 2) == 0.0f && i.Get(3, 3) == 1.0f;
    out = affine ? q + axis * (d - s.z) : position + offset * (s.z / d);
    // A degenerate projection or an empty viewport unprojects to no point.
    if (!IsFinitePoint(out))
    {
        out = Vector3f(0, 0, 0);
        return false;
    }
    return true;
}

Vector3f Camera::WorldToViewportPoint(const Vector3f& point)
{
    Vector3f screen;
    (void)WorldToScreenPoint(point, screen);
    return ScreenToViewportPoint(screen);
}

Vector3f Camera::ScreenToViewportPoint(const Vector3f& s) const
{
    const Rectf r = GetRenderRectangle(true);
    return Vector3f((s.x - r.x) / r.width, (s.y - r.y) / r.height, s.z);
}

Vector3f Camera::ViewportToWorldPoint(const Vector3f& v)
{
    const Rectf r = GetRenderRectangle(true);
    Vector3f world;
    (void)ScreenToWorldPoint(Vector3f(r.x + v.x * r.width, r.y + v.y * r.height, v.z), world);
    return world;
}

Ray Camera::ScreenPointToRay(const Vector3f& s)
{
    Ray ray{GetPosition(), Vector3f(0, 0, 1)};
    Vector3f nearPoint;
    if (!ScreenToWorldPoint(Vector3f(s.x, s.y, m_NearClip), nearPoint))
        return ray;
    if (m_Orthographic)
    {
        // Camera space looks down -z.
        const Vector3f axis = GetCameraToWorldMatrix().GetAxisZ();
        return Ray{nearPoint, -axis / Magnitude(axis)};
    }
    Vector3f farPoint;
    if (!ScreenToWorldPoint(Vector3f(s.x, s.y, m_NearClip + 1000.0f), farPoint))
        return ray;
    return Ray{nearPoint, Normalize(farPoint - nearPoint)};
}

Vector3f Camera::ViewportToCameraPoint(const Vector3f& v)
{
    Matrix4x4f i;
    (void)GetProjectionMatrix().Invert(i);
    const float clip[4] = {2.0f * v.x - 1.0f, 2.0f * v.y - 1.0f,
                           2.0f * ((v.z - m_NearClip) / m_FarClip) - 1.0f, 1.0f};
    auto row = [&](int r)
    { return i.Get(r, 0) * clip[0] + i.Get(r, 1) * clip[1] + i.Get(r, 2) * clip[2] + i.Get(r, 3) * clip[3]; };
    const float w = row(3);
    if (std::fabs(w) <= 1e-7f)
        return Vector3f(0, 0, v.z);
    return Vector3f(row(0) / w, row(1) / w, v.z);
}

bool Camera::IsValidToRender() const
{
    const Rectf& r = m_NormalizedViewPortRect;
    if (r.width <= 1e-5f || r.height <= 1e-5f)
        return false;
    if (r.x >= 1 || r.x + r.width <= 0 || r.y >= 1 || r.y + r.height <= 0)
        return false;
    if (m_FarClip <= m_NearClip)
        return false;
    if (!m_Orthographic && m_NearClip <= 0)
        return false;
    return std::fabs(m_Orthographic ? m_OrthographicSize : m_FieldOfView) >= 1e-6f;
}

int Camera::GetRenderingPath() const
{
    int path = m_RenderingPath == -1 ? 1 : m_RenderingPath;
    if (path == 2 && (!GetGraphicsCaps().hasHighEndGfx || m_Orthographic))
        path = 1;
    if (path == 1 && GetGraphicsCaps().shaderLevel < 20)
        path = 0;
    return path;
}

void Camera::GetClipPlaneDistances(float& n, float& f) const
{
    n = m_NearClip;
    f = m_FarClip;
    if (m_ImplicitProjection)
        return;
    // An explicit projection whose 3x3 part is diagonal (no skew, no off-centre frustum)
    // names its own planes: row 3 plus and minus row 2 give the near and far plane.
    const Matrix4x4f& p = m_Projection;
    for (int row = 0; row < 3; ++row)
        for (int column = 0; column < 3; ++column)
            if (row != column && p.Get(row, column) != 0.0f)
                return;
    const float nearLength =
        Magnitude(Vector3f(p.Get(3, 0) + p.Get(2, 0), p.Get(3, 1) + p.Get(2, 1), p.Get(3, 2) + p.Get(2, 2)));
    const float farLength =
        Magnitude(Vector3f(p.Get(3, 0) - p.Get(2, 0), p.Get(3, 1) - p.Get(2, 1), p.Get(3, 2) - p.Get(2, 2)));
    // A matrix without depth planes keeps the clip fields.
    if (!(nearLength > 0.0f) || !(farLength > 0.0f))
        return;
    n = -(p.Get(3, 3) + p.Get(2, 3)) / nearLength;
    f = (p.Get(3, 3) - p.Get(2, 3)) / farLength;
}

void Camera::GetZBufferParams(float out[4])
{
    float n = 0.0f, f = 0.0f;
    GetClipPlaneDistances(n, f);
    out[0] = 1.0f - f / n;
    out[1] = f / n;
    out[2] = out[0] / f;
    out[3] = out[1] / f;
}

void Camera::GetClearColor(float out[4]) const
{
    std::copy(m_BackGroundColor, m_BackGroundColor + 4, out);
    if (GetActiveColorSpace() == 1)
    {
        for (int i = 0; i < 3; ++i)
            out[i] = GammaToLinearComponent(out[i]);
    }
}

void Camera::Cull(CullResults& results)
{
    if (m_IsCulling)
    {
        ErrorStringObject("Recursive culling with the same camera is not possible.", GetInstanceID());
        return;
    }
    if (!IsValidToRender())
        return;
    SendToGameObject(*this, kOnPreCull);
    GameObject* go = GetGameObjectPtr();
    if (!go || !go->IsActive() || !GetEnabled())
        return;
    m_IsCulling = true;
    // Terrains queue their patches for this camera before its lists are culled.
    if (m_CullingMask != 0)
        if (ITerrainManager* terrains = GetITerrainManager())
            terrains->PrepareTerrainsForCamera(m_CullingMask);

    RendererScene& scene = GetRendererScene();
    scene.ApplyDirtyBounds();
    ExtractProjectionPlanes(GetWorldToClipMatrix(), results.planes);
    results.cullingMask = m_CullingMask;
    results.visibleNodes.clear();

    SceneCullingParameters params;
    ExtractProjectionPlanes(GetWorldToClipMatrix(), params.planes);
    params.planeCount = 6;
    params.cullingMask = m_CullingMask;
    // No per-layer distances are kept: every layer ends at the far plane.
    params.layerCullMode = kLayerCullPlanar;
    std::fill(std::begin(params.layerCullDistances), std::end(params.layerCullDistances),
              params.planes[kFarCullingPlane].distance);
    params.worldToClip = GetWorldToClipMatrix();
    params.cameraPosition = GetPosition();
    const IntermediateRenderers& sceneIntermediates = GetSceneIntermediateRenderers();
    // The baked objects' nodes first (none without baked data), then every other renderer.
    const int32_t staticCount = scene.GetStaticNodeCount();
    params.renderers[kStaticRenderers] =
        RendererCullData{scene.GetBoundsArray(), scene.GetNodes(), staticCount};
    params.renderers[kDynamicRenderers] =
        RendererCullData{scene.GetDynamicBounds(), scene.GetDynamicNodes(), scene.GetDynamicNodeCount()};
    params.renderers[kSceneIntermediateRenderers] =
        RendererCullData{sceneIntermediates.GetBoundsArray(), sceneIntermediates.GetNodes(),
                         static_cast<int32_t>(sceneIntermediates.GetCount())};
    params.renderers[kCameraIntermediateRenderers] =
        RendererCullData{m_IntermediateRenderers.GetBoundsArray(), m_IntermediateRenderers.GetNodes(),
                         static_cast<int32_t>(m_IntermediateRenderers.GetCount())};
    // The terrains' trees drawn as meshes this frame, prepared by the terrain work above.
    results.treeNodes.clear();
    results.treeBounds.clear();
    if (m_CullingMask != 0)
        if (ITerrainManager* terrains = GetITerrainManager())
            terrains->CollectTreeMeshesForCulling(results.treeNodes, results.treeBounds);
    params.renderers[kTreeRenderers] = RendererCullData{results.treeBounds.data(), results.treeNodes.data(),
                                                        static_cast<int32_t>(results.treeNodes.size())};
    // Occlusion culling where the camera asks for it and the scene has baked data bound.
    params.bakedData = scene.GetBakedData();
    params.occlusionQuery = scene.GetOcclusionQuery();
    params.gateStates = scene.GetGateStates();
    params.useOcclusion = m_OcclusionCulling && params.bakedData != nullptr;
    params.useOcclusionForShadows = params.useOcclusion;
    // The levels of detail this camera sees, one mask byte per LOD group.
    std::vector<uint8_t> lodMasks;
    std::vector<float> lodFades;
    if (LODGroupManagerExists())
    {
        LODGroupManager& lodGroups = GetLODGroupManager();
        ApplyQualityLODSettings(lodGroups);
        LODParameters lodParameters;
        lodParameters.worldCameraPosition = params.cameraPosition;
        lodParameters.fieldOfView = m_FieldOfView;
        lodParameters.orthoSize = m_OrthographicSize;
        lodParameters.cameraPixelHeight = TruncateFloatToInt(GetRenderRectangle(false).height);
        lodParameters.isOrthographic = m_Orthographic;
        lodMasks.resize(lodGroups.GetEntryCount());
        lodFades.resize(lodGroups.GetEntryCount());
        lodGroups.CalculateLODMasks(lodParameters, lodMasks.data(), lodFades.data());
        params.lodMasks = lodMasks.data();
        params.lodGroupCount = static_cast<uint32_t>(lodMasks.size());
    }
    CullingOutput& output = results.sceneCulling;
    output.Reset(params.renderers);
    if (params.useOcclusion)
        CullNodesOcclusion(params, output);
    else
        CullNodesFrustum(params, output);

    AddVisibleNodes(results, scene, output, sceneIntermediates, m_IntermediateRenderers);
    CullLights(results);
    results.sceneCullingParameters = params;
    PrepareShadowCullData(*this, GetPosition(), nullptr, -1, &results.sceneCullingParameters,
                          results.shadowCullData);
    results.shadowCullData.cameraCullingOutput = params.useOcclusion ? &results.sceneCulling : nullptr;
    results.hasShadowCullData = true;
    results.valid = true;
    m_IsCulling = false;
}

void Camera::CullLights(CullResults& results)
{
    LightCullingParameters params;
    std::copy(&results.planes[0][0], &results.planes[0][0] + 24, &params.planes[0][0]);
    params.worldToClip = GetWorldToClipMatrix();
    params.cameraPosition = GetPosition();
    params.viewDirection = GetCameraToWorldMatrix().MultiplyVector3(Vector3f(0, 0, -1));
    params.nearDistance = m_NearClip;
    params.farDistance = m_FarClip;
    params.cullingMask = m_CullingMask;
    const QualitySettings* quality = GetQualitySettingsPtr();
    params.shadowDistance = quality ? quality->GetShadowDistance() : 0.0f;
    if (results.sceneCulling.hasOcclusion)
        params.occlusion = &results.sceneCulling.occlusion;
    CullLightsForCamera(params, results.lights);
    results.lightIndices.clear();
    // Without visible lights every node's list is empty: the renderers are not asked.
    const bool anyLights = !results.lights.records.empty();
    const bool dualLightmaps = anyLights && GetSceneLightmapsDual();
    for (VisibleNode& node : results.visibleNodes)
    {
        node.lightIndexStart = static_cast<uint32_t>(results.lightIndices.size());
        if (anyLights)
            CollectObjectLightIndices(results.lights, node.worldAABB, node.localAABB, node,
                                      node.renderer->GetRendererType(), node.layerMask,
                                      node.renderer->IsLightmapped(), dualLightmaps, results.lightIndices);
        node.lightIndexCount = static_cast<uint32_t>(results.lightIndices.size()) - node.lightIndexStart;
    }
}

void SetGUILayerRenderer(GUILayerRenderer renderer)
{
    if (RenderingState* area = GetRenderingState())
        area->guiLayerRenderer = renderer;
}

bool HasGUILayerRenderer()
{
    RenderingState* area = GetRenderingState();
    return area != nullptr && area->guiLayerRenderer != nullptr;
}

void Camera::Render(CullResults& results)
{
    if (!IsValidToRender() || !results.valid)
        return;
    if (m_IsRendering)
    {
        WarningStringObject(
            "Attempting to render from a camera that is currently rendering. Create a copy of the "
            "camera (Camear.CopyFrom) if you wish to do this.",
            GetInstanceID());
        return;
    }
    m_IsRendering = true;
    const Vector3f position = GetPosition();
    const TimeManager* time = GetTimeManagerPtr();
    m_Velocity = m_HasRendered && time != nullptr
                     ? (position - m_LastRenderPosition) * time->GetInvDeltaTime()
                     : Vector3f(0, 0, 0);
    m_LastRenderPosition = position;
    m_HasRendered = true;
    GetRenderManager().SetCurrentCamera(this);
    RenderDepthTextures(results);
    m_UsingHDR = CalculateUsingHDR();
    m_FiltersUseOpaqueTexture = CalculateUsesOpaqueTexture();
    m_FiltersGrabbed = CalculateGrabbed();
    m_ImageFilters->Prepare(m_FiltersUseOpaqueTexture, m_UsingHDR, CalculateImageFilterAntiAliasing());
    m_FilterTarget = nullptr;
    if (RenderTexture* first = m_ImageFilters->GetFirstTexture(); first != nullptr && !m_FiltersGrabbed)
    {
        // A target whose clear mode keeps the previous image hands that image on.
        RenderTexture* target = GetTargetRenderTexture();
        if (target != nullptr && (m_ClearFlags == kClearDepth || m_ClearFlags == kClearNothing))
            ImageFilters::Blit(target, first);
        m_FilterTarget = first;
    }
    SetupRender(2 | 4);
    if (IsValidToRender())
    {
        SendToGameObject(*this, kOnPreRender);
        m_RenderLoop->Run(GetRenderingPath(), results);
        SendToGameObject(*this, kOnPostRender);
        GetGfxDevice().SetUserBackfaceMode(false);
        // A script that switched the camera off in "OnPostRender" gets no flares, OnRenderObject
        // calls, final filters or GUI layer from it in that frame.
        if (GetEnabled())
        {
            RenderCameraFlares(*this);
            GetRenderManager().InvokeOnRenderObjectCallbacks();
            if (m_FiltersGrabbed)
                GrabIntoFilterSource(
                    m_ImageFilters->GetTextureAfterOpaqueFilters(m_FiltersUseOpaqueTexture, true));
            m_ImageFilters->DoRender(GetTargetRenderTexture(), m_FiltersUseOpaqueTexture, false,
                                     m_FiltersGrabbed, m_UsingHDR);
        }
        else if (m_FilterTarget != nullptr)
        {
            // The filters' textures go back unread: the camera's own target is bound again.
            m_FilterTarget = nullptr;
            SetTargetActive(0);
        }
        m_ImageFilters->ReleaseTextures();
        RenderingState* area = GetRenderingState();
        if (GetEnabled() && area != nullptr && area->guiLayerRenderer != nullptr)
            area->guiLayerRenderer(*this);
    }
    m_IsRendering = false;
    m_FilterTarget = nullptr;
    m_IntermediateRenderers.Clear();
    ReleaseGrabPassTextures();
    ReleaseDepthTextures();
    m_RenderLoop->ReleaseRenderLoopTextures();
}

void Camera::AddImageFilter(const ImageFilter& filter)
{
    m_ImageFilters->AddImageFilter(filter);
}

void Camera::RemoveImageFilter(const ImageFilter& filter)
{
    m_ImageFilters->RemoveImageFilter(filter);
}

bool Camera::IsAntiAliasingInEffect() const
{
    const QualitySettings* quality = GetQualitySettingsPtr();
    const QualitySetting* level = quality ? quality->GetCurrentSetting() : nullptr;
    return IsGfxDevicePresent() && GetGraphicsCaps().hasMultiSampleRenderTexture && level != nullptr &&
           level->antiAliasing >= 2;
}

bool Camera::CalculateUsesOpaqueTexture() const
{
    if (GetRenderingPath() == 2)
        return true;
    return !m_ImageFilters->GetOpaqueFilters().empty() && !IsAntiAliasingInEffect();
}

bool Camera::CalculateGrabbed() const
{
    if (CalculateUsesOpaqueTexture() || HasTargetTexture())
        return false;
    return IsAntiAliasingInEffect() || (m_ClearFlags != kClearSkybox && m_ClearFlags != kClearSolidColor);
}

int Camera::CalculateImageFilterAntiAliasing() const
{
    if (!IsAntiAliasingInEffect() || CalculateUsesOpaqueTexture())
        return 1;
    const QualitySettings* quality = GetQualitySettingsPtr();
    return quality->GetCurrentSetting()->antiAliasing;
}

void Camera::GrabIntoFilterSource(RenderTexture* source)
{
    if (source == nullptr)
        return;
    RectInt rect = RectfToRectInt(GetRenderRectangle(false));
    rect.width = std::min(rect.width, source->GetWidth());
    rect.height = std::min(rect.height, source->GetHeight());
    source->GrabPixels(rect.x, rect.y, rect.width, rect.height);
    source->FixVerticalTexelSizeSign(false);
}

void Camera::RenderImageFiltersAfterOpaque()
{
    ImageFilters& filters = *m_ImageFilters;
    if (filters.GetFirstTexture() == nullptr)
        return;
    if (m_FiltersGrabbed)
        GrabIntoFilterSource(filters.GetFirstTexture());
    filters.DoRender(GetTargetRenderTexture(), m_FiltersUseOpaqueTexture, true, m_FiltersGrabbed, m_UsingHDR);
    if (m_FiltersGrabbed)
        return;
    // The camera goes on into the texture after the opaque filters.
    RenderTexture* next = filters.GetTextureAfterOpaqueFilters(m_FiltersUseOpaqueTexture, false);
    if (next == nullptr)
        return;
    m_FilterTarget = next;
    BindFilterTarget(0);
    SetupRender(0);
}

void Camera::BindFilterTarget(int flags)
{
    // The texture after the opaque filters keeps the scene depth of the first texture for the
    // transparent geometry.
    RenderTexture* first = m_ImageFilters->GetFirstTexture();
    if (m_FilterTarget == first || first == nullptr)
    {
        (void)RenderTexture::SetActive(m_FilterTarget, 0, -1, flags);
        return;
    }
    m_FilterTarget->CreateIfNeeded();
    RenderSurfaceBase* color = m_FilterTarget->GetColorSurface();
    RenderTexture* textures[1] = {m_FilterTarget};
    (void)RenderTexture::SetActiveSurfaces(1, &color, first->GetDepthSurface(), textures, 0, -1, flags);
}

void Camera::ReleaseDepthTextures()
{
    if (m_DepthTexture && GetTempRenderTexturePool())
        GetTempRenderTexturePool()->Release(m_DepthTexture);
    m_DepthTexture = nullptr;
}

void Camera::RenderDepthTextures(CullResults& results)
{
    static const int s_SoftParticles = ShaderKeyword::Create("SOFTPARTICLES_ON");
    ShaderKeywordSet& keywords = ShaderLab::GetPassRenderContext().keywords;
    const ShaderKeywordSet softBit =
        s_SoftParticles < kMaxShaderKeywords ? ShaderKeywordSet(1) << s_SoftParticles : 0;
    keywords &= ~softBit;
    const bool deferred = GetRenderingPath() == 2;
    const QualitySettings* quality = GetQualitySettingsPtr();
    const QualitySetting* level = quality ? quality->GetCurrentSetting() : nullptr;
    if (level && level->softParticles && deferred)
        keywords |= softBit;

    // Only the deferred path needs it, and only where depth with stencil cannot be sampled.
    const GraphicsCaps& caps = GetGraphicsCaps();
    if (!deferred || caps.hasStencilInDepthTexture)
        return;
    if (!RenderTexture::IsEnabled() || caps.shaderLevel < 20 ||
        !caps.SupportsRenderTextureFormat(kRTFormatDepth))
        return;
    if (!IsValidToRender())
        return;
    std::vector<int32_t> dependencies;
    Shader* shader = ShaderLab::FindShaderByName("Hidden/Camera-DepthTexture", dependencies, false);
    TempRenderTexturePool* pool = GetTempRenderTexturePool();
    if (!shader || !shader->IsSupported() || !pool)
        return;
    ReleaseDepthTextures();
    m_DepthTexture = pool->Get(-1, -1, 1, kRTFormatDepth, 0, 1, 1);
    if (!m_DepthTexture)
        return;
    m_DepthTexture->SetFilterMode(0);
    (void)RenderTexture::SetActive(m_DepthTexture, 0, -1, 0);
    GfxDevice& device = GetGfxDevice();
    const float white[4] = {1, 1, 1, 1};
    ClearRenderTarget(7, white, 1.0f, 0);
    SetupRender(0);
    RenderSceneShaderReplacement(*m_RenderLoop, results, *shader, "RenderType");
    device.SetUserBackfaceMode(false);
    if (ShaderLab::PropertySheet* global = ShaderLab::GetGlobalShaderProperties())
        global->SetTexture(FastPropertyName::Init("_CameraDepthTexture"), m_DepthTexture);
    // The OpenGL ES devices bind the camera's own target again.
    SetTargetActive(0);
}

void Camera::SetupRender(int flags)
{
    GfxDevice& device = GetGfxDevice();
    m_UsingHDR = CalculateUsingHDR();
    const RectInt viewport = RectfToRectInt(GetRenderRectangle(false));
    GetRenderManager().SetCurrentViewport(viewport);
    if ((flags & 2) != 0)
    {
        // The viewport is the camera's own below.
        SetTargetActive(RenderTexture::kFlagDontSetViewport);
        if (m_TargetDisplay == 0)
        {
            RectInt flipped = RectfToRectInt(GetRenderTargetRect());
            FlipRectForRenderTarget(flipped);
            device.SetViewport(flipped.x, flipped.y, flipped.width, flipped.height);
        }
    }
    device.SetProjectionMatrix(GetProjectionMatrix().GetPtr());
    device.SetViewMatrix(GetWorldToCameraMatrix().GetPtr());

    const Vector3f position = GetPosition();
    SetBuiltinVector("_WorldSpaceCameraPos", position.x, position.y, position.z, 0);
    // The transform's position and rotation (no scale, no z flip): the shaders that rebuild
    // world positions from depth (the deferred lights) read these.
    Transform* transform = GetGameObjectPtr() ? GetGameObjectPtr()->QueryTransform() : nullptr;
    SetBuiltinMatrixByName("_WorldToCamera",
                           transform ? transform->GetWorldToLocalMatrixNoScale() : Matrix4x4f());
    SetBuiltinMatrixByName("_CameraToWorld",
                           transform ? transform->GetLocalToWorldMatrixNoScale() : Matrix4x4f());
    float n = 0.0f, f = 0.0f;
    GetClipPlaneDistances(n, f);
    device.GetBuiltinParamValues().SetVector(kShaderVecProjectionParams,
                                             device.GetFlipProjection() ? -1.0f : 1.0f, n, f, 1.0f / f);
    const Rectf screen = GetRenderRectangle(true);
    device.GetBuiltinParamValues().SetVector(kShaderVecScreenParams, screen.width, screen.height,
                                             1.0f + 1.0f / screen.width, 1.0f + 1.0f / screen.height);
    float zBuffer[4];
    GetZBufferParams(zBuffer);
    SetBuiltinVector("_ZBufferParams", zBuffer[0], zBuffer[1], zBuffer[2], zBuffer[3]);
    const float grey = GetActiveColorSpace() == 1 ? std::pow(0.52606636f, 2.4f) : 0.5f;
    SetBuiltinVector("zemra_ColorSpaceGrey", grey, grey, grey, 0.5f);
    SetTimeConstants();
}

void SetTimeConstants()
{
    // Seconds since the current level was loaded; without a time manager, time stands at 0.
    const TimeManager* time = GetTimeManagerPtr();
    const float t = time ? static_cast<float>(time->GetTimeSinceLevelLoad()) : 0.0f;
    SetBuiltinVector("_Time", t / 20.0f, t, t * 2.0f, t * 3.0f);
    SetBuiltinVector("_SinTime", std::sin(t / 8.0f), std::sin(t / 4.0f), std::sin(t / 2.0f), std::sin(t));
    SetBuiltinVector("_CosTime", std::cos(t / 8.0f), std::cos(t / 4.0f), std::cos(t / 2.0f), std::cos(t));
    constexpr float kPi = 3.1415927f;
    SetBuiltinVector("_PiTime", std::fmod(t, kPi), std::fmod(t * 2.0f, kPi), std::fmod(t * 3.0f, kPi),
                     std::fmod(t * 4.0f, kPi));
    // Clamped to 5..200 ms, so the reciprocals stay finite on the first and paused frames.
    const float dt = std::clamp(time ? time->GetDeltaTime() : 0.0f, 0.005f, 0.2f);
    const float smooth = std::clamp(time ? time->GetSmoothDeltaTime() : 0.0f, 0.005f, 0.2f);
    SetBuiltinVector("zemra_DeltaTime", dt, 1.0f / dt, smooth, 1.0f / smooth);
}

void Camera::ClearTarget(bool colourOnly)
{
    int flags = 7; // colour, depth, stencil
    if (m_ClearFlags == kClearDepth)
        flags = 6;
    else if (m_ClearFlags == kClearNothing)
        flags = 0;
    if (colourOnly)
        flags &= 1;
    if (flags == 0)
        return;
    float color[4];
    GetClearColor(color);
    GfxDevice& device = GetGfxDevice();
    RectInt rect = RectfToRectInt(GetRenderTargetRect());
    FlipRectForRenderTarget(rect);
    device.SetScissorRect(rect.x, rect.y, rect.width, rect.height);
    ClearRenderTarget(flags, color, 1.0f, 0);
    device.DisableScissor();
}

Material* Camera::GetSkyboxMaterial() const
{
    return ChooseSkyboxMaterial(*this);
}

void Camera::RenderSkybox()
{
    if (m_ClearFlags == kClearSkybox)
        Zemra::RenderSkybox(GetSkyboxMaterial(), *this);
}

template <class TransferFunction> void Camera::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.SetVersion(kVersion);
    // 1 skybox, 2 solid colour, 3 depth only, 4 nothing.
    CheckedTransfer(transfer, m_ClearFlags, "m_ClearFlags", uint32_t(kClearSkybox), uint32_t(kClearNothing),
                    2048);
    ColorRGBAFloatsField background{m_BackGroundColor};
    transfer.Transfer(background, "m_BackGroundColor", 2048);
    transfer.Transfer(m_NormalizedViewPortRect, "m_NormalizedViewPortRect");
    transfer.Transfer(m_NearClip, "near clip plane");
    transfer.Transfer(m_FarClip, "far clip plane");
    transfer.Transfer(m_FieldOfView, "field of view", 2048);
    transfer.Transfer(m_Orthographic, "orthographic");
    transfer.Align();
    transfer.Transfer(m_OrthographicSize, "orthographic size");
    transfer.Transfer(m_Depth, "m_Depth");
    LayerMaskBitsField mask{&m_CullingMask};
    transfer.Transfer(mask, "m_CullingMask");
    transfer.Transfer(m_RenderingPath, "m_RenderingPath");
    TextureReference target{&m_TargetTexture};
    transfer.Transfer(target, "m_TargetTexture");
    transfer.Transfer(m_TargetDisplay, "m_TargetDisplay");
    transfer.Transfer(m_HDR, "m_HDR");
    transfer.Transfer(m_OcclusionCulling, "m_OcclusionCulling");
    transfer.Align();
    transfer.Transfer(m_StereoConvergence, "m_StereoConvergence");
    transfer.Transfer(m_StereoSeparation, "m_StereoSeparation");
}

ZEMRA_IMPLEMENT_SERIALIZE(Camera)
} // namespace Zemra
