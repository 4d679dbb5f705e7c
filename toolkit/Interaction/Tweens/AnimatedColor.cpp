#include "toolkit/Interaction/Tweens/AnimatedColor.h"

#include "scripting-api/ZemraEngine/CoreTypes.h"

ZRT_BEGIN_CLASS(AnimatedColor, zrt::kGameAssemblyName, "")
    ZemraEngine::RequireComponent::On<UIWidget>(zrt_builder);
    ZRT_FIELD(color);
    ZRT_FIELD(mWidget).Private().NotSerialized();
    ZRT_METHOD(OnEnable);
    ZRT_METHOD(LateUpdate);
ZRT_END_CLASS()

void AnimatedColor::OnEnable()
{
    mWidget = GetComponent<UIWidget>();
    LateUpdate();
}

void AnimatedColor::LateUpdate()
{
    if (ZemraEngine::Object::Alive(mWidget))
        mWidget->set_color(color);
}
