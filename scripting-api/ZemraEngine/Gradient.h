#pragma once
// A colour gradient: up to eight colour keys and, separately, up to eight alpha keys over
// time 0..1. The native gradient lives in the engine; this wrapper keeps its address in its
// first field (made by the constructor, freed when the wrapper is finalized). Colours and
// times are kept as bytes and 16-bit fractions, so keys read back rounded to those steps.

#include "scripting-api/ZemraEngine/Color.h"

#include <cstdint>

namespace ZemraEngine
{
struct GradientColorKey
{
    ZRT_STRUCT(GradientColorKey)
    Color color;
    float time = 0.0f;

    GradientColorKey() = default;
    GradientColorKey(const Color& inColor, float inTime) : color(inColor), time(inTime) {}
};

struct GradientAlphaKey
{
    ZRT_STRUCT(GradientAlphaKey)
    float alpha = 0.0f;
    float time = 0.0f;

    GradientAlphaKey() = default;
    GradientAlphaKey(float inAlpha, float inTime) : alpha(inAlpha), time(inTime) {}
};

class Gradient : public zrt::Object
{
    ZRT_CLASS(Gradient, zrt::Object)
public:
    // A new gradient, opaque white from time 0 to 1.
    static Gradient* New();
    // The script constructor: makes the native gradient.
    void Init();
    void Finalize() override;

    // The colour at `time` (clamped to 0..1).
    Color Evaluate(float time);
    zrt::Array<GradientColorKey>* colorKeys();
    // At most eight keys each; more, or a null array, raise an ArgumentException (or
    // NullReferenceException) and change nothing.
    void set_colorKeys(zrt::Array<GradientColorKey>* keys);
    zrt::Array<GradientAlphaKey>* alphaKeys();
    void set_alphaKeys(zrt::Array<GradientAlphaKey>* keys);
    void SetKeys(zrt::Array<GradientColorKey>* colorKeys, zrt::Array<GradientAlphaKey>* alphaKeys);

    void* m_Ptr = nullptr; // the native gradient
};
} // namespace ZemraEngine
