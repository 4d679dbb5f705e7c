#include "toolkit/Interaction/Controls/UIToggledObjects.h"

#include "scripting-api/ZemraEngine/CoreTypes.h"
#include "toolkit/Core/Tools/TolkTools.h"
#include "toolkit/Interaction/Controls/ToggleHooks.h"

ZRT_BEGIN_CLASS(UIToggledObjects, zrt::kGameAssemblyName, "")
    ZRT_FIELD(activate);
    ZRT_FIELD(deactivate);
    ZRT_FIELD(target);
    ZRT_FIELD(inverse);
    ZRT_METHOD(Awake);
    ZRT_METHOD(Toggle).Attribute<ZemraEngine::CallableFromData>();
    ZRT_METHOD(Set);
ZRT_END_CLASS()

void UIToggledObjects::Awake()
{
    ToggleHooks::ConvertTarget(target, inverse, activate, deactivate);
    ToggleHooks::HookToggle(this);
}

void UIToggledObjects::Toggle()
{
    if (UIToggle::current() == nullptr)
        return;
    const bool state = UIToggle::current()->value();
    if (!enabled())
        return;
    for (ZemraEngine::GameObject* go : *activate)
        Set(go, state);
    for (ZemraEngine::GameObject* go : *deactivate)
        Set(go, !state);
}

void UIToggledObjects::Set(ZemraEngine::GameObject* go, bool state)
{
    if (ZemraEngine::Object::Alive(go))
        TolkTools::SetActive(go, state);
}
