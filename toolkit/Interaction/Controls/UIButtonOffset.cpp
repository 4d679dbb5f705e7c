#include "toolkit/Interaction/Controls/UIButtonOffset.h"

#include "scripting-api/ZemraEngine/CoreTypes.h"
#include "toolkit/Interaction/Controls/ButtonTransformEffect.h"

ZRT_BEGIN_CLASS(UIButtonOffset, zrt::kGameAssemblyName, "")
    ZRT_FIELD(tweenTarget);
    ZRT_FIELD(hover);
    ZRT_FIELD(pressed);
    ZRT_FIELD(duration);
    ZRT_FIELD(mPos).Private().NotSerialized();
    ZRT_FIELD(mStarted).Private().NotSerialized();
    ZRT_METHOD(Start);
    ZRT_METHOD(OnEnable);
    ZRT_METHOD(OnDisable);
    ZRT_METHOD(OnHover);
    ZRT_METHOD(OnPress);
    ZRT_METHOD(OnSelect);
ZRT_END_CLASS()

void UIButtonOffset::Start()
{
    if (mStarted)
        return;
    mStarted = true;
    if (!ZemraEngine::Object::Alive(tweenTarget))
        tweenTarget = transform();
    mPos = tweenTarget->localPosition();
}

void UIButtonOffset::OnEnable()
{
    ButtonTransformEffect::Enable(*this);
}

void UIButtonOffset::OnDisable()
{
    ButtonTransformEffect::Disable(*this);
}

void UIButtonOffset::OnHover(bool isOver)
{
    ButtonTransformEffect::Hover(*this, isOver);
}

void UIButtonOffset::OnPress(bool isPressed)
{
    ButtonTransformEffect::Press(*this, isPressed);
}

void UIButtonOffset::OnSelect(bool isSelected)
{
    ButtonTransformEffect::Select(*this, isSelected);
}
