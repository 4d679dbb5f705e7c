#include "Runtime/IMGUI/GUIElement.h"

#include "Runtime/IMGUI/IMGUIState.h"

#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/RenderManager.h"
#include "Runtime/GameCode/GameObject.h"
#include "Runtime/GameCode/Transform.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Serialize/Transfers.h"
#include "base/Math/Matrix4x4.h"

#include <algorithm>

namespace Zemra
{
namespace
{
GUIElement* ResolveElement(int32_t instanceID)
{
    Object* object = PPtrToObject(instanceID);
    if (object == nullptr || !object->IsDerivedFromClassID(ClassID(GUIElement)))
        return nullptr;
    return static_cast<GUIElement*>(object);
}

float LocalZ(GUIElement& element)
{
    GameObject* gameObject = element.GetGameObjectPtr();
    Transform* transform = gameObject != nullptr ? gameObject->QueryTransform() : nullptr;
    return transform != nullptr ? transform->GetLocalPosition().z : 0.0f;
}

bool InMask(GUIElement& element, uint32_t mask)
{
    GameObject* gameObject = element.GetGameObjectPtr();
    return gameObject != nullptr && gameObject->GetLayer() < 32 &&
           (mask & (1u << gameObject->GetLayer())) != 0;
}

Camera* LayerCamera(GUILayer& layer)
{
    GameObject* gameObject = layer.GetGameObjectPtr();
    if (gameObject == nullptr)
        return nullptr;
    return static_cast<Camera*>(gameObject->QueryComponentByExactClassId(ClassID(Camera)));
}

// The camera's render rectangle moved to the origin.
Rectf CameraRect(Camera& camera)
{
    const Rectf rect = camera.GetRenderRectangle(false);
    return Rectf{0.0f, 0.0f, rect.width, rect.height};
}

// The camera's hook: its game object's first enabled GUI layer draws.
void RenderCameraGUILayer(Camera& camera)
{
    GameObject* gameObject = camera.GetGameObjectPtr();
    if (gameObject == nullptr)
        return;
    for (int i = 0; i < gameObject->GetComponentCount(); ++i)
    {
        Component* component = gameObject->GetComponentAtIndex(i);
        if (component != nullptr && component->IsDerivedFromClassID(ClassID(GUILayer)) &&
            static_cast<GUILayer*>(component)->GetEnabled())
        {
            static_cast<GUILayer*>(component)->Render();
            return;
        }
    }
}
} // namespace

GUIElementSet* GetGUIElementSet()
{
    IMGUIState* area = GetIMGUIState();
    return area != nullptr ? area->elementSet.get() : nullptr;
}

void GUIElementSet::ApplyPending()
{
    for (const Change& change : pending)
    {
        if (change.add)
            elements.insert(change.instanceID);
        else
            elements.erase(change.instanceID);
    }
    pending.clear();
}

GUIElement::GUIElement(MemoryLabel label, ObjectCreationMode mode) : Behaviour(label, mode) {}

template <class TransferFunction> void GUIElement::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
}

ZEMRA_IMPLEMENT_SERIALIZE(GUIElement)

bool GUIElement::HitTest(const Vector2f& point, const Rectf& cameraRect)
{
    const Rectf r = GetScreenRect(cameraRect);
    return r.x <= point.x && point.x < r.x + r.width && r.y <= point.y && point.y < r.y + r.height;
}

void GUIElement::AddToManager()
{
    if (GUIElementSet* set = GetGUIElementSet())
        set->pending.push_back({true, GetInstanceID()});
}

void GUIElement::RemoveFromManager()
{
    if (GUIElementSet* set = GetGUIElementSet())
        set->pending.push_back({false, GetInstanceID()});
}

GUILayer::GUILayer(MemoryLabel label, ObjectCreationMode mode) : Behaviour(label, mode) {}

template <class TransferFunction> void GUILayer::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
}

ZEMRA_IMPLEMENT_SERIALIZE(GUILayer)

void GUILayer::InitializeClass()
{
    if (IMGUIState* area = EnsureIMGUIState())
        area->elementSet = std::make_unique<GUIElementSet>();
    SetGUILayerRenderer(&RenderCameraGUILayer);
}

void GUILayer::CleanupClass()
{
    SetGUILayerRenderer(nullptr);
    if (IMGUIState* area = GetIMGUIState())
        area->elementSet.reset();
}

void GUILayer::Render()
{
    GUIElementSet* set = GetGUIElementSet();
    if (set == nullptr)
        return;
    set->ApplyPending();
    if (set->elements.empty())
        return;
    std::vector<GUIElement*> elements;
    elements.reserve(set->elements.size());
    for (int32_t id : set->elements)
    {
        if (GUIElement* element = ResolveElement(id))
            elements.push_back(element);
    }
    std::sort(elements.begin(), elements.end(),
              [](GUIElement* a, GUIElement* b) { return LocalZ(*a) < LocalZ(*b); });
    Camera* camera = LayerCamera(*this);
    if (camera == nullptr)
        return;
    const uint32_t mask = camera->GetCullingMask();
    const Rectf cameraRect = CameraRect(*camera);
    for (GUIElement* element : elements)
    {
        if (InMask(*element, mask))
            element->Render(cameraRect);
    }
}

GUIElement* GUILayer::HitTest(const Vector2f& screenPoint)
{
    Camera* camera = LayerCamera(*this);
    GUIElementSet* set = GetGUIElementSet();
    if (camera == nullptr || set == nullptr)
        return nullptr;
    const Rectf screen = camera->GetRenderRectangle(false);
    if (screen.width <= 0.0f || screen.height <= 0.0f)
        return nullptr;
    const Vector2f viewport((screenPoint.x - screen.x) / screen.width,
                            (screenPoint.y - screen.y) / screen.height);
    if (!(viewport.x >= 0.0f && viewport.x < 1.0f && viewport.y >= 0.0f && viewport.y < 1.0f))
        return nullptr;
    const Rectf cameraRect = CameraRect(*camera);
    const Rectf& window = GetRenderManager().GetWindowRect();
    const Vector2f point(viewport.x * window.width, viewport.y * window.height);
    // Layer 2 ignores raycasts.
    const uint32_t mask = camera->GetCullingMask() & ~(1u << 2);
    GUIElement* winner = nullptr;
    float winnerZ = 0.0f;
    for (int32_t id : set->elements)
    {
        GUIElement* element = ResolveElement(id);
        if (element == nullptr || !InMask(*element, mask) || !element->HitTest(point, cameraRect))
            continue;
        const float z = LocalZ(*element);
        if (winner == nullptr || z > winnerZ)
        {
            winner = element;
            winnerZ = z;
        }
    }
    return winner;
}

void LoadPixelMatrix(const Rectf& rect)
{
    GfxDevice& device = GetGfxDevice();
    Matrix4x4f projection;
    projection.SetOrtho(rect.x, rect.x + rect.width, rect.y, rect.y + rect.height, -1.0f, 100.0f);
    const Matrix4x4f identity;
    device.SetProjectionMatrix(projection.GetPtr());
    device.SetViewMatrix(identity.GetPtr());
    device.SetWorldMatrix(identity.GetPtr());
}
} // namespace Zemra
