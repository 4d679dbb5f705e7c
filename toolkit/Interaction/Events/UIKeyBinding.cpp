#include "toolkit/Interaction/Events/UIKeyBinding.h"

#include "scripting-api/ZemraEngine/CoreTypes.h"
#include "toolkit/Core/Events/EventDelegate.h"
#include "toolkit/Core/Events/UICamera.h"
#include "toolkit/Interaction/Controls/UIInput.h"

using ZemraEngine::KeyCode;

ZRT_BEGIN_ENUM(UIKeyBinding::Action, zrt::kGameAssemblyName, "UIKeyBinding")
    ZRT_ENUM_VALUE(PressAndClick);
    ZRT_ENUM_VALUE(Select);
    ZRT_ENUM_VALUE(All);
ZRT_END_ENUM()

ZRT_BEGIN_ENUM(UIKeyBinding::Modifier, zrt::kGameAssemblyName, "UIKeyBinding")
    ZRT_ENUM_VALUE(None);
    ZRT_ENUM_VALUE(Shift);
    ZRT_ENUM_VALUE(Control);
    ZRT_ENUM_VALUE(Alt);
ZRT_END_ENUM()

ZRT_BEGIN_CLASS(UIKeyBinding, zrt::kGameAssemblyName, "")
    ZRT_FIELD(keyCode);
    ZRT_FIELD(modifier);
    ZRT_FIELD(action);
    ZRT_FIELD(mIgnoreUp).Private().NotSerialized();
    ZRT_FIELD(mIsInput).Private().NotSerialized();
    ZRT_FIELD(mPress).Private().NotSerialized();
    ZRT_METHOD(IsModifierActive);
    ZRT_METHOD(Start);
    ZRT_METHOD(OnSubmit).Attribute<ZemraEngine::CallableFromData>();
    ZRT_METHOD(Update);
ZRT_END_CLASS()

namespace
{
bool EitherHeld(KeyCode left, KeyCode right)
{
    return UICamera::GetKey()(left) || UICamera::GetKey()(right);
}
} // namespace

bool UIKeyBinding::IsModifierActive()
{
    switch (modifier)
    {
    case Modifier::None:
        return true;
    case Modifier::Shift:
        return EitherHeld(KeyCode::LeftShift, KeyCode::RightShift);
    case Modifier::Control:
        return EitherHeld(KeyCode::LeftControl, KeyCode::RightControl);
    case Modifier::Alt:
        return EitherHeld(KeyCode::LeftAlt, KeyCode::RightAlt);
    }
    return false;
}

void UIKeyBinding::Start()
{
    UIInput* input = GetComponent<UIInput>();
    mIsInput = ZemraEngine::Object::Alive(input);
    if (mIsInput)
        EventDelegate::Add(input->onSubmit, EventDelegate::Callback::New(this, "OnSubmit"));
}

void UIKeyBinding::OnSubmit()
{
    if (UICamera::currentKey() == keyCode && IsModifierActive())
        mIgnoreUp = true;
}

void UIKeyBinding::Update()
{
    if (keyCode == KeyCode::None || !IsModifierActive())
        return;
    if (action == Action::PressAndClick || action == Action::All)
    {
        if (UICamera::inputHasFocus())
            return;
        UICamera::currentTouch() = UICamera::controller();
        UICamera::currentScheme() = UICamera::ControlScheme::Mouse;
        UICamera::currentTouch()->current = gameObject();
        if (UICamera::GetKeyDown()(keyCode))
        {
            mPress = true;
            UICamera::Notify(gameObject(), "OnPress", zrt::Box(true));
        }
        if (UICamera::GetKeyUp()(keyCode))
        {
            UICamera::Notify(gameObject(), "OnPress", zrt::Box(false));
            if (mPress)
            {
                UICamera::Notify(gameObject(), "OnClick", nullptr);
                mPress = false;
            }
        }
        UICamera::currentTouch()->current = nullptr;
    }
    if ((action == Action::Select || action == Action::All) && UICamera::GetKeyUp()(keyCode))
    {
        if (mIsInput)
        {
            if (!mIgnoreUp && !UICamera::inputHasFocus())
                UICamera::set_selectedObject(gameObject());
            mIgnoreUp = false;
        }
        else
        {
            UICamera::set_selectedObject(gameObject());
        }
    }
}
