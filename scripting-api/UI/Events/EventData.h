#pragma once
// The records that travel with every UI event. Input modules create them and keep them from
// frame to frame (one BaseEventData and one AxisEventData each, reset before each use, and one
// PointerEventData per pointer id); raycasters fill RaycastResult values; ExecuteEvents hands
// the records to the handlers. Scene references in them compare with the engine's object
// equality: a destroyed object counts as null.

#include "scripting-api/ZemraEngine/ObjectModel.h"
#include "scripting-api/ZemraEngine/Vectors.h"

#include <cstdint>
#include <string>

namespace ZemraEngine
{
class Camera;
}

namespace ZemraEngine::EventSystems
{
class EventSystem;
class BaseInputModule;
class BaseRaycaster;

enum class MoveDirection : int32_t
{
    Left = 0,
    Up = 1,
    Right = 2,
    Down = 3,
    None = 4,
};
ZRT_ENUM(MoveDirection);

// PointerEventData's button and frame press state.
enum class InputButton : int32_t
{
    Left = 0,
    Right = 1,
    Middle = 2,
};
ZRT_ENUM(InputButton);
enum class FramePressState : int32_t
{
    Pressed = 0,
    Released = 1,
    PressedAndReleased = 2,
    NotChanged = 3,
};
ZRT_ENUM(FramePressState);

class BaseEventData : public zrt::Object
{
    ZRT_CLASS(BaseEventData, zrt::Object)
public:
    EventSystem* m_EventSystem = nullptr;
    bool m_Used = false;

    static BaseEventData* New(EventSystem* eventSystem);

    void Reset() { m_Used = false; }
    void Use() { m_Used = true; }
    [[nodiscard]] bool used() { return m_Used; }
    BaseInputModule* currentInputModule();
    GameObject* selectedObject();
    // Selects through the event system, with this record on the deselect and select events.
    void set_selectedObject(GameObject* value);

protected:
    void InitEventData(EventSystem* eventSystem) { m_EventSystem = eventSystem; }
};

class AxisEventData : public BaseEventData
{
    ZRT_CLASS(AxisEventData, BaseEventData)
public:
    Vector2 moveVector{};
    MoveDirection moveDir = MoveDirection::None;

    static AxisEventData* New(EventSystem* eventSystem);
};

// One raycast hit, copied by value. `index` is the result list's count when the hit was
// appended. Clear leaves worldNormal pointing up.
struct RaycastResult
{
    ZRT_STRUCT(RaycastResult)

    GameObject* m_GameObject = nullptr;
    BaseRaycaster* module = nullptr;
    float distance = 0.0f;
    float index = 0.0f;
    int32_t depth = 0;
    int32_t sortingLayer = 0;
    int32_t sortingOrder = 0;
    Vector3 worldPosition{};
    Vector3 worldNormal{};

    GameObject* gameObject() const { return m_GameObject; }
    void set_gameObject(GameObject* value) { m_GameObject = value; }
    // Module and object both present (and not destroyed).
    [[nodiscard]] bool isValid() const;
    void Clear();
    // Defined for a valid result only.
    std::string ToString() const;
    [[nodiscard]] bool Equals(const RaycastResult& other) const;
};

class PointerEventData : public BaseEventData
{
    ZRT_CLASS(PointerEventData, BaseEventData)
public:
    GameObject* m_PointerPress = nullptr;
    GameObject* pointerEnter = nullptr;
    GameObject* lastPress = nullptr;
    GameObject* rawPointerPress = nullptr;
    GameObject* pointerDrag = nullptr;
    RaycastResult pointerCurrentRaycast{};
    RaycastResult pointerPressRaycast{};
    bool eligibleForClick = false;
    int32_t pointerId = -1;
    Vector2 position{};
    Vector2 delta{};
    Vector2 pressPosition{};
    Vector3 worldPosition{};
    Vector3 worldNormal{};
    float clickTime = 0.0f;
    int32_t clickCount = 0;
    Vector2 scrollDelta{};
    bool useDragThreshold = true;
    bool dragging = false;
    InputButton button = InputButton::Left;

    static PointerEventData* New(EventSystem* eventSystem);

    GameObject* pointerPress() { return m_PointerPress; }
    // A new distinct value moves the old one into lastPress; the same value changes nothing.
    void set_pointerPress(GameObject* value);
    // The event camera of the current (enter) or press raycast's module; null without module.
    Camera* enterEventCamera();
    Camera* pressEventCamera();
    [[nodiscard]] bool IsPointerMoving() { return delta.sqrMagnitude() > 0.0f; }
    [[nodiscard]] bool IsScrolling() { return scrollDelta.sqrMagnitude() > 0.0f; }
    zrt::String* ToString();
    std::string ToText();
};

// The default text forms the records' debugging texts use: "(x.x, y.y)" with one decimal
// for vectors, "True"/"False", an object's name and class ("Name (ZemraEngine.GameObject)")
// or "Null".
namespace EventText
{
std::string Of(const Vector2& v);
std::string Of(const Vector3& v);
std::string Of(bool value);
std::string Of(float value);
std::string Of(Object* object);
} // namespace EventText

void RegisterEventDataClasses();
} // namespace ZemraEngine::EventSystems
