#include "toolkit/Interaction/Controls/UIButtonMessage.h"

#include "scripting-api/ZemraEngine/CoreTypes.h"
#include "toolkit/Core/Events/UICamera.h"
#include "toolkit/Core/Tools/TolkStrings.h"

ZRT_BEGIN_ENUM(UIButtonMessage::Trigger, zrt::kGameAssemblyName, "UIButtonMessage")
    ZRT_ENUM_VALUE(OnClick);
    ZRT_ENUM_VALUE(OnMouseOver);
    ZRT_ENUM_VALUE(OnMouseOut);
    ZRT_ENUM_VALUE(OnPress);
    ZRT_ENUM_VALUE(OnRelease);
    ZRT_ENUM_VALUE(OnDoubleClick);
ZRT_END_ENUM()

ZRT_BEGIN_CLASS(UIButtonMessage, zrt::kGameAssemblyName, "")
    ZRT_FIELD(target);
    ZRT_FIELD(functionName);
    ZRT_FIELD(trigger);
    ZRT_FIELD(includeChildren);
    ZRT_FIELD(mStarted).Private().NotSerialized();
    ZRT_METHOD(Start);
    ZRT_METHOD(OnEnable);
    ZRT_METHOD(OnHover);
    ZRT_METHOD(OnPress);
    ZRT_METHOD(OnSelect);
    ZRT_METHOD(OnClick);
    ZRT_METHOD(OnDoubleClick);
    ZRT_METHOD(Send).Attribute<ZemraEngine::CallableFromData>();
ZRT_END_CLASS()

void UIButtonMessage::OnEnable()
{
    if (mStarted)
        OnHover(UICamera::IsHighlighted(gameObject()));
}

void UIButtonMessage::SendOn(Trigger when)
{
    if (enabled() && trigger == when)
        Send();
}

void UIButtonMessage::OnHover(bool isOver)
{
    SendOn(isOver ? Trigger::OnMouseOver : Trigger::OnMouseOut);
}

void UIButtonMessage::OnPress(bool isPressed)
{
    SendOn(isPressed ? Trigger::OnPress : Trigger::OnRelease);
}

void UIButtonMessage::OnSelect(bool isSelected)
{
    if (enabled() && (!isSelected || UICamera::currentScheme() == UICamera::ControlScheme::Controller))
        OnHover(isSelected);
}

void UIButtonMessage::OnClick()
{
    SendOn(Trigger::OnClick);
}

void UIButtonMessage::OnDoubleClick()
{
    SendOn(Trigger::OnDoubleClick);
}

void UIButtonMessage::Send()
{
    if (TolkStrings::IsNullOrEmpty(functionName))
        return;
    if (!ZemraEngine::Object::Alive(target))
        target = gameObject();
    const std::string name = zrt::String::ToUTF8(functionName);
    if (!includeChildren)
    {
        target->SendMessage(name, gameObject(), ZemraEngine::SendMessageOptions::DontRequireReceiver);
        return;
    }
    // The target first, then its active descendants depth first.
    for (ZemraEngine::Transform* t : target->GetComponentsInChildren<ZemraEngine::Transform>())
        t->gameObject()->SendMessage(name, gameObject(),
                                     ZemraEngine::SendMessageOptions::DontRequireReceiver);
}
