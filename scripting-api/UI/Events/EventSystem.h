#pragma once
// The component that drives the UI's input each frame: it keeps the input modules of its own
// game object, lets one of them process input, keeps the selected object (sending the deselect
// and select events when it changes) and casts the pointer through every registered raycaster,
// sorting the hits. One event system is current at a time; only the current one acts in Update.
//
// Also here, the input module and raycaster bases that the event system drives: BaseInputModule
// (the least of it: tells its event system on enable and disable; answers the event system's
// questions with overridable defaults) and BaseRaycaster (abstract; registers with
// RaycasterManager while enabled; subclasses cast and report their camera and priorities).

#include "scripting-api/UI/Events/EventData.h"
#include "scripting-api/UI/Support/UIBehaviour.h"

#include <climits>
#include <cstdint>
#include <string>

namespace ZemraEngine::EventSystems
{
class BaseInputModule : public UIBehaviour
{
    ZRT_CLASS(BaseInputModule, UIBehaviour)
public:
    // Scratch list of the event system's raycasts, emptied after each use.
    zrt::List<RaycastResult>* m_RaycastResultCache = zrt::List<RaycastResult>::New();
    AxisEventData* m_AxisEventData = nullptr;
    EventSystem* m_EventSystem = nullptr;
    BaseEventData* m_BaseEventData = nullptr;

    EventSystem* eventSystem() { return m_EventSystem; }
    void OnEnable() override;
    void OnDisable() override;

    // The virtual operations in their slot order; Process has no behaviour of its own (the
    // script class is abstract).
    virtual void Process() {}
    // The module's axis record (made on first use, reset) with the vector and its direction.
    virtual AxisEventData* GetAxisEventData(float x, float y, float moveDeadZone);
    // The module's base record, made on first use and reset.
    virtual BaseEventData* GetBaseEventData();
    [[nodiscard]] virtual bool IsPointerOverGameObject(int32_t /*pointerId*/) { return false; }
    [[nodiscard]] virtual bool ShouldActivateModule();
    virtual void DeactivateModule() {}
    virtual void ActivateModule() {}
    virtual void UpdateModule() {}
    [[nodiscard]] virtual bool IsModuleSupported() { return true; }
    // The module's own text, shown by the event system's ToString.
    virtual std::string ToText() { return GetClass()->GetFullName(); }

    // The first result whose object is not null; an all-zero result when there is none.
    static RaycastResult FindFirstRaycast(zrt::List<RaycastResult>* candidates);
    // None inside the dead zone (0.6 without one); else the dominant axis's direction, equal
    // magnitudes counting as vertical.
    static MoveDirection DetermineMoveDirection(float x, float y);
    static MoveDirection DetermineMoveDirection(float x, float y, float deadZone);
    // The nearest transform both objects sit under (themselves included), as its game object;
    // null when either is null or they share none.
    static GameObject* FindCommonRoot(GameObject* g1, GameObject* g2);
    // Exits from the old enter target up to (not including) the common root, enters from the
    // new one up to it, then records the new target.
    void HandlePointerExitAndEnter(PointerEventData* currentPointerData, GameObject* newEnterTarget);
};

class BaseRaycaster : public UIBehaviour
{
    ZRT_CLASS(BaseRaycaster, UIBehaviour)
public:
    // Appends this raycaster's hits for the pointer.
    virtual void Raycast(PointerEventData* /*eventData*/, zrt::List<RaycastResult>* /*resultAppendList*/) {}
    virtual Camera* eventCamera() { return nullptr; }
    virtual int32_t priority() { return 0; }
    virtual int32_t sortOrderPriority() { return INT32_MIN; }
    virtual int32_t renderOrderPriority() { return INT32_MIN; }

    void OnEnable() override;
    void OnDisable() override;
};

// The enabled raycasters, in registration order (the order the event system asks them in).
class RaycasterManager
{
public:
    static void AddRaycaster(BaseRaycaster* raycaster);
    static void RemoveRaycasters(BaseRaycaster* raycaster);
    static zrt::List<BaseRaycaster*>* GetRaycasters();
};

class EventSystem : public UIBehaviour
{
    ZRT_CLASS(EventSystem, UIBehaviour)
public:
    // Stored.
    GameObject* m_FirstSelected = nullptr;
    bool m_sendNavigationEvents = true;
    int32_t m_DragThreshold = 5;
    // Run time.
    zrt::List<BaseInputModule*>* m_SystemInputModules = nullptr;
    BaseInputModule* m_CurrentInputModule = nullptr;
    GameObject* m_CurrentSelected = nullptr;
    bool m_SelectionGuard = false;
    BaseEventData* m_DummyData = nullptr;

    // The module list, made on first use.
    zrt::List<BaseInputModule*>* modules();

    static EventSystem* current();
    static void set_current(EventSystem* value);

    [[nodiscard]] bool sendNavigationEvents() { return m_sendNavigationEvents; }
    void set_sendNavigationEvents(bool value) { m_sendNavigationEvents = value; }
    int32_t pixelDragThreshold() { return m_DragThreshold; }
    void set_pixelDragThreshold(int32_t value) { m_DragThreshold = value; }
    GameObject* firstSelectedGameObject() { return m_FirstSelected; }
    void set_firstSelectedGameObject(GameObject* value) { m_FirstSelected = value; }
    BaseInputModule* currentInputModule() { return m_CurrentInputModule; }
    GameObject* currentSelectedGameObject() { return m_CurrentSelected; }
    [[nodiscard]] bool alreadySelecting() { return m_SelectionGuard; }
    GameObject* lastSelectedGameObject() { return nullptr; }

    void UpdateModules();
    void SetSelectedGameObject(GameObject* selected, BaseEventData* pointer);
    void SetSelectedGameObject(GameObject* selected);
    void RaycastAll(PointerEventData* eventData, zrt::List<RaycastResult>* raycastResults);
    [[nodiscard]] bool IsPointerOverGameObject() { return IsPointerOverGameObject(-1); }
    [[nodiscard]] bool IsPointerOverGameObject(int32_t pointerId);
    std::string ToText();
    zrt::String* ToString() { return zrt::String::New(ToText()); }

    void OnEnable() override;
    void OnDisable() override;
    virtual void Update();

    // Negative when lhs comes first.
    static int32_t RaycastComparer(const RaycastResult& lhs, const RaycastResult& rhs);

private:
    void ChangeEventModule(BaseInputModule* module);
    BaseEventData* baseEventDataCache();
};

void RegisterEventSystemClasses();
} // namespace ZemraEngine::EventSystems
