#include "toolkit/Interaction/Controls/UIImageButton.h"

#include "scripting-api/ZemraEngine/CoreTypes.h"
#include "scripting-api/ZemraEngine/Physics.h"
#include "toolkit/Core/Events/UICamera.h"
#include "toolkit/Core/Sprites/UIAtlas.h"
#include "toolkit/Core/Sprites/UISprite.h"
#include "toolkit/Core/Tools/TolkStrings.h"

using ZemraEngine::Object;

ZRT_BEGIN_CLASS(UIImageButton, zrt::kGameAssemblyName, "")
    ZRT_FIELD(target);
    ZRT_FIELD(normalSprite);
    ZRT_FIELD(hoverSprite);
    ZRT_FIELD(pressedSprite);
    ZRT_FIELD(disabledSprite);
    ZRT_FIELD(pixelSnap);
    ZRT_METHOD_NAMED("get_isEnabled", isEnabled).Attribute<ZemraEngine::CallableFromData>();
    ZRT_METHOD(set_isEnabled).Attribute<ZemraEngine::CallableFromData>();
    ZRT_METHOD(UpdateImage);
    ZRT_METHOD(SetSprite);
    ZRT_METHOD(OnEnable);
    ZRT_METHOD(OnValidate);
    ZRT_METHOD(OnHover);
    ZRT_METHOD(OnPress);
ZRT_END_CLASS()

bool UIImageButton::isEnabled()
{
    ZemraEngine::Collider* col = GetComponent<ZemraEngine::Collider>();
    return Object::Alive(col) && col->enabled();
}

void UIImageButton::set_isEnabled(bool value)
{
    ZemraEngine::Collider* col = GetComponent<ZemraEngine::Collider>();
    if (!Object::Alive(col) || col->enabled() == value)
        return;
    col->set_enabled(value);
    UpdateImage();
}

void UIImageButton::UpdateImage()
{
    if (!Object::Alive(target))
        return;
    if (!isEnabled())
        SetSprite(disabledSprite);
    else
        SetSprite(UICamera::IsHighlighted(gameObject()) ? hoverSprite : normalSprite);
}

void UIImageButton::SetSprite(zrt::String* name)
{
    if (!Object::Alive(target))
        return;
    UIAtlas* atlas = target->atlas();
    if (!Object::Alive(atlas) || atlas->GetSprite(name) == nullptr)
        return;
    target->set_spriteName(name);
    if (pixelSnap)
        target->MakePixelPerfect();
}

void UIImageButton::OnEnable()
{
    if (!Object::Alive(target))
        target = GetComponentInChildren<UISprite>();
    UpdateImage();
}

void UIImageButton::OnValidate()
{
    if (!Object::Alive(target))
        return;
    for (zrt::String** name : {&normalSprite, &hoverSprite, &pressedSprite, &disabledSprite})
        if (TolkStrings::IsNullOrEmpty(*name))
            *name = target->spriteName();
}

void UIImageButton::OnHover(bool isOver)
{
    if (isEnabled() && Object::Alive(target))
        SetSprite(isOver ? hoverSprite : normalSprite);
}

void UIImageButton::OnPress(bool pressed)
{
    if (!Object::Alive(target))
        return;
    if (pressed)
        SetSprite(pressedSprite);
    else
        UpdateImage();
}
