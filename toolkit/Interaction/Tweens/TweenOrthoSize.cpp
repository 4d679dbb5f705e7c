#include "toolkit/Interaction/Tweens/TweenOrthoSize.h"

#include "scripting-api/ZemraEngine/CoreTypes.h"

ZRT_BEGIN_CLASS(TweenOrthoSize, zrt::kGameAssemblyName, "")
    ZemraEngine::RequireComponent::On<ZemraEngine::Camera>(zrt_builder);
    ZRT_FIELD(from);
    ZRT_FIELD(to);
    ZRT_FIELD(mCam).Private().NotSerialized();
    ZRT_METHOD_NAMED("get_cachedCamera", cachedCamera);
    ZRT_METHOD_NAMED("get_value", value);
    ZRT_METHOD(set_value);
    ZRT_METHOD_NAMED("get_orthoSize", orthoSize);
    ZRT_METHOD(set_orthoSize);
    ZRT_METHOD(SetCurrentValueToStart);
    ZRT_METHOD(SetCurrentValueToEnd);
    ZRT_METHOD(Begin);
ZRT_END_CLASS()

void TweenOrthoSize::OnUpdate(float factor, bool)
{
    set_value(from * (1.0f - factor) + to * factor);
}

TweenOrthoSize* TweenOrthoSize::Begin(ZemraEngine::GameObject* go, float duration, float to)
{
    return BeginFromCurrent<TweenOrthoSize>(go, duration, to);
}
