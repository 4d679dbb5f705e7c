#include "scripting-api/UI/Controls/Slider.h"

#include "scripting-api/UI/Controls/ControlAxis.h"
#include "scripting-api/UI/Events/ExecuteEvents.h"
#include "scripting-api/UI/Graphics/Image.h"
#include "scripting-api/UI/Support/SetPropertyUtility.h"
#include "scripting-api/UI/UIAssembly.h"
#include "scripting-api/ZemraEngine/CoreTypes.h"
#include "scripting-api/ZemraEngine/Mathf.h"

namespace ZemraEngine::UI
{
ZRT_BEGIN_ENUM(Slider::Direction, ZemraUI::kUIAssemblyName, "Slider")
    ZRT_ENUM_VALUE(LeftToRight);
    ZRT_ENUM_VALUE(RightToLeft);
    ZRT_ENUM_VALUE(BottomToTop);
    ZRT_ENUM_VALUE(TopToBottom);
ZRT_END_ENUM()
ZRT_BEGIN_ENUM(Slider::Axis, ZemraUI::kUIAssemblyName, "Slider")
    ZRT_ENUM_VALUE(Horizontal);
    ZRT_ENUM_VALUE(Vertical);
ZRT_END_ENUM()

ZRT_BEGIN_CLASS_NAMED(Slider::SliderEvent, ZemraUI::kUIAssemblyName, "Slider", "SliderEvent")
    ZRT_CLASS_FLAGS(zrt::kTypeSerializable);
ZRT_END_CLASS()

ZRT_BEGIN_CLASS(Slider, ZemraUI::kUIAssemblyName, ZemraUI::kUINamespace)
    ZRT_IMPLEMENTS(EventSystems::IDragHandler);
    ZRT_IMPLEMENTS(EventSystems::IInitializePotentialDragHandler);
    ZRT_IMPLEMENTS(ICanvasElement);
    ZRT_FIELD(m_FillRect).Private().Attribute<SerializeField>();
    ZRT_FIELD(m_HandleRect).Private().Attribute<SerializeField>();
    ZRT_FIELD(m_Direction).Private().Attribute<SerializeField>();
    ZRT_FIELD(m_MinValue).Private().Attribute<SerializeField>();
    ZRT_FIELD(m_MaxValue).Private().Attribute<SerializeField>();
    ZRT_FIELD(m_WholeNumbers).Private().Attribute<SerializeField>();
    ZRT_FIELD(m_Value).Private().Attribute<SerializeField>();
    ZRT_FIELD(m_OnValueChanged).Private().Attribute<SerializeField>();
    ZRT_FIELD(m_FillImage).Private().NotSerialized();
    ZRT_FIELD(m_FillTransform).Private().NotSerialized();
    ZRT_FIELD(m_FillContainerRect).Private().NotSerialized();
    ZRT_FIELD(m_HandleTransform).Private().NotSerialized();
    ZRT_FIELD(m_HandleContainerRect).Private().NotSerialized();
    ZRT_FIELD(m_Offset).Private().NotSerialized();
    ZRT_FIELD(m_Tracker).Private().NotSerialized();
    ZRT_METHOD_NAMED("get_fillRect", fillRect);
    ZRT_METHOD(set_fillRect);
    ZRT_METHOD_NAMED("get_handleRect", handleRect);
    ZRT_METHOD(set_handleRect);
    ZRT_METHOD_NAMED("get_direction", direction);
    ZRT_METHOD(set_direction);
    ZRT_METHOD_NAMED("get_minValue", minValue);
    ZRT_METHOD(set_minValue);
    ZRT_METHOD_NAMED("get_maxValue", maxValue);
    ZRT_METHOD(set_maxValue);
    ZRT_METHOD_NAMED("get_wholeNumbers", wholeNumbers);
    ZRT_METHOD(set_wholeNumbers);
    ZRT_METHOD_NAMED("get_value", value);
    ZRT_METHOD(set_value);
    ZRT_METHOD_OVERLOAD(Set, void(float));
    ZRT_METHOD_OVERLOAD(Set, void(float, bool)).Private();
    ZRT_METHOD_NAMED("get_normalizedValue", normalizedValue);
    ZRT_METHOD(set_normalizedValue);
    ZRT_METHOD_NAMED("get_onValueChanged", onValueChanged);
    ZRT_METHOD(set_onValueChanged);
    ZRT_METHOD_NAMED("get_stepSize", stepSize).Private();
    ZRT_METHOD_NAMED("get_axis", axis).Private();
    ZRT_METHOD_NAMED("get_reverseValue", reverseValue).Private();
    ZRT_METHOD(SetDirection);
    ZRT_METHOD(Rebuild);
    ZRT_METHOD(OnDrag);
    ZRT_METHOD(OnInitializePotentialDrag);
    ZRT_METHOD(IsDestroyed);
    ZRT_METHOD(get_transform);
    ZRT_METHOD(UpdateCachedReferences).Private();
    ZRT_METHOD(UpdateVisuals).Private();
    ZRT_METHOD(MayDrag).Private();
    ZRT_METHOD(UpdateDrag).Private();
ZRT_END_CLASS()

void Slider::set_fillRect(RectTransform* value)
{
    if (!SetPropertyUtility::SetClass(m_FillRect, value))
        return;
    UpdateCachedReferences();
    UpdateVisuals();
}

void Slider::set_handleRect(RectTransform* value)
{
    if (!SetPropertyUtility::SetClass(m_HandleRect, value))
        return;
    UpdateCachedReferences();
    UpdateVisuals();
}

void Slider::set_direction(Direction value)
{
    if (SetPropertyUtility::SetStruct(m_Direction, value))
        UpdateVisuals();
}

template <class T> void Slider::SetRangeSetting(T& setting, T value)
{
    if (!SetPropertyUtility::SetStruct(setting, value))
        return;
    Set(m_Value);
    UpdateVisuals();
}

void Slider::set_minValue(float value)
{
    SetRangeSetting(m_MinValue, value);
}

void Slider::set_maxValue(float value)
{
    SetRangeSetting(m_MaxValue, value);
}

void Slider::set_wholeNumbers(bool value)
{
    SetRangeSetting(m_WholeNumbers, value);
}

float Slider::value()
{
    return m_WholeNumbers ? Mathf::Round(m_Value) : m_Value;
}

float Slider::normalizedValue()
{
    if (Mathf::Approximately(m_MinValue, m_MaxValue))
        return 0.0f;
    return Mathf::InverseLerp(m_MinValue, m_MaxValue, value());
}

void Slider::set_normalizedValue(float value)
{
    Set(Mathf::Lerp(m_MinValue, m_MaxValue, value));
}

void Slider::Set(float input, bool sendCallback)
{
    float newValue = Mathf::Clamp(input, m_MinValue, m_MaxValue);
    if (m_WholeNumbers)
        newValue = Mathf::Round(newValue);
    if (m_Value == newValue)
        return;
    m_Value = newValue;
    UpdateVisuals();
    if (sendCallback)
    {
        zrt::RaiseIfNull(m_OnValueChanged);
        m_OnValueChanged->Invoke(newValue);
    }
}

void Slider::OnEnable()
{
    Selectable::OnEnable();
    UpdateCachedReferences();
    Set(m_Value, false);
    UpdateVisuals();
}

void Slider::OnDisable()
{
    m_Tracker.Clear();
    Selectable::OnDisable();
}

void Slider::OnRectTransformDimensionsChange()
{
    if (IsActive())
        UpdateVisuals();
}

void Slider::UpdateCachedReferences()
{
    if (ZemraEngine::Object::Alive(m_FillRect))
    {
        m_FillTransform = m_FillRect;
        m_FillImage = m_FillRect->GetComponent<Image>();
        if (Transform* parent = m_FillTransform->parent())
            m_FillContainerRect = parent->GetComponent<RectTransform>();
    }
    else
    {
        m_FillContainerRect = nullptr;
        m_FillImage = nullptr;
    }
    if (ZemraEngine::Object::Alive(m_HandleRect))
    {
        m_HandleTransform = m_HandleRect;
        if (Transform* parent = m_HandleTransform->parent())
            m_HandleContainerRect = parent->GetComponent<RectTransform>();
    }
    else
        m_HandleContainerRect = nullptr;
}

void Slider::UpdateVisuals()
{
    m_Tracker.Clear();
    const int32_t along = int32_t(axis());
    const float at = reverseValue() ? 1.0f - normalizedValue() : normalizedValue();
    if (ZemraEngine::Object::Alive(m_FillContainerRect))
    {
        float from = reverseValue() ? at : 0.0f;
        float to = reverseValue() ? 1.0f : at;
        if (ZemraEngine::Object::Alive(m_FillImage) && m_FillImage->type() == Image::Type::Filled)
        {
            m_FillImage->set_fillAmount(normalizedValue());
            from = 0.0f;
            to = 1.0f;
        }
        ControlAxis::DriveAnchors(m_Tracker, this, m_FillRect, along, from, to);
    }
    if (ZemraEngine::Object::Alive(m_HandleContainerRect))
        ControlAxis::DriveAnchors(m_Tracker, this, m_HandleRect, along, at, at);
}

bool Slider::MayDrag(EventSystems::PointerEventData* eventData)
{
    return ControlAxis::MayDrag(this, eventData);
}

void Slider::UpdateDrag(EventSystems::PointerEventData* eventData, Camera* cam)
{
    RectTransform* clickRect =
        ZemraEngine::Object::Alive(m_HandleContainerRect) ? m_HandleContainerRect : m_FillContainerRect;
    if (!ZemraEngine::Object::Alive(clickRect))
        return;
    const int32_t along = int32_t(axis());
    const Rect area = clickRect->rect();
    if (!(area.size()[along] > 0.0f))
        return;
    Vector2 localCursor;
    if (!RectTransformUtility::ScreenPointToLocalPointInRectangle(clickRect, eventData->position, cam,
                                                                  localCursor))
        return;
    localCursor = localCursor - area.position();
    const float val = Mathf::Clamp01((localCursor - m_Offset)[along] / area.size()[along]);
    set_normalizedValue(reverseValue() ? 1.0f - val : val);
}

void Slider::OnPointerDown(EventSystems::PointerEventData* eventData)
{
    if (!MayDrag(eventData))
        return;
    Selectable::OnPointerDown(eventData);
    m_Offset = Vector2::zero();
    if (ZemraEngine::Object::Alive(m_HandleContainerRect) &&
        RectTransformUtility::RectangleContainsScreenPoint(m_HandleRect, eventData->position,
                                                           eventData->enterEventCamera()))
    {
        Vector2 localMousePos;
        if (RectTransformUtility::ScreenPointToLocalPointInRectangle(
                m_HandleRect, eventData->position, eventData->pressEventCamera(), localMousePos))
            m_Offset = localMousePos;
    }
    else
        UpdateDrag(eventData, eventData->pressEventCamera());
}

void Slider::OnDrag(EventSystems::PointerEventData* eventData)
{
    if (!MayDrag(eventData))
        return;
    UpdateDrag(eventData, eventData->pressEventCamera());
}

void Slider::OnInitializePotentialDrag(EventSystems::PointerEventData* eventData)
{
    eventData->useDragThreshold = false;
}

void Slider::SetDirection(Direction direction, bool includeRectLayouts)
{
    ControlAxis::SetDirection(this, direction, includeRectLayouts);
}

void RegisterSliderClasses()
{
    zrt::RegisterClasses<Slider::SliderEvent, Slider>();
    zrt::ClassOf<Slider::Direction>();
    zrt::ClassOf<Slider::Axis>();
}
} // namespace ZemraEngine::UI
