#include "scripting-api/ZemraEngine/Gradient.h"

#include "scripting-api/ZemraEngine/EngineCall.h"

namespace ZemraEngine
{
ZRT_BEGIN_STRUCT(GradientColorKey, zrt::kEngineAssemblyName, "ZemraEngine")
    ZRT_FIELD(color);
    ZRT_FIELD(time);
ZRT_END_CLASS()
ZRT_BEGIN_STRUCT(GradientAlphaKey, zrt::kEngineAssemblyName, "ZemraEngine")
    ZRT_FIELD(alpha);
    ZRT_FIELD(time);
ZRT_END_CLASS()
ZRT_BEGIN_CLASS(Gradient, zrt::kEngineAssemblyName, "ZemraEngine")
    ZRT_FIELD(m_Ptr).Private();
    ZRT_CTOR(Init);
ZRT_END_CLASS()

static_assert(sizeof(GradientColorKey) == 20 && sizeof(GradientAlphaKey) == 8);
// Script objects are not standard-layout (a header precedes the fields), but their layout is
// fixed by the runtime.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Winvalid-offsetof"
static_assert(offsetof(Gradient, m_Ptr) == 16, "the engine finds the native gradient in the first field");
#pragma GCC diagnostic pop

Gradient* Gradient::New()
{
    Gradient* gradient = zrt::New<Gradient>();
    gradient->Init();
    return gradient;
}

void Gradient::Init()
{
    EngineCall<"Gradient::Init", void(Gradient*)>(this);
}

void Gradient::Finalize()
{
    EngineCall<"Gradient::Cleanup", void(Gradient*)>(this);
}

Color Gradient::Evaluate(float time)
{
    Color value;
    EngineCall<"Gradient::INTERNAL_CALL_Evaluate", void(Gradient*, float, Color*)>(this, time, &value);
    return value;
}

zrt::Array<GradientColorKey>* Gradient::colorKeys()
{
    return static_cast<zrt::Array<GradientColorKey>*>(
        EngineCall<"Gradient::get_colorKeys", zrt::ArrayBase*(Gradient*)>(this));
}

void Gradient::set_colorKeys(zrt::Array<GradientColorKey>* keys)
{
    EngineCall<"Gradient::set_colorKeys", void(Gradient*, zrt::ArrayBase*)>(this, keys);
}

zrt::Array<GradientAlphaKey>* Gradient::alphaKeys()
{
    return static_cast<zrt::Array<GradientAlphaKey>*>(
        EngineCall<"Gradient::get_alphaKeys", zrt::ArrayBase*(Gradient*)>(this));
}

void Gradient::set_alphaKeys(zrt::Array<GradientAlphaKey>* keys)
{
    EngineCall<"Gradient::set_alphaKeys", void(Gradient*, zrt::ArrayBase*)>(this, keys);
}

void Gradient::SetKeys(zrt::Array<GradientColorKey>* colorKeys, zrt::Array<GradientAlphaKey>* alphaKeys)
{
    EngineCall<"Gradient::SetKeys", void(Gradient*, zrt::ArrayBase*, zrt::ArrayBase*)>(this, colorKeys,
                                                                                       alphaKeys);
}
} // namespace ZemraEngine
