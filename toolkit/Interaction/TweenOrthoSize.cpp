#include "toolkit/Interaction/TweenOrthoSize.h"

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

float TweenOrthoSize::value()
{
    ZemraEngine::Camera* cam = cachedCamera();
    return ZemraEngine::Object::Alive(cam) ? cam->orthographicSize() : 0.0f;
}

void TweenOrthoSize::set_value(float value)
{
    ZemraEngine::Camera* cam = cachedCamera();
    if (ZemraEngine::Object::Alive(cam))
        cam->set_orthographicSize(value);
}

void TweenOrthoSize::OnUpdate(float factor, bool)
{
    set_value(from * (1.0f - factor) + to * factor);
}

TweenOrthoSize* TweenOrthoSize::Begin(ZemraEngine::GameObject* go, float duration, float to)
{
    TweenOrthoSize* comp = UITweener::Begin<TweenOrthoSize>(go, duration);
    comp->from = comp->value();
    comp->to = to;
    comp->FinishIfInstant(duration);
    return comp;
}
