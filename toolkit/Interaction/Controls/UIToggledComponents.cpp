#include "toolkit/Interaction/Controls/UIToggledComponents.h"

#include "scripting-api/ZemraEngine/CoreTypes.h"
#include "toolkit/Interaction/Controls/ToggleHooks.h"

ZRT_BEGIN_CLASS(UIToggledComponents, zrt::kGameAssemblyName, "")
    ZRT_FIELD(activate);
    ZRT_FIELD(deactivate);
    ZRT_FIELD(target);
    ZRT_FIELD(inverse);
    ZRT_METHOD(Awake);
    ZRT_METHOD(Toggle).Attribute<ZemraEngine::CallableFromData>();
ZRT_END_CLASS()

void UIToggledComponents::Awake()
{
    ToggleHooks::ConvertTarget(target, inverse, activate, deactivate);
    ToggleHooks::HookToggle(this);
}

void UIToggledComponents::Toggle()
{
    if (!enabled() || UIToggle::current() == nullptr)
        return;
    const bool state = UIToggle::current()->value();
    for (ZemraEngine::MonoBehaviour* behaviour : *activate)
        if (ZemraEngine::Object::Alive(behaviour))
            behaviour->set_enabled(state);
    for (ZemraEngine::MonoBehaviour* behaviour : *deactivate)
        if (ZemraEngine::Object::Alive(behaviour))
            behaviour->set_enabled(!state);
}
