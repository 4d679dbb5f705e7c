#include "scripting-api/UI/Controls/Toggle.h"

#include "scripting-api/UI/Events/ExecuteEvents.h"
#include "scripting-api/UI/Graphics/Graphic.h"
#include "scripting-api/UI/UIAssembly.h"
#include "scripting-api/ZemraEngine/CoreTypes.h"

namespace ZemraEngine::UI
{
ZRT_BEGIN_ENUM(Toggle::ToggleTransition, ZemraUI::kUIAssemblyName, "Toggle")
    ZRT_ENUM_VALUE(None);
    ZRT_ENUM_VALUE(Fade);
ZRT_END_ENUM()

ZRT_BEGIN_CLASS_NAMED(Toggle::ToggleEvent, ZemraUI::kUIAssemblyName, "Toggle", "ToggleEvent")
    ZRT_CLASS_FLAGS(zrt::kTypeSerializable);
ZRT_END_CLASS()

ZRT_BEGIN_CLASS(Toggle, ZemraUI::kUIAssemblyName, ZemraUI::kUINamespace)
    ZRT_IMPLEMENTS(EventSystems::IPointerClickHandler);
    ZRT_IMPLEMENTS(EventSystems::ISubmitHandler);
    ZRT_IMPLEMENTS(ICanvasElement);
    ZRT_FIELD(toggleTransition);
    ZRT_FIELD(graphic);
    ZRT_FIELD(m_Group).Private().Attribute<SerializeField>();
    ZRT_FIELD(onValueChanged);
    ZRT_FIELD(m_IsOn).Private().Attribute<SerializeField>();
    ZRT_METHOD_NAMED("get_isOn", isOn);
    ZRT_METHOD(set_isOn);
    ZRT_METHOD_OVERLOAD(Set, void(bool));
    ZRT_METHOD_OVERLOAD(Set, void(bool, bool)).Private();
    ZRT_METHOD_NAMED("get_group", group);
    ZRT_METHOD(set_group);
    ZRT_METHOD(Rebuild);
    ZRT_METHOD(OnPointerClick);
    ZRT_METHOD(OnSubmit);
    ZRT_METHOD(IsDestroyed);
    ZRT_METHOD(get_transform);
    ZRT_METHOD(SetToggleGroup).Private();
    ZRT_METHOD(PlayEffect).Private();
    ZRT_METHOD(InternalToggle).Private();
ZRT_END_CLASS()

ZRT_BEGIN_CLASS(ToggleGroup, ZemraUI::kUIAssemblyName, ZemraUI::kUINamespace)
    ZRT_FIELD(m_AllowSwitchOff).Private().Attribute<SerializeField>();
    ZRT_FIELD(m_Toggles).Private().NotSerialized();
    ZRT_METHOD_NAMED("get_allowSwitchOff", allowSwitchOff);
    ZRT_METHOD(set_allowSwitchOff);
    ZRT_METHOD(RegisterToggle);
    ZRT_METHOD(UnregisterToggle);
    ZRT_METHOD(NotifyToggleOn);
    ZRT_METHOD(AnyTogglesOn);
    ZRT_METHOD(ActiveToggles);
    ZRT_METHOD(SetAllTogglesOff);
ZRT_END_CLASS()

namespace
{
// The checkmark's fade with the Fade transition, seconds.
constexpr float kToggleFadeDuration = 0.1f;
} // namespace

// ---- Toggle ----------------------------------------------------------------------------

void Toggle::set_group(ToggleGroup* value)
{
    SetToggleGroup(value, true);
    PlayEffect(true);
}

void Toggle::OnEnable()
{
    Selectable::OnEnable();
    SetToggleGroup(m_Group, false);
    PlayEffect(true);
}

void Toggle::Start()
{
    PlayEffect(true);
}

void Toggle::OnDisable()
{
    SetToggleGroup(nullptr, false);
    Selectable::OnDisable();
}

void Toggle::SetToggleGroup(ToggleGroup* newGroup, bool setMemberValue)
{
    ToggleGroup* oldGroup = m_Group;
    if (ZemraEngine::Object::Alive(m_Group))
        m_Group->UnregisterToggle(this);
    if (setMemberValue)
        m_Group = newGroup;
    if (ZemraEngine::Object::Alive(m_Group) && IsActive())
        m_Group->RegisterToggle(this);
    if (ZemraEngine::Object::Alive(newGroup) && newGroup != oldGroup && m_IsOn && IsActive())
        m_Group->NotifyToggleOn(this);
}

void Toggle::Set(bool value, bool sendCallback)
{
    if (value == m_IsOn)
        return;
    m_IsOn = value;
    if (ZemraEngine::Object::Alive(m_Group) && IsActive())
    {
        if (m_IsOn || (!m_Group->AnyTogglesOn() && !m_Group->allowSwitchOff()))
        {
            m_IsOn = true;
            m_Group->NotifyToggleOn(this);
        }
    }
    PlayEffect(toggleTransition == ToggleTransition::None);
    if (sendCallback)
    {
        zrt::RaiseIfNull(onValueChanged);
        onValueChanged->Invoke(m_IsOn);
    }
}

void Toggle::PlayEffect(bool instant)
{
    if (!ZemraEngine::Object::Alive(graphic))
        return;
    graphic->CrossFadeAlpha(m_IsOn ? 1.0f : 0.0f, instant ? 0.0f : kToggleFadeDuration, true);
}

void Toggle::InternalToggle()
{
    if (!IsActive() || !IsInteractable())
        return;
    set_isOn(!m_IsOn);
}

void Toggle::OnPointerClick(EventSystems::PointerEventData* eventData)
{
    if (eventData->button != EventSystems::InputButton::Left)
        return;
    InternalToggle();
}

void Toggle::OnSubmit(EventSystems::BaseEventData*)
{
    InternalToggle();
}

// ---- ToggleGroup -----------------------------------------------------------------------

void ToggleGroup::RegisterToggle(Toggle* toggle)
{
    if (!m_Toggles->Contains(toggle))
        m_Toggles->Add(toggle);
}

void ToggleGroup::UnregisterToggle(Toggle* toggle)
{
    (void)m_Toggles->Remove(toggle);
}

void ToggleGroup::NotifyToggleOn(Toggle* toggle)
{
    if (toggle == nullptr || !m_Toggles->Contains(toggle))
        zrt::RaiseArgumentException("Toggle %s is not part of ToggleGroup %s",
                                    EventSystems::EventText::Of(toggle).c_str(),
                                    EventSystems::EventText::Of(this).c_str());
    // A member's event may change the membership: the list is read by index while there are any.
    for (int32_t i = 0; i < m_Toggles->Count(); ++i)
    {
        Toggle* member = (*m_Toggles)[i];
        if (member != toggle)
            member->set_isOn(false);
    }
}

bool ToggleGroup::AnyTogglesOn()
{
    for (Toggle* toggle : *m_Toggles)
        if (toggle->isOn())
            return true;
    return false;
}

zrt::Enumerator ToggleGroup::ActiveToggles()
{
    for (int32_t i = 0; i < m_Toggles->Count(); ++i)
    {
        Toggle* toggle = (*m_Toggles)[i];
        if (toggle->isOn())
            co_yield toggle;
    }
}

void ToggleGroup::SetAllTogglesOff()
{
    const bool oldAllowSwitchOff = m_AllowSwitchOff;
    m_AllowSwitchOff = true;
    for (int32_t i = 0; i < m_Toggles->Count(); ++i)
        (*m_Toggles)[i]->set_isOn(false);
    m_AllowSwitchOff = oldAllowSwitchOff;
}

void RegisterToggleClasses()
{
    zrt::RegisterClasses<Toggle::ToggleEvent, Toggle, ToggleGroup>();
    zrt::ClassOf<Toggle::ToggleTransition>();
}
} // namespace ZemraEngine::UI
