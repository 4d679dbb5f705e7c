#include "scripting-api/UI/Controls/Button.h"

#include "scripting-api/UI/Events/ExecuteEvents.h"
#include "scripting-api/UI/UIAssembly.h"
#include "scripting-api/ZemraEngine/CoreTypes.h"
#include "scripting-api/ZemraEngine/Services.h"

namespace ZemraEngine::UI
{
ZRT_BEGIN_CLASS_NAMED(Button::ButtonClickedEvent, ZemraUI::kUIAssemblyName, "Button", "ButtonClickedEvent")
    ZRT_CLASS_FLAGS(zrt::kTypeSerializable);
ZRT_END_CLASS()

ZRT_BEGIN_CLASS(Button, ZemraUI::kUIAssemblyName, ZemraUI::kUINamespace)
    ZRT_IMPLEMENTS(EventSystems::IPointerClickHandler);
    ZRT_IMPLEMENTS(EventSystems::ISubmitHandler);
    ZRT_FIELD(m_OnClick).Private().Attribute<SerializeField>();
    ZRT_METHOD_NAMED("get_onClick", onClick);
    ZRT_METHOD(set_onClick);
    ZRT_METHOD(OnPointerClick);
    ZRT_METHOD(OnSubmit);
    ZRT_METHOD(Press).Private();
    ZRT_METHOD(OnFinishSubmit).Private();
ZRT_END_CLASS()

void Button::Press()
{
    if (!IsActive() || !IsInteractable())
        return;
    zrt::RaiseIfNull(m_OnClick);
    m_OnClick->Invoke();
}

void Button::OnPointerClick(EventSystems::PointerEventData* eventData)
{
    if (eventData->button != EventSystems::InputButton::Left)
        return;
    Press();
}

void Button::OnSubmit(EventSystems::BaseEventData*)
{
    Press();
    // A listener may have disabled the button.
    if (!IsActive() || !IsInteractable())
        return;
    DoStateTransition(SelectionState::Pressed, false);
    StartCoroutine(OnFinishSubmit());
}

zrt::Enumerator Button::OnFinishSubmit()
{
    const float fadeTime = m_Colors.fadeDuration();
    float elapsedTime = 0.0f;
    while (elapsedTime < fadeTime)
    {
        elapsedTime += Time::unscaledDeltaTime();
        co_yield nullptr;
    }
    DoStateTransition(currentSelectionState(), false);
}

void RegisterButtonClasses()
{
    zrt::RegisterClasses<Button::ButtonClickedEvent, Button>();
}
} // namespace ZemraEngine::UI
