#include "toolkit/Interaction/Tweens/TweenFOV.h"

#include "scripting-api/ZemraEngine/CoreTypes.h"

ZRT_BEGIN_CLASS(TweenFOV, zrt::kGameAssemblyName, "")
    ZemraEngine::RequireComponent::On<ZemraEngine::Camera>(zrt_builder);
    ZRT_FIELD(from);
    ZRT_FIELD(to);
    ZRT_FIELD(mCam).Private().NotSerialized();
    ZRT_METHOD_NAMED("get_cachedCamera", cachedCamera);
    ZRT_METHOD_NAMED("get_value", value);
    ZRT_METHOD(set_value);
    ZRT_METHOD_NAMED("get_fov", fov);
    ZRT_METHOD(set_fov);
    ZRT_METHOD(SetCurrentValueToStart);
    ZRT_METHOD(SetCurrentValueToEnd);
    ZRT_METHOD(Begin);
ZRT_END_CLASS()

void TweenFOV::OnUpdate(float factor, bool)
{
    set_value(from * (1.0f - factor) + to * factor);
}

TweenFOV* TweenFOV::Begin(ZemraEngine::GameObject* go, float duration, float to)
{
    return BeginFromCurrent<TweenFOV>(go, duration, to);
}
