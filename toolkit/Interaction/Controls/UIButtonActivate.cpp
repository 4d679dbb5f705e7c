#include "toolkit/Interaction/Controls/UIButtonActivate.h"

#include "scripting-api/ZemraEngine/CoreTypes.h"
#include "toolkit/Core/Tools/TolkTools.h"

ZRT_BEGIN_CLASS(UIButtonActivate, zrt::kGameAssemblyName, "")
    ZRT_FIELD(target);
    ZRT_FIELD(state);
    ZRT_METHOD(OnClick).Attribute<ZemraEngine::CallableFromData>();
ZRT_END_CLASS()

void UIButtonActivate::OnClick()
{
    if (ZemraEngine::Object::Alive(target))
        TolkTools::SetActive(target, state);
}
