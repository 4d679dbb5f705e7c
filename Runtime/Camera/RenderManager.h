#pragma once
// The registry of everything that draws per camera: enabled cameras in depth order (those
// with a target texture apart, drawn first), renderables keyed by render queue, the script
// behaviours that answer "OnRenderObject", the window rectangle and the current viewport.
// Camera list changes requested while a pass runs are applied when it ends. Main thread only.

#include "Runtime/Camera/Camera.h"

#include <map>
#include <vector>

namespace Zemra
{
class RenderManager
{
public:
    RenderManager() = default;
    // Unlinks every listed OnRenderObject node.
    ~RenderManager();
    RenderManager(const RenderManager&) = delete;
    RenderManager& operator=(const RenderManager&) = delete;

    void AddCamera(Camera* camera);
    void RemoveCamera(Camera* camera);
    void RenderCameras();
    void RenderOffscreenCameras();

    void SetWindowRect(const Rectf& rect);
    const Rectf& GetWindowRect() const { return m_WindowRect; }
    const RectInt& GetCurrentViewport() const { return m_CurrentViewport; }
    void SetCurrentViewport(const RectInt& viewport) { m_CurrentViewport = viewport; }
    Camera* GetCurrentCamera() const;
    void SetCurrentCamera(Camera* camera);

    void AddRenderable(Renderable* renderable, int queue);
    void RemoveRenderable(Renderable* renderable);
    const std::multimap<int, Renderable*>& GetRenderables() const { return m_Renderables; }

    // A script behaviour's OnRenderObject node (the bridge hands it in when the behaviour
    // joins its managers; removing the behaviour unlinks it). Appended at the end, so a node
    // added during a walk is first called in the next one.
    void AddOnRenderObjectCallback(BehaviourListNode& node);
    // Calls "OnRenderObject" on every listed behaviour, in the order they joined. A behaviour
    // a callback removes before its own turn is not called; the list keeps its order.
    void InvokeOnRenderObjectCallbacks();
    const BehaviourList& GetOnRenderObjectCallbacks() const { return m_OnRenderObjectCallbacks; }

    const std::vector<int32_t>& GetCameraIDs() const { return m_Cameras; }
    const std::vector<int32_t>& GetOffscreenCameraIDs() const { return m_OffscreenCameras; }
    [[nodiscard]] bool IsInsideRenderOrCull() const { return m_InsideRenderOrCull; }

private:
    void RenderOneCamera(int32_t id);
    void FlushPendingCameraChanges();

    int32_t m_CurrentCamera = 0;
    std::vector<int32_t> m_Cameras;
    std::vector<int32_t> m_OffscreenCameras;
    std::vector<int32_t> m_CamerasToAdd;
    std::vector<int32_t> m_CamerasToRemove;
    bool m_InsideRenderOrCull = false;
    Rectf m_WindowRect{0, 0, 128, 128};
    RectInt m_CurrentViewport{0, 0, 128, 128};
    std::multimap<int, Renderable*> m_Renderables;
    BehaviourList m_OnRenderObjectCallbacks;
    // Walks running now (a callback may render a camera, which walks again); the list closes
    // up its removed slots only outside them.
    int m_OnRenderObjectWalks = 0;
};

// Exists between the GraphicsSettings class start-up and clean-up (which call these two).
void CreateRenderManager();
void DestroyRenderManager();
RenderManager& GetRenderManager();
[[nodiscard]] bool RenderManagerExists();

// The Render-stage frame hook: offscreen cameras, then screen cameras, when a device exists.
void RenderAllCameras();
} // namespace Zemra
