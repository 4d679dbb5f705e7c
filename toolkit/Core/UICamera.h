#pragma once
// The event camera, so far as the toolkit core relies on it: the class-wide list of enabled
// event cameras (by their cameras' depth, highest first), the object under the pointer, the
// kind of events it raises, its debug switch (it turns the debug overlay's raycast display on
// or off when it starts), and the camera look-ups. Raycasts and event delivery come with the
// interaction layer. Main thread only.

#include "scripting-api/ZemraEngine/Camera.h"
#include "scripting-api/ZemraEngine/ObjectModel.h"
#include "toolkit/Core/BetterList.h"

#include <cstdint>

class UICamera : public ZemraEngine::MonoBehaviour
{
    ZRT_CLASS(UICamera, ZemraEngine::MonoBehaviour)
public:
    enum class EventType : int32_t
    {
        World_3D = 0,
        UI_3D = 1,
        World_2D = 2,
        UI_2D = 3,
    };

    // Stored.
    EventType eventType = EventType::UI_3D;
    bool debug = false;

    // The camera that cachedCamera keeps.
    ZemraEngine::Camera* mCam = nullptr;

    // The game object under the pointer, or null.
    static ZemraEngine::GameObject* hoveredObject;

    // The enabled event cameras, highest camera depth first.
    static BetterList<UICamera*>* list();
    // The camera on this object, fetched again when the kept one is missing or destroyed.
    ZemraEngine::Camera* cachedCamera();
    // The first event camera of the list whose camera renders the layer (0..31); null when
    // none does.
    static UICamera* FindCameraForLayer(int32_t layer);

    void OnEnable();
    void OnDisable();
    void Start();

    static void ResetClassState();

private:
    // Higher camera depth first.
    static int32_t CompareFunc(UICamera* a, UICamera* b);
    static BetterList<UICamera*>* s_List;
};
ZRT_ENUM(UICamera::EventType);
