#include "scripting-api/UI/Events/EventData.h"

#include "scripting-api/UI/Events/EventSystem.h"
#include "scripting-api/UI/UIAssembly.h"
#include "scripting-api/ZemraEngine/Camera.h"

#include <cstdio>

namespace ZemraEngine::EventSystems
{
ZRT_BEGIN_ENUM(MoveDirection, ZemraUI::kUIAssemblyName, ZemraUI::kEventSystemsNamespace)
    ZRT_ENUM_VALUE(Left);
    ZRT_ENUM_VALUE(Up);
    ZRT_ENUM_VALUE(Right);
    ZRT_ENUM_VALUE(Down);
    ZRT_ENUM_VALUE(None);
ZRT_END_ENUM()
// Nested in PointerEventData: its namespace is the record's name.
ZRT_BEGIN_ENUM(InputButton, ZemraUI::kUIAssemblyName, "PointerEventData")
    ZRT_ENUM_VALUE(Left);
    ZRT_ENUM_VALUE(Right);
    ZRT_ENUM_VALUE(Middle);
ZRT_END_ENUM()
ZRT_BEGIN_ENUM(FramePressState, ZemraUI::kUIAssemblyName, "PointerEventData")
    ZRT_ENUM_VALUE(Pressed);
    ZRT_ENUM_VALUE(Released);
    ZRT_ENUM_VALUE(PressedAndReleased);
    ZRT_ENUM_VALUE(NotChanged);
ZRT_END_ENUM()

ZRT_BEGIN_CLASS(BaseEventData, ZemraUI::kUIAssemblyName, ZemraUI::kEventSystemsNamespace)
    ZRT_FIELD(m_EventSystem).Private();
    ZRT_FIELD(m_Used).Private();
    ZRT_METHOD(Reset);
    ZRT_METHOD(Use);
    ZRT_METHOD_NAMED("get_used", used);
    ZRT_METHOD_NAMED("get_currentInputModule", currentInputModule);
    ZRT_METHOD_NAMED("get_selectedObject", selectedObject);
    ZRT_METHOD(set_selectedObject);
ZRT_END_CLASS()

ZRT_BEGIN_CLASS(AxisEventData, ZemraUI::kUIAssemblyName, ZemraUI::kEventSystemsNamespace)
    ZRT_FIELD(moveVector);
    ZRT_FIELD(moveDir);
ZRT_END_CLASS()

ZRT_BEGIN_STRUCT(RaycastResult, ZemraUI::kUIAssemblyName, ZemraUI::kEventSystemsNamespace)
    ZRT_FIELD(m_GameObject).Private();
    ZRT_FIELD(module);
    ZRT_FIELD(distance);
    ZRT_FIELD(index);
    ZRT_FIELD(depth);
    ZRT_FIELD(sortingLayer);
    ZRT_FIELD(sortingOrder);
    ZRT_FIELD(worldPosition);
    ZRT_FIELD(worldNormal);
ZRT_END_CLASS()

ZRT_BEGIN_CLASS(PointerEventData, ZemraUI::kUIAssemblyName, ZemraUI::kEventSystemsNamespace)
    ZRT_FIELD(m_PointerPress).Private();
    ZRT_FIELD(pointerEnter);
    ZRT_FIELD(lastPress);
    ZRT_FIELD(rawPointerPress);
    ZRT_FIELD(pointerDrag);
    ZRT_FIELD(pointerCurrentRaycast);
    ZRT_FIELD(pointerPressRaycast);
    ZRT_FIELD(eligibleForClick);
    ZRT_FIELD(pointerId);
    ZRT_FIELD(position);
    ZRT_FIELD(delta);
    ZRT_FIELD(pressPosition);
    ZRT_FIELD(worldPosition);
    ZRT_FIELD(worldNormal);
    ZRT_FIELD(clickTime);
    ZRT_FIELD(clickCount);
    ZRT_FIELD(scrollDelta);
    ZRT_FIELD(useDragThreshold);
    ZRT_FIELD(dragging);
    ZRT_FIELD(button);
    ZRT_METHOD_NAMED("get_pointerPress", pointerPress);
    ZRT_METHOD(set_pointerPress);
    ZRT_METHOD_NAMED("get_enterEventCamera", enterEventCamera);
    ZRT_METHOD_NAMED("get_pressEventCamera", pressEventCamera);
    ZRT_METHOD(IsPointerMoving);
    ZRT_METHOD(IsScrolling);
    ZRT_METHOD(ToString);
ZRT_END_CLASS()

BaseEventData* BaseEventData::New(EventSystem* eventSystem)
{
    BaseEventData* data = zrt::New<BaseEventData>();
    data->InitEventData(eventSystem);
    return data;
}

BaseInputModule* BaseEventData::currentInputModule()
{
    zrt::RaiseIfNull(m_EventSystem);
    return m_EventSystem->currentInputModule();
}

GameObject* BaseEventData::selectedObject()
{
    zrt::RaiseIfNull(m_EventSystem);
    return m_EventSystem->currentSelectedGameObject();
}

void BaseEventData::set_selectedObject(GameObject* value)
{
    zrt::RaiseIfNull(m_EventSystem);
    m_EventSystem->SetSelectedGameObject(value, this);
}

AxisEventData* AxisEventData::New(EventSystem* eventSystem)
{
    AxisEventData* data = zrt::New<AxisEventData>();
    data->InitEventData(eventSystem);
    return data;
}

bool RaycastResult::isValid() const
{
    return ZemraEngine::Object::Alive(module) && ZemraEngine::Object::Alive(m_GameObject);
}

void RaycastResult::Clear()
{
    m_GameObject = nullptr;
    module = nullptr;
    distance = 0.0f;
    index = 0.0f;
    depth = 0;
    sortingLayer = 0;
    sortingOrder = 0;
    worldNormal = Vector3(0.0f, 1.0f, 0.0f);
    worldPosition = Vector3(0.0f, 0.0f, 0.0f);
}

bool RaycastResult::Equals(const RaycastResult& other) const
{
    return m_GameObject == other.m_GameObject && module == other.module && distance == other.distance &&
           index == other.index && depth == other.depth && sortingLayer == other.sortingLayer &&
           sortingOrder == other.sortingOrder && worldPosition.Equals(other.worldPosition) &&
           worldNormal.Equals(other.worldNormal);
}

std::string RaycastResult::ToString() const
{
    if (!isValid())
        return std::string();
    BaseRaycaster* raycaster = module;
    return "Name: " + EventText::Of(m_GameObject) +
           "\nmodule: " + EventText::Of(raycaster->gameObject()->GetComponent<Camera>()) +
           "\ndistance: " + EventText::Of(distance) + "\nindex: " + EventText::Of(index) +
           "\ndepth: " + std::to_string(depth) + "\nworldNormal: " + EventText::Of(worldNormal) +
           "\nworldPosition: " + EventText::Of(worldPosition) +
           "\nmodule.sortOrderPriority: " + std::to_string(raycaster->sortOrderPriority()) +
           "\nmodule.renderOrderPriority: " + std::to_string(raycaster->renderOrderPriority()) +
           "\nsortingLayer: " + std::to_string(sortingLayer) +
           "\nsortingOrder: " + std::to_string(sortingOrder);
}

PointerEventData* PointerEventData::New(EventSystem* eventSystem)
{
    PointerEventData* data = zrt::New<PointerEventData>();
    data->InitEventData(eventSystem);
    return data;
}

void PointerEventData::set_pointerPress(GameObject* value)
{
    if (m_PointerPress == value)
        return;
    lastPress = m_PointerPress;
    m_PointerPress = value;
}

Camera* PointerEventData::enterEventCamera()
{
    BaseRaycaster* raycaster = pointerCurrentRaycast.module;
    return ZemraEngine::Object::Alive(raycaster) ? raycaster->eventCamera() : nullptr;
}

Camera* PointerEventData::pressEventCamera()
{
    BaseRaycaster* raycaster = pointerPressRaycast.module;
    return ZemraEngine::Object::Alive(raycaster) ? raycaster->eventCamera() : nullptr;
}

std::string PointerEventData::ToText()
{
    std::string text;
    text += "<b>Position</b>: " + EventText::Of(position) + "\n";
    text += "<b>delta</b>: " + EventText::Of(delta) + "\n";
    text += "<b>eligibleForClick</b>: " + EventText::Of(eligibleForClick) + "\n";
    text += "<b>pointerEnter</b>: " + EventText::Of(pointerEnter) + "\n";
    text += "<b>pointerPress</b>: " + EventText::Of(pointerPress()) + "\n";
    text += "<b>lastPointerPress</b>: " + EventText::Of(lastPress) + "\n";
    text += "<b>pointerDrag</b>: " + EventText::Of(pointerDrag) + "\n";
    text += "<b>Use Drag Threshold</b>: " + EventText::Of(useDragThreshold) + "\n";
    return text;
}

zrt::String* PointerEventData::ToString()
{
    return zrt::String::New(ToText());
}

namespace EventText
{
std::string Of(const Vector2& v)
{
    char text[96];
    std::snprintf(text, sizeof(text), "(%.1f, %.1f)", double(v.x), double(v.y));
    return text;
}

std::string Of(const Vector3& v)
{
    char text[128];
    std::snprintf(text, sizeof(text), "(%.1f, %.1f, %.1f)", double(v.x), double(v.y), double(v.z));
    return text;
}

std::string Of(bool value)
{
    return value ? "True" : "False";
}

std::string Of(float value)
{
    char text[64];
    std::snprintf(text, sizeof(text), "%g", double(value));
    return text;
}

std::string Of(Object* object)
{
    if (!ZemraEngine::Object::Alive(object))
        return "Null";
    return object->name() + " (" + object->GetClass()->GetFullName() + ")";
}
} // namespace EventText

void RegisterEventDataClasses()
{
    zrt::RegisterClasses<BaseEventData, AxisEventData, RaycastResult, PointerEventData>();
    zrt::ClassOf<MoveDirection>();
    zrt::ClassOf<InputButton>();
    zrt::ClassOf<FramePressState>();
}
} // namespace ZemraEngine::EventSystems
