#pragma once
// What UIToggledComponents and UIToggledObjects share: the conversion of their older single
// `target` and the hook of their Toggle into the onChange of the toggle on their object.

#include "scripting-api/ZemraEngine/ObjectModel.h"
#include "toolkit/Core/Events/EventDelegate.h"
#include "toolkit/Interaction/Controls/UIToggle.h"

namespace ToggleHooks
{
// With both lists empty the older target goes into `deactivate` (inverse) or `activate` and
// stays; otherwise it is cleared.
template <class T>
void ConvertTarget(T*& target, bool inverse, zrt::List<T*>* activate, zrt::List<T*>* deactivate)
{
    if (!ZemraEngine::Object::Alive(target))
        return;
    if (activate->Count() == 0 && deactivate->Count() == 0)
        (inverse ? deactivate : activate)->Add(target);
    else
        target = nullptr;
}

inline void HookToggle(ZemraEngine::MonoBehaviour* self)
{
    UIToggle* toggle = self->GetComponent<UIToggle>();
    if (ZemraEngine::Object::Alive(toggle))
        EventDelegate::Add(toggle->onChange, EventDelegate::Callback::New(self, "Toggle"));
}
} // namespace ToggleHooks
