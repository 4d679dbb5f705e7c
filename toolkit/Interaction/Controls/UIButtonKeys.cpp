#include "toolkit/Interaction/Controls/UIButtonKeys.h"

#include "scripting-api/ZemraEngine/CoreTypes.h"

ZRT_BEGIN_CLASS(UIButtonKeys, zrt::kGameAssemblyName, "")
    ZRT_FIELD(selectOnClick);
    ZRT_FIELD(selectOnUp);
    ZRT_FIELD(selectOnDown);
    ZRT_FIELD(selectOnLeft);
    ZRT_FIELD(selectOnRight);
    ZRT_METHOD(Upgrade);
ZRT_END_CLASS()

namespace
{
void Convert(ZemraEngine::GameObject*& link, UIButtonKeys*& older)
{
    if (!ZemraEngine::Object::Alive(link) && ZemraEngine::Object::Alive(older))
    {
        link = older->gameObject();
        older = nullptr;
    }
}
} // namespace

void UIButtonKeys::OnEnable()
{
    Upgrade();
    UIKeyNavigation::OnEnable();
}

void UIButtonKeys::Upgrade()
{
    Convert(onClick, selectOnClick);
    Convert(onLeft, selectOnLeft);
    Convert(onRight, selectOnRight);
    Convert(onUp, selectOnUp);
    Convert(onDown, selectOnDown);
}
