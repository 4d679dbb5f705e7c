#include "toolkit/Interaction/Controls/UIButtonRotation.h"

#include "scripting-api/ZemraEngine/CoreTypes.h"
#include "toolkit/Interaction/Controls/ButtonTransformEffect.h"

ZRT_BEGIN_CLASS(UIButtonRotation, zrt::kGameAssemblyName, "")
    ZRT_FIELD(tweenTarget);
    ZRT_FIELD(hover);
    ZRT_FIELD(pressed);
    ZRT_FIELD(duration);
    ZRT_FIELD(mRot).Private().NotSerialized();
    ZRT_FIELD(mStarted).Private().NotSerialized();
    ZRT_METHOD(Start);
    ZRT_METHOD(OnEnable);
    ZRT_METHOD(OnDisable);
    ZRT_METHOD(OnHover);
    ZRT_METHOD(OnPress);
    ZRT_METHOD(OnSelect);
ZRT_END_CLASS()

void UIButtonRotation::Start()
{
    if (mStarted)
        return;
    mStarted = true;
    if (!ZemraEngine::Object::Alive(tweenTarget))
        tweenTarget = transform();
    mRot = tweenTarget->localRotation();
}

void UIButtonRotation::OnEnable()
{
    ButtonTransformEffect::Enable(*this);
}

void UIButtonRotation::OnDisable()
{
    ButtonTransformEffect::Disable(*this);
}

void UIButtonRotation::OnHover(bool isOver)
{
    ButtonTransformEffect::Hover(*this, isOver);
}

void UIButtonRotation::OnPress(bool isPressed)
{
    ButtonTransformEffect::Press(*this, isPressed);
}

void UIButtonRotation::OnSelect(bool isSelected)
{
    ButtonTransformEffect::Select(*this, isSelected);
}
