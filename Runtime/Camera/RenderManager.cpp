#include "Runtime/Camera/RenderManager.h"

#include "Runtime/Camera/RenderingState.h"

#include "Runtime/GameCode/ScriptCallGuards.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "base/Utilities/CurrentThread.h"

#include <algorithm>
#include <memory>

namespace Zemra
{
namespace
{
void Erase(std::vector<int32_t>& list, int32_t id)
{
    list.erase(std::remove(list.begin(), list.end(), id), list.end());
}

Camera* ResolveCamera(int32_t id)
{
    Object* object = id != 0 ? PPtrToObject(id) : nullptr;
    return object && object->IsDerivedFromClassID(ClassID(Camera)) ? static_cast<Camera*>(object) : nullptr;
}
} // namespace

void CreateRenderManager()
{
    if (RenderingState* area = EnsureRenderingState())
        area->renderManager = std::make_unique<RenderManager>();
}

void DestroyRenderManager()
{
    if (RenderingState* area = GetRenderingState())
        area->renderManager.reset();
}

RenderManager& GetRenderManager()
{
    return *GetRenderingState()->renderManager;
}

bool RenderManagerExists()
{
    const RenderingState* area = GetRenderingState();
    return area != nullptr && area->renderManager != nullptr;
}

RenderManager::~RenderManager()
{
    m_OnRenderObjectCallbacks.Clear();
}

void RenderManager::AddCamera(Camera* camera)
{
    const int32_t id = camera ? camera->GetInstanceID() : 0;
    if (m_InsideRenderOrCull)
    {
        Erase(m_CamerasToRemove, id);
        m_CamerasToAdd.push_back(id);
        return;
    }
    Erase(m_CamerasToAdd, id);
    Erase(m_CamerasToRemove, id);
    Erase(m_Cameras, id);
    Erase(m_OffscreenCameras, id);
    if (!camera)
        return;
    std::vector<int32_t>& list = camera->HasTargetTexture() ? m_OffscreenCameras : m_Cameras;
    // After every listed camera of equal depth: ties keep the order of addition.
    auto position = std::find_if(list.begin(), list.end(),
                                 [&](int32_t other)
                                 {
                                     const Camera* listed = ResolveCamera(other);
                                     return listed && listed->GetDepth() > camera->GetDepth();
                                 });
    list.insert(position, id);
}

void RenderManager::RemoveCamera(Camera* camera)
{
    const int32_t id = camera ? camera->GetInstanceID() : 0;
    Erase(m_CamerasToAdd, id);
    Erase(m_CamerasToRemove, id);
    if (m_InsideRenderOrCull)
        m_CamerasToRemove.push_back(id);
    else
    {
        Erase(m_Cameras, id);
        Erase(m_OffscreenCameras, id);
    }
    if (m_CurrentCamera == id)
        m_CurrentCamera = m_Cameras.empty() ? 0 : m_Cameras.front();
}

Camera* RenderManager::GetCurrentCamera() const
{
    return ResolveCamera(m_CurrentCamera);
}

void RenderManager::SetCurrentCamera(Camera* camera)
{
    m_CurrentCamera = camera ? camera->GetInstanceID() : 0;
}

void RenderManager::RenderOneCamera(int32_t id)
{
    Camera* camera = ResolveCamera(id);
    m_CurrentCamera = camera ? id : 0;
    if (!camera || !camera->GetEnabled())
        return;
    // A scene that loaded or lost baked occlusion data binds it before the camera culls.
    if (HasRendererScene())
        GetRendererScene().RebuildOcclusionIfNeeded();
    CullResults results;
    camera->Cull(results);
    // A camera that switched itself off while culling ("OnPreCull") is not drawn.
    if (camera->GetEnabled())
        camera->Render(results);
}

void RenderManager::RenderCameras()
{
    ASSERT_MAIN_THREAD("RenderManager::RenderCameras");
    m_InsideRenderOrCull = true;
    // A copy: the list itself changes only after the pass.
    const std::vector<int32_t> cameras = m_Cameras;
    for (int32_t id : cameras)
    {
        RenderOneCamera(id);
        GetRendererScene().ApplyPendingRemovals();
    }
    m_InsideRenderOrCull = false;
    FlushPendingCameraChanges();
}

void RenderManager::RenderOffscreenCameras()
{
    ASSERT_MAIN_THREAD("RenderManager::RenderOffscreenCameras");
    m_InsideRenderOrCull = true;
    const RectInt savedViewport = m_CurrentViewport;
    const std::vector<int32_t> cameras = m_OffscreenCameras;
    for (int32_t id : cameras)
        RenderOneCamera(id);
    m_CurrentViewport = savedViewport;
    m_InsideRenderOrCull = false;
    FlushPendingCameraChanges();
}

void RenderManager::FlushPendingCameraChanges()
{
    const std::vector<int32_t> toRemove = std::move(m_CamerasToRemove);
    m_CamerasToRemove.clear();
    for (int32_t id : toRemove)
    {
        if (Camera* camera = ResolveCamera(id))
            RemoveCamera(camera);
        else
        {
            Erase(m_Cameras, id);
            Erase(m_OffscreenCameras, id);
        }
    }
    const std::vector<int32_t> toAdd = std::move(m_CamerasToAdd);
    m_CamerasToAdd.clear();
    for (int32_t id : toAdd)
    {
        if (Camera* camera = ResolveCamera(id))
            AddCamera(camera);
    }
}

void RenderManager::SetWindowRect(const Rectf& rect)
{
    m_WindowRect = rect;
    for (int32_t id : m_Cameras)
    {
        // Only cameras whose aspect follows their pixel rectangle change.
        if (Camera* camera = ResolveCamera(id))
            camera->WindowChanged();
    }
}

void RenderManager::AddRenderable(Renderable* renderable, int queue)
{
    m_Renderables.emplace(queue, renderable);
}

void RenderManager::RemoveRenderable(Renderable* renderable)
{
    for (auto it = m_Renderables.begin(); it != m_Renderables.end();)
        it = it->second == renderable ? m_Renderables.erase(it) : std::next(it);
}

void RenderManager::AddOnRenderObjectCallback(BehaviourListNode& node)
{
    node.RemoveFromList();
    // Slots of removed behaviours pile up while no camera renders: closed up at half.
    if (m_OnRenderObjectWalks == 0 &&
        m_OnRenderObjectCallbacks.GetClearedCount() > m_OnRenderObjectCallbacks.GetSlotCount() / 2)
        m_OnRenderObjectCallbacks.CloseUp();
    m_OnRenderObjectCallbacks.Append(node);
}

void RenderManager::InvokeOnRenderObjectCallbacks()
{
    // Only the slots present when the walk starts: nodes appended by a callback wait for the
    // next walk; a removed node's slot is cleared and passed over.
    // The callbacks run in the middle of the current camera's drawing: they may not destroy
    // objects at once (the camera among them).
    const size_t count = m_OnRenderObjectCallbacks.GetSlotCount();
    ++m_OnRenderObjectWalks;
    {
        const RefuseImmediateDestroy refuse;
        for (size_t slot = 0; slot < count; ++slot)
        {
            const BehaviourList::Entry entry = m_OnRenderObjectCallbacks.At(slot);
            if (entry.node != nullptr)
                static_cast<MonoBehaviour*>(entry.owner)->CallOnRenderObject();
        }
    }
    if (--m_OnRenderObjectWalks == 0)
        m_OnRenderObjectCallbacks.CloseUp();
}

void RenderAllCameras()
{
    if (!IsGfxDevicePresent() || !RenderManagerExists())
        return;
    GetRenderManager().RenderOffscreenCameras();
    GetRenderManager().RenderCameras();
}
} // namespace Zemra
