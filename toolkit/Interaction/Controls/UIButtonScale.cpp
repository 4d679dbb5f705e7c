#include "toolkit/Interaction/Controls/UIButtonScale.h"

#include "scripting-api/ZemraEngine/CoreTypes.h"
#include "toolkit/Interaction/Controls/ButtonTransformEffect.h"

ZRT_BEGIN_CLASS(UIButtonScale, zrt::kGameAssemblyName, "")
    ZRT_FIELD(tweenTarget);
    ZRT_FIELD(hover);
    ZRT_FIELD(pressed);
    ZRT_FIELD(duration);
    ZRT_FIELD(mScale).Private().NotSerialized();
    ZRT_FIELD(mStarted).Private().NotSerialized();
    ZRT_METHOD(Start);
    ZRT_METHOD(OnEnable);
    ZRT_METHOD(OnDisable);
    ZRT_METHOD(OnHover);
    ZRT_METHOD(OnPress);
    ZRT_METHOD(OnSelect);
ZRT_END_CLASS()

void UIButtonScale::Start()
{
    if (mStarted)
        return;
    mStarted = true;
    if (!ZemraEngine::Object::Alive(tweenTarget))
        tweenTarget = transform();
    mScale = tweenTarget->localScale();
}

void UIButtonScale::OnEnable()
{
    ButtonTransformEffect::Enable(*this);
}

void UIButtonScale::OnDisable()
{
    ButtonTransformEffect::Disable(*this);
}

void UIButtonScale::OnHover(bool isOver)
{
    ButtonTransformEffect::Hover(*this, isOver);
}

void UIButtonScale::OnPress(bool isPressed)
{
    ButtonTransformEffect::Press(*this, isPressed);
}

void UIButtonScale::OnSelect(bool isSelected)
{
    ButtonTransformEffect::Select(*this, isSelected);
}
