#include "scripting-api/UI/Controls/Scrollbar.h"

#include "scripting-api/UI/Events/ExecuteEvents.h"
#include "scripting-api/UI/Support/SetPropertyUtility.h"
#include "scripting-api/UI/UIAssembly.h"
#include "scripting-api/ZemraEngine/CoreTypes.h"
#include "scripting-api/ZemraEngine/Mathf.h"

namespace ZemraEngine::UI
{
ZRT_BEGIN_ENUM(Scrollbar::Direction, ZemraUI::kUIAssemblyName, "Scrollbar")
    ZRT_ENUM_VALUE(LeftToRight);
    ZRT_ENUM_VALUE(RightToLeft);
    ZRT_ENUM_VALUE(BottomToTop);
    ZRT_ENUM_VALUE(TopToBottom);
ZRT_END_ENUM()
ZRT_BEGIN_ENUM(Scrollbar::Axis, ZemraUI::kUIAssemblyName, "Scrollbar")
    ZRT_ENUM_VALUE(Horizontal);
    ZRT_ENUM_VALUE(Vertical);
ZRT_END_ENUM()

ZRT_BEGIN_CLASS_NAMED(Scrollbar::ScrollEvent, ZemraUI::kUIAssemblyName, "Scrollbar", "ScrollEvent")
    ZRT_CLASS_FLAGS(zrt::kTypeSerializable);
ZRT_END_CLASS()

ZRT_BEGIN_CLASS(Scrollbar, ZemraUI::kUIAssemblyName, ZemraUI::kUINamespace)
    ZRT_IMPLEMENTS(EventSystems::IBeginDragHandler);
    ZRT_IMPLEMENTS(EventSystems::IDragHandler);
    ZRT_IMPLEMENTS(EventSystems::IInitializePotentialDragHandler);
    ZRT_IMPLEMENTS(ICanvasElement);
    ZRT_FIELD(m_HandleRect).Private().Attribute<SerializeField>();
    ZRT_FIELD(m_Direction).Private().Attribute<SerializeField>();
    ZRT_FIELD(m_Value).Private().Attribute<SerializeField>();
    ZRT_FIELD(m_Size).Private().Attribute<SerializeField>();
    ZRT_FIELD(m_NumberOfSteps).Private().Attribute<SerializeField>();
    ZRT_FIELD(m_OnValueChanged).Private().Attribute<SerializeField>();
    ZRT_FIELD(m_ContainerRect).Private().NotSerialized();
    ZRT_FIELD(m_Offset).Private().NotSerialized();
    ZRT_FIELD(m_Tracker).Private().NotSerialized();
    ZRT_FIELD(m_PointerDownRepeat).Private().NotSerialized();
    ZRT_FIELD(isPointerDownAndNotDragging).Private().NotSerialized();
    ZRT_METHOD_NAMED("get_handleRect", handleRect);
    ZRT_METHOD(set_handleRect);
    ZRT_METHOD_NAMED("get_direction", direction);
    ZRT_METHOD(set_direction);
    ZRT_METHOD_NAMED("get_value", value);
    ZRT_METHOD(set_value);
    ZRT_METHOD_OVERLOAD(Set, void(float));
    ZRT_METHOD_OVERLOAD(Set, void(float, bool)).Private();
    ZRT_METHOD_NAMED("get_size", size);
    ZRT_METHOD(set_size);
    ZRT_METHOD_NAMED("get_numberOfSteps", numberOfSteps);
    ZRT_METHOD(set_numberOfSteps);
    ZRT_METHOD_NAMED("get_onValueChanged", onValueChanged);
    ZRT_METHOD(set_onValueChanged);
    ZRT_METHOD_NAMED("get_stepSize", stepSize).Private();
    ZRT_METHOD_NAMED("get_axis", axis).Private();
    ZRT_METHOD_NAMED("get_reverseValue", reverseValue).Private();
    ZRT_METHOD(SetDirection);
    ZRT_METHOD(Rebuild);
    ZRT_METHOD(OnBeginDrag);
    ZRT_METHOD(OnDrag);
    ZRT_METHOD(OnInitializePotentialDrag);
    ZRT_METHOD(IsDestroyed);
    ZRT_METHOD(get_transform);
    ZRT_METHOD(UpdateCachedReferences).Private();
    ZRT_METHOD(UpdateVisuals).Private();
    ZRT_METHOD(MayDrag).Private();
    ZRT_METHOD(UpdateDrag).Private();
    ZRT_METHOD(ClickRepeat).Private();
ZRT_END_CLASS()

void Scrollbar::set_handleRect(RectTransform* value)
{
    if (!SetPropertyUtility::SetClass(m_HandleRect, value))
        return;
    UpdateCachedReferences();
    UpdateVisuals();
}

void Scrollbar::set_direction(Direction value)
{
    if (SetPropertyUtility::SetStruct(m_Direction, value))
        UpdateVisuals();
}

float Scrollbar::value()
{
    if (m_NumberOfSteps < 2)
        return m_Value;
    const float steps = float(m_NumberOfSteps - 1);
    return Mathf::Round(m_Value * steps) / steps;
}

void Scrollbar::set_size(float value)
{
    if (SetPropertyUtility::SetStruct(m_Size, Mathf::Clamp01(value)))
        UpdateVisuals();
}

void Scrollbar::set_numberOfSteps(int32_t value)
{
    if (!SetPropertyUtility::SetStruct(m_NumberOfSteps, value))
        return;
    Set(m_Value);
    UpdateVisuals();
}

void Scrollbar::Set(float input, bool sendCallback)
{
    const float currentValue = m_Value;
    m_Value = Mathf::Clamp01(input);
    if (currentValue == value())
        return;
    UpdateVisuals();
    if (sendCallback)
    {
        zrt::RaiseIfNull(m_OnValueChanged);
        m_OnValueChanged->Invoke(value());
    }
}

void Scrollbar::OnEnable()
{
    Selectable::OnEnable();
    UpdateCachedReferences();
    Set(m_Value, false);
    UpdateVisuals();
}

void Scrollbar::OnDisable()
{
    m_Tracker.Clear();
    Selectable::OnDisable();
}

void Scrollbar::OnRectTransformDimensionsChange()
{
    if (IsActive())
        UpdateVisuals();
}

void Scrollbar::UpdateCachedReferences()
{
    Transform* parent = ZemraEngine::Object::Alive(m_HandleRect) ? m_HandleRect->parent() : nullptr;
    m_ContainerRect = parent != nullptr ? parent->GetComponent<RectTransform>() : nullptr;
}

void Scrollbar::UpdateVisuals()
{
    m_Tracker.Clear();
    if (!ZemraEngine::Object::Alive(m_ContainerRect))
        return;
    const float movement = value() * (1.0f - m_Size);
    if (reverseValue())
        ControlAxis::DriveAnchors(m_Tracker, this, m_HandleRect, int32_t(axis()), 1.0f - movement - m_Size,
                                  1.0f - movement);
    else
        ControlAxis::DriveAnchors(m_Tracker, this, m_HandleRect, int32_t(axis()), movement,
                                  movement + m_Size);
}

bool Scrollbar::MayDrag(EventSystems::PointerEventData* eventData)
{
    return ControlAxis::MayDrag(this, eventData);
}

void Scrollbar::OnInitializePotentialDrag(EventSystems::PointerEventData* eventData)
{
    eventData->useDragThreshold = false;
}

void Scrollbar::OnBeginDrag(EventSystems::PointerEventData* eventData)
{
    isPointerDownAndNotDragging = false;
    if (!MayDrag(eventData) || !ZemraEngine::Object::Alive(m_ContainerRect))
        return;
    m_Offset = Vector2::zero();
    Vector2 localMousePos;
    if (RectTransformUtility::RectangleContainsScreenPoint(m_HandleRect, eventData->position,
                                                           eventData->enterEventCamera()) &&
        RectTransformUtility::ScreenPointToLocalPointInRectangle(
            m_HandleRect, eventData->position, eventData->pressEventCamera(), localMousePos))
        m_Offset = localMousePos - m_HandleRect->rect().center();
}

void Scrollbar::OnDrag(EventSystems::PointerEventData* eventData)
{
    if (MayDrag(eventData) && ZemraEngine::Object::Alive(m_ContainerRect))
        UpdateDrag(eventData);
}

void Scrollbar::UpdateDrag(EventSystems::PointerEventData* eventData)
{
    if (eventData->button != EventSystems::InputButton::Left || !ZemraEngine::Object::Alive(m_ContainerRect))
        return;
    Vector2 localCursor;
    if (!RectTransformUtility::ScreenPointToLocalPointInRectangle(m_ContainerRect, eventData->position,
                                                                  eventData->pressEventCamera(), localCursor))
        return;
    const Rect container = m_ContainerRect->rect();
    zrt::RaiseIfNull(m_HandleRect);
    const Vector2 handleCenter = localCursor - m_Offset - container.position();
    const Vector2 handleCorner =
        handleCenter - (m_HandleRect->rect().size() - m_HandleRect->sizeDelta()) * 0.5f;
    const int32_t along = int32_t(axis());
    const float remainingSize = container.size()[along] * (1.0f - m_Size);
    if (!(remainingSize > 0.0f))
        return;
    const float at = handleCorner[along] / remainingSize;
    Set(reverseValue() ? 1.0f - at : at);
}

void Scrollbar::OnPointerDown(EventSystems::PointerEventData* eventData)
{
    if (!MayDrag(eventData))
        return;
    Selectable::OnPointerDown(eventData);
    isPointerDownAndNotDragging = true;
    m_PointerDownRepeat = StartCoroutine(ClickRepeat(eventData));
}

zrt::Enumerator Scrollbar::ClickRepeat(EventSystems::PointerEventData* eventData)
{
    while (isPointerDownAndNotDragging)
    {
        Vector2 localMousePos;
        if (!RectTransformUtility::RectangleContainsScreenPoint(m_HandleRect, eventData->position,
                                                                eventData->enterEventCamera()) &&
            RectTransformUtility::ScreenPointToLocalPointInRectangle(
                m_HandleRect, eventData->position, eventData->pressEventCamera(), localMousePos))
        {
            // Before the handle's pivot along the axis: towards the start of the value unless
            // reversed.
            const bool beforeHandle = localMousePos[int32_t(axis())] < 0.0f;
            set_value(beforeHandle != reverseValue() ? value() - m_Size : value() + m_Size);
        }
        co_yield zrt::New<WaitForEndOfFrame>();
    }
    StopCoroutine(m_PointerDownRepeat);
}

void Scrollbar::OnPointerUp(EventSystems::PointerEventData* eventData)
{
    Selectable::OnPointerUp(eventData);
    isPointerDownAndNotDragging = false;
}

void Scrollbar::SetDirection(Direction direction, bool includeRectLayouts)
{
    ControlAxis::SetDirection(this, direction, includeRectLayouts);
}

void RegisterScrollbarClasses()
{
    zrt::RegisterClasses<Scrollbar::ScrollEvent, Scrollbar>();
    zrt::ClassOf<Scrollbar::Direction>();
    zrt::ClassOf<Scrollbar::Axis>();
}
} // namespace ZemraEngine::UI
