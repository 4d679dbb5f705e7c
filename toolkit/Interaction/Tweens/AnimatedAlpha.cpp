#include "toolkit/Interaction/Tweens/AnimatedAlpha.h"

#include "scripting-api/ZemraEngine/CoreTypes.h"

ZRT_BEGIN_CLASS(AnimatedAlpha, zrt::kGameAssemblyName, "")
    ZRT_FIELD(alpha);
    ZRT_FIELD(mWidget).Private().NotSerialized();
    ZRT_FIELD(mPanel).Private().NotSerialized();
    ZRT_METHOD(OnEnable);
    ZRT_METHOD(LateUpdate);
ZRT_END_CLASS()

void AnimatedAlpha::OnEnable()
{
    mWidget = GetComponent<UIWidget>();
    mPanel = GetComponent<UIPanel>();
    LateUpdate();
}

void AnimatedAlpha::LateUpdate()
{
    if (ZemraEngine::Object::Alive(mWidget))
        mWidget->set_alpha(alpha);
    if (ZemraEngine::Object::Alive(mPanel))
        mPanel->set_alpha(alpha);
}
