#pragma once
// Raycasters into the physics worlds, through the camera on their own game object (the main
// camera without one): PhysicsRaycaster reports the 3D colliders along the pointer's ray, nearest
// first; Physics2DRaycaster the 2D colliders along it, in the order 2D physics reports them, with
// the sorting layer and order of a sprite renderer on the hit object. The ray is as long as the
// camera's clip range, on the camera's layers that the event mask also holds. Main thread only.

#include "scripting-api/UI/Events/EventSystem.h"
#include "scripting-api/ZemraEngine/Camera.h"
#include "scripting-api/ZemraEngine/Services.h"

#include <cstdint>

namespace ZemraEngine::EventSystems
{
class PhysicsRaycaster : public BaseRaycaster
{
    ZRT_CLASS(PhysicsRaycaster, BaseRaycaster)
public:
    static constexpr int32_t kNoEventMaskSet = -1;

    // Run time.
    Camera* m_EventCamera = nullptr;
    // Stored.
    LayerMask m_EventMask = LayerMask(kNoEventMaskSet);

    Camera* eventCamera() override;
    // The event camera's depth as an int32; 16777215 without an event camera.
    virtual int32_t depth();
    // The event camera's culling mask AND the event mask; -1 without an event camera.
    int32_t finalEventMask();
    LayerMask eventMask() { return m_EventMask; }
    void set_eventMask(LayerMask value) { m_EventMask = value; }

    void Raycast(PointerEventData* eventData, zrt::List<RaycastResult>* resultAppendList) override;

protected:
    // False without an event camera; else the ray through the pointer and its length (the clip range).
    [[nodiscard]] bool ComputeRay(PointerEventData* eventData, Ray& ray, float& distance);
};

class Physics2DRaycaster : public PhysicsRaycaster
{
    ZRT_CLASS(Physics2DRaycaster, PhysicsRaycaster)
public:
    void Raycast(PointerEventData* eventData, zrt::List<RaycastResult>* resultAppendList) override;
};

void RegisterPhysicsRaycasterClasses();
} // namespace ZemraEngine::EventSystems
