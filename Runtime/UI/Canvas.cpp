#include "Runtime/UI/Canvas.h"

#include "Runtime/BaseClasses/MessageHandler.h"
#include "Runtime/BaseClasses/MessageIdentifiers.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/RenderManager.h"
#include "Runtime/Filters/Mesh.h"
#include "Runtime/GameCode/RectTransform.h"
#include "Runtime/GameCode/TagManager.h"
#include "Runtime/GameCode/Transform.h"
#include "Runtime/Serialize/Transfers.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/UI/CanvasManager.h"
#include "Runtime/iPhone/ScreenManager.h"

#include <algorithm>
#include <cmath>

namespace Zemra::UI
{
namespace
{
void CanvasTransformChanged(Object* receiver, int32_t, MessageData& data)
{
    static_cast<Canvas*>(receiver)->OnTransformChanged(data.data.intValue);
}

void CanvasHierarchyChanged(Object* receiver, int32_t, MessageData&)
{
    auto* canvas = static_cast<Canvas*>(receiver);
    if (canvas->IsAddedToManager())
        canvas->UpdateParentCanvas();
}

void BroadcastFrom(Transform* transform, const MessageIdentifier& message)
{
    if (transform == nullptr)
        return;
    MessageData data;
    transform->BroadcastMessage(message, data);
}

// The material kept by instance ID in a field of the area's state; null while the area is not
// started.
Material* DefaultMaterialNamed(int32_t CanvasManager::*field, const char* shaderName,
                               const char* materialName)
{
    CanvasManager* area = GetCanvasManager();
    if (area == nullptr)
        return nullptr;
    int32_t& id = area->*field;
    if (Object* existing = id != 0 ? PPtrToObject(id) : nullptr)
        if (existing->IsDerivedFromClassID(ClassID(Material)))
            return static_cast<Material*>(existing);
    id = 0;
    ScriptMapper* mapper = GetScriptMapperPtr();
    Shader* shader = mapper != nullptr ? mapper->FindShader(shaderName) : nullptr;
    if (shader == nullptr)
        return nullptr;
    Material* material = Material::CreateMaterial(*shader, 13);
    material->SetName(materialName);
    id = material->GetInstanceID();
    return material;
}
} // namespace

Canvas* QueryCanvas(Transform& transform)
{
    GameObject* gameObject = transform.GetGameObjectPtr();
    return gameObject != nullptr
               ? static_cast<Canvas*>(gameObject->QueryComponentByExactClassId(ClassID(Canvas)))
               : nullptr;
}

Canvas* FindCanvasAbove(Transform* transform)
{
    for (Transform* t = transform; t != nullptr; t = t->GetParent())
        if (Canvas* canvas = QueryCanvas(*t))
            return canvas;
    return nullptr;
}

Canvas::Canvas(MemoryLabel label, ObjectCreationMode mode) : Behaviour(label, mode) {}

Canvas::~Canvas()
{
    // Normally RemoveFromManager has run; an engine-wide clean-up may skip it. Either way
    // the manager keeps no record of this address.
    if (CanvasManager* manager = GetCanvasManager())
        manager->RemoveCanvas(this);
}

void Canvas::InitializeClass()
{
    RegisterMessageHandler(ClassID(Canvas), kOnTransformChanged, &CanvasTransformChanged,
                           kMessageParameterInt);
    RegisterMessageHandler(ClassID(Canvas), kOnCanvasHierarchyChanged, &CanvasHierarchyChanged, 0);
    CreateCanvasManager();
}

void Canvas::CleanupClass()
{
    DestroyCanvasManager();
}

template <class TransferFunction> void Canvas::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.SetVersion(2);
    transfer.Transfer(m_RenderMode, "m_RenderMode");
    transfer.Transfer(m_Camera, "m_Camera", kSimpleEditorMask);
    transfer.Transfer(m_PlaneDistance, "m_PlaneDistance");
    transfer.Transfer(m_PixelPerfect, "m_PixelPerfect");
    transfer.Transfer(m_ReceivesEvents, "m_ReceivesEvents");
    transfer.Transfer(m_OverrideSorting, "m_OverrideSorting");
    transfer.Transfer(m_OverridePixelPerfect, "m_OverridePixelPerfect");
    transfer.Align();
    transfer.Transfer(m_SortingLayerID, "m_SortingLayerID", kHideInEditorMask);
    transfer.Transfer(m_SortingOrder, "m_SortingOrder", kHideInEditorMask);
}

Transform* Canvas::GetTransformPtr() const
{
    GameObject* gameObject = GetGameObjectPtr();
    return gameObject != nullptr ? gameObject->QueryTransform() : nullptr;
}

RectTransform* Canvas::GetRectTransform() const
{
    Transform* transform = GetTransformPtr();
    return transform != nullptr && transform->IsDerivedFromClassID(ClassID(RectTransform))
               ? static_cast<RectTransform*>(transform)
               : nullptr;
}

void Canvas::AwakeAfterLoad(int32_t mode)
{
    Super::AwakeAfterLoad(mode);
    m_ElementList.SetAllDirty();
    if (IsActive() && mode == 0)
    {
        UpdateCanvasRectTransform(true);
        BroadcastFrom(GetTransformPtr(), kOnRectTransformDimensionsChange);
    }
    if ((mode & 0x0D) != 0)
        RecomputeCachedSortingLayerValue();
}

void Canvas::RecomputeCachedSortingLayerValue()
{
    m_CachedSortingLayerValue =
        static_cast<int16_t>(TagManager::GetSortingLayerIndexFromId(m_SortingLayerID));
}

void Canvas::CheckConsistency()
{
    Super::CheckConsistency();
    if (!(m_ScaleFactor >= 0.001f))
        m_ScaleFactor = 0.001f;
    CanvasManager* manager = GetCanvasManager();
    if (m_ParentCanvas != nullptr)
    {
        std::vector<Canvas*>& nested = m_ParentCanvas->m_NestedCanvases;
        auto found = std::find(nested.begin(), nested.end(), this);
        if (found == nested.end() && !m_OverrideSorting)
        {
            nested.push_back(this);
            m_ParentCanvas->SetElementsDirty();
            if (manager != nullptr)
                manager->RemoveCanvas(this);
        }
        else if (found != nested.end() && m_OverrideSorting)
        {
            nested.erase(found);
            m_ParentCanvas->SetElementsDirty();
            if (manager != nullptr)
                manager->AddCanvas(this);
        }
    }
    if (manager != nullptr && GetRenderMode() == kRenderModeScreenSpaceOverlay)
        manager->SortCanvases();
}

void Canvas::AddToManager()
{
    if (CanvasManager* manager = GetCanvasManager())
        manager->AddCanvas(this);
    BroadcastFrom(GetTransformPtr(), kOnCanvasHierarchyChanged);
    UpdateWorldToCanvasMatrix();
    m_ElementList.SetAllDirty();
    if (m_ParentCanvas != nullptr)
        m_ParentCanvas->m_ElementList.SetAllDirty();
}

void Canvas::RemoveFromManager()
{
    if (m_ParentCanvas == nullptr || m_OverrideSorting)
    {
        if (CanvasManager* manager = GetCanvasManager())
            manager->RemoveCanvas(this);
    }
    else
    {
        std::vector<Canvas*>& nested = m_ParentCanvas->m_NestedCanvases;
        nested.erase(std::remove(nested.begin(), nested.end(), this), nested.end());
        m_ParentCanvas->SetElementsDirty();
    }
    BroadcastFrom(GetTransformPtr(), kOnCanvasHierarchyChanged);
    m_ParentCanvas = nullptr;
    ClearCanvasBatches(m_Batches);
    m_ElementList.Release();
}

Canvas* Canvas::GetRootCanvas()
{
    Canvas* canvas = this;
    while (canvas->m_ParentCanvas != nullptr)
        canvas = canvas->m_ParentCanvas;
    return canvas;
}

const Canvas* Canvas::GetRootCanvas() const
{
    const Canvas* canvas = this;
    while (canvas->m_ParentCanvas != nullptr)
        canvas = canvas->m_ParentCanvas;
    return canvas;
}

Camera* Canvas::GetWorldCamera() const
{
    const int32_t id = GetRootCanvas()->m_Camera.GetInstanceID();
    Object* object = id != 0 ? PPtrToObject(id) : nullptr;
    return object != nullptr && object->IsDerivedFromClassID(ClassID(Camera)) ? static_cast<Camera*>(object)
                                                                              : nullptr;
}

RenderMode Canvas::GetRenderMode() const
{
    const Canvas* root = GetRootCanvas();
    switch (root->m_RenderMode)
    {
    case kRenderModeScreenSpaceOverlay:
        return kRenderModeScreenSpaceOverlay;
    case kRenderModeScreenSpaceCamera:
        return GetWorldCamera() != nullptr ? kRenderModeScreenSpaceCamera : kRenderModeScreenSpaceOverlay;
    default:
        // A stored mode outside the three draws as what it is stored closest to: the scene.
        return kRenderModeWorldSpace;
    }
}

float Canvas::GetScaleFactor() const
{
    return GetRootCanvas()->m_ScaleFactor;
}

float Canvas::GetReferencePixelsPerUnit() const
{
    return GetRootCanvas()->m_ReferencePixelsPerUnit;
}

void Canvas::SetScaleFactor(float value)
{
    if (m_ParentCanvas != nullptr)
    {
        m_ParentCanvas->SetScaleFactor(value);
        return;
    }
    if (std::isnan(value))
        return;
    value = std::max(value, 1e-4f);
    if (value == m_ScaleFactor)
        return;
    m_ScaleFactor = value;
    UpdateCanvasRectTransform(true);
    BroadcastFrom(GetTransformPtr(), kOnRectTransformDimensionsChange);
}

void Canvas::SetReferencePixelsPerUnit(float value)
{
    if (m_ParentCanvas != nullptr)
    {
        m_ParentCanvas->SetReferencePixelsPerUnit(value);
        return;
    }
    if (std::isnan(value))
        return;
    value = std::max(value, 1e-4f);
    if (value == m_ReferencePixelsPerUnit)
        return;
    m_ReferencePixelsPerUnit = value;
    BroadcastFrom(GetTransformPtr(), kOnRectTransformDimensionsChange);
}

bool Canvas::GetPixelPerfect() const
{
    const Canvas* canvas = this;
    while (canvas->m_ParentCanvas != nullptr && !canvas->m_OverridePixelPerfect)
        canvas = canvas->m_ParentCanvas;
    return canvas->m_PixelPerfect;
}

int32_t Canvas::GetRenderOrder() const
{
    CanvasManager* manager = GetCanvasManager();
    return manager != nullptr ? manager->GetCanvasIndex(this) : 0;
}

void Canvas::SetBoundsDirtyUpChain()
{
    for (Canvas* canvas = this; canvas != nullptr; canvas = canvas->m_ParentCanvas)
        canvas->m_BoundsDirty = true;
}

void Canvas::UpdateParentCanvas()
{
    Canvas* newParent = nullptr;
    Transform* transform = GetTransformPtr();
    Transform* from = transform != nullptr ? transform->GetParent() : nullptr;
    while (from != nullptr)
    {
        Canvas* found = FindCanvasAbove(from);
        if (found == nullptr)
            break;
        if (found->IsAddedToManager())
        {
            newParent = found;
            break;
        }
        Transform* foundTransform = found->GetTransformPtr();
        from = foundTransform != nullptr ? foundTransform->GetParent() : nullptr;
    }
    if (newParent == m_ParentCanvas)
        return;

    SetBoundsDirtyUpChain();
    if (newParent != nullptr)
        newParent->SetBoundsDirtyUpChain();

    CanvasManager* manager = GetCanvasManager();
    if (m_ParentCanvas == nullptr || m_OverrideSorting)
    {
        if (manager != nullptr)
            manager->RemoveCanvas(this);
    }
    else
    {
        std::vector<Canvas*>& nested = m_ParentCanvas->m_NestedCanvases;
        nested.erase(std::remove(nested.begin(), nested.end(), this), nested.end());
        m_ParentCanvas->SetElementsDirty();
    }

    if (newParent == nullptr || m_OverrideSorting)
    {
        if (manager != nullptr)
            manager->AddCanvas(this);
    }
    else
    {
        newParent->m_NestedCanvases.push_back(this);
        newParent->SetElementsDirty();
    }
    m_ParentCanvas = newParent;
}

void Canvas::UpdateCanvasRectTransform(bool placeInFrontOfCamera)
{
    RectTransform* rt = GetRectTransform();
    if (m_ParentCanvas == nullptr &&
        (m_RenderMode == kRenderModeScreenSpaceOverlay || m_RenderMode == kRenderModeScreenSpaceCamera) &&
        rt != nullptr)
    {
        rt->SetAnchorMin(Vector2f(0.0f, 0.0f));
        rt->SetAnchorMax(Vector2f(0.0f, 0.0f));
        rt->SetPivot(Vector2f(0.5f, 0.5f));

        const RenderMode mode = GetRenderMode();
        float w = 0.0f;
        float h = 0.0f;
        float scale = m_ScaleFactor;
        if (mode == kRenderModeScreenSpaceCamera)
        {
            Camera* camera = GetWorldCamera();
            const ::Rectf area = camera->GetRenderRectangle(true);
            w = area.width;
            h = area.height;
            float units = 1.0f;
            if (h != 0.0f && !std::isnan(h))
            {
                const float height =
                    camera->GetOrthographic()
                        ? 2.0f * camera->GetOrthographicSize()
                        : 2.0f * m_PlaneDistance * std::tan(camera->GetFov() * 0.5f * (3.1415927f / 180.0f));
                units = height / h;
            }
            scale = units * m_ScaleFactor;
        }
        else
        {
            const Vector2f screen = CanvasScreenSize();
            w = screen.x;
            h = screen.y;
        }

        const Vector2f sizeDelta(w / m_ScaleFactor, h / m_ScaleFactor);
        if (rt->GetSizeDelta() != sizeDelta)
            rt->SetSizeDelta(sizeDelta);

        uint32_t mask = 0;
        const Vector3f uniform(scale, scale, scale);
        if (rt->GetLocalScale() != uniform)
        {
            rt->SetLocalPoseInternal(rt->GetLocalPosition(), rt->GetLocalRotation(), uniform);
            rt->SetHasChanged(true);
            rt->RecalculateScaleType();
            mask = kScaleChanged;
        }
        if (mode == kRenderModeScreenSpaceOverlay)
        {
            rt->SetAnchoredPosition(Vector2f(w * 0.5f, h * 0.5f));
            const Quaternionf identity(0.0f, 0.0f, 0.0f, 1.0f);
            if (!(rt->GetRotation() == identity))
            {
                rt->SetRotationWithoutNotification(identity);
                mask |= kRotationChanged;
            }
        }
        else if (placeInFrontOfCamera)
            mask |= PlaceInFrontOfCamera();
        if (mask != 0)
            rt->SendTransformChanged(mask);
    }
    // A copy: a nested canvas's layout may change the tree.
    const std::vector<Canvas*> nested = m_NestedCanvases;
    for (Canvas* canvas : nested)
        canvas->UpdateCanvasRectTransform(true);
}

uint32_t Canvas::PlaceInFrontOfCamera()
{
    RectTransform* rt = GetRectTransform();
    Camera* camera = GetWorldCamera();
    if (rt == nullptr || camera == nullptr || camera->GetGameObjectPtr() == nullptr)
        return 0;
    Transform* cameraTransform = camera->GetGameObjectPtr()->QueryTransform();
    if (cameraTransform == nullptr)
        return 0;
    for (Transform* t = cameraTransform->GetParent(); t != nullptr; t = t->GetParent())
        if (t == rt)
            return 0;
    Vector3f cameraPosition;
    Quaternionf cameraRotation;
    cameraTransform->GetPositionAndRotation(cameraPosition, cameraRotation);
    Matrix4x4f cameraPose;
    cameraPose.SetTR(cameraPosition, cameraRotation);
    const Vector3f target = cameraPose.MultiplyPoint3(Vector3f(0.0f, 0.0f, m_PlaneDistance));
    uint32_t mask = 0;
    if (rt->GetPosition() != target)
    {
        rt->SetPositionWithoutNotification(target);
        mask |= kPositionChanged;
    }
    if (!(rt->GetRotation() == cameraRotation))
    {
        rt->SetRotationWithoutNotification(cameraRotation);
        mask |= kRotationChanged;
    }
    return mask;
}

void Canvas::UpdateCameraPlacement()
{
    const uint32_t mask = PlaceInFrontOfCamera();
    if (mask != 0)
        if (RectTransform* rt = GetRectTransform())
            rt->SendTransformChanged(mask);
}

void Canvas::OnTransformChanged(int32_t mask)
{
    if (!IsAddedToManager())
        return;
    if ((mask & kParentChanged) != 0)
        UpdateParentCanvas();
    if ((mask & kSiblingOrderChanged) != 0 && m_ParentCanvas != nullptr)
        m_ParentCanvas->SetElementsDirty();
    MarkRenderersCanvasMoved();
    UpdateWorldToCanvasMatrix();
}

namespace
{
void MarkMovedBelow(Transform& transform, const Canvas* owner)
{
    if (Canvas* other = QueryCanvas(transform); other != nullptr && other != owner)
        return;
    if (CanvasRenderer* renderer = QueryCanvasRenderer(transform))
        renderer->SetCanvasMoved();
    for (int i = 0; i < transform.GetChildrenCount(); ++i)
        if (Transform* child = transform.GetChild(i))
            MarkMovedBelow(*child, owner);
}
} // namespace

void Canvas::MarkRenderersCanvasMoved()
{
    if (Transform* transform = GetTransformPtr())
        MarkMovedBelow(*transform, this);
}

void Canvas::UpdateWorldToCanvasMatrix()
{
    if (Transform* transform = GetTransformPtr())
        m_ElementList.worldToCanvas = transform->GetWorldToLocalMatrix();
}

AABB Canvas::GetBounds()
{
    if (m_BoundsDirty)
    {
        MinMaxAABB bounds;
        for (auto& [index, batch] : m_Batches)
        {
            (void)index;
            AABB local(Vector3f(0, 0, 0), Vector3f(0, 0, 0));
            if (Mesh* mesh = batch.GetMesh())
                local = mesh->GetBounds();
            const MinMaxAABB box(local.m_Center - local.m_Extent, local.m_Center + local.m_Extent);
            if (box.IsValid())
            {
                bounds.Encapsulate(box.m_Min);
                bounds.Encapsulate(box.m_Max);
            }
        }
        for (Canvas* nested : m_NestedCanvases)
        {
            const AABB local = nested->GetBounds();
            const MinMaxAABB box(local.m_Center - local.m_Extent, local.m_Center + local.m_Extent);
            if (box.IsValid())
            {
                bounds.Encapsulate(box.m_Min);
                bounds.Encapsulate(box.m_Max);
            }
        }
        m_Bounds = bounds;
        m_BoundsDirty = false;
    }
    if (!m_Bounds.IsValid())
        return AABB(Vector3f(0, 0, 0), Vector3f(0, 0, 0));
    return AABB((m_Bounds.m_Min + m_Bounds.m_Max) * 0.5f, (m_Bounds.m_Max - m_Bounds.m_Min) * 0.5f);
}

Material* Canvas::GetDefaultCanvasMaterial()
{
    return DefaultMaterialNamed(&CanvasManager::defaultMaterial, "UI/Default", "Default UI Material");
}

Material* Canvas::GetDefaultCanvasTextMaterial()
{
    return DefaultMaterialNamed(&CanvasManager::defaultTextMaterial, "UI/Default Font",
                                "Default Text Material");
}

ZEMRA_IMPLEMENT_SERIALIZE(Canvas)

Vector2f CanvasScreenSize()
{
    if (ScreenManager* screen = GetScreenManagerPtr())
        return Vector2f(static_cast<float>(screen->GetWidth()), static_cast<float>(screen->GetHeight()));
    if (RenderManagerExists())
    {
        const ::Rectf& window = GetRenderManager().GetWindowRect();
        return Vector2f(window.width, window.height);
    }
    return Vector2f(0.0f, 0.0f);
}
} // namespace Zemra::UI
