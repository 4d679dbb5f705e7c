#include "toolkit/Interaction/Tweens/TweenVolume.h"

#include "scripting-api/ZemraEngine/CoreTypes.h"
#include "scripting-api/ZemraEngine/Debug.h"

ZRT_BEGIN_CLASS(TweenVolume, zrt::kGameAssemblyName, "")
    ZRT_FIELD(from);
    ZRT_FIELD(to);
    ZRT_FIELD(mSource).Private().NotSerialized();
    ZRT_METHOD_NAMED("get_audioSource", audioSource);
    ZRT_METHOD_NAMED("get_value", value);
    ZRT_METHOD(set_value);
    ZRT_METHOD_NAMED("get_volume", volume);
    ZRT_METHOD(set_volume);
    ZRT_METHOD(Begin);
ZRT_END_CLASS()

ZemraEngine::AudioSource* TweenVolume::audioSource()
{
    if (!ZemraEngine::Object::Alive(OwnComponent(mSource)))
    {
        ZemraEngine::Debug::LogError("TweenVolume needs an AudioSource to work with", this);
        set_enabled(false);
        return nullptr;
    }
    return mSource;
}

float TweenVolume::value()
{
    ZemraEngine::AudioSource* source = audioSource();
    return source != nullptr ? source->volume() : 0.0f;
}

void TweenVolume::set_value(float value)
{
    if (ZemraEngine::AudioSource* source = audioSource())
        source->set_volume(value);
}

void TweenVolume::OnUpdate(float factor, bool)
{
    ZemraEngine::AudioSource* source = audioSource();
    if (source == nullptr)
        return;
    source->set_volume(from * (1.0f - factor) + to * factor);
    source->set_enabled(source->volume() > 0.01f);
}

TweenVolume* TweenVolume::Begin(ZemraEngine::GameObject* go, float duration, float targetVolume)
{
    return BeginFromCurrent<TweenVolume>(go, duration, targetVolume, false);
}
