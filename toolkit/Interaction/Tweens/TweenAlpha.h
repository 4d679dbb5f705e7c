#pragma once
// Tweens an alpha of its object: the rectangle's (a widget's or a panel's); else the alpha of the
// sprite renderer's colour; else of its renderer's material colour; else the first rectangle on
// the object or its children. The target is looked up once, on first use; without one nothing
// is written. Main thread only.

#include "scripting-api/ZemraEngine/Rendering.h"
#include "scripting-api/ZemraEngine/Textures.h"
#include "toolkit/Core/Widgets/UIRect.h"
#include "toolkit/Interaction/Tweens/UITweener.h"

class TweenAlpha : public UITweener
{
    ZRT_CLASS(TweenAlpha, UITweener)
public:
    // Stored, 0..1.
    float from = 1.0f;
    float to = 1.0f;

    bool mCached = false;
    UIRect* mRect = nullptr;
    ZemraEngine::Material* mMat = nullptr;
    ZemraEngine::SpriteRenderer* mSr = nullptr;

    // 1 without a target.
    float value();
    void set_value(float value);
    float alpha() { return value(); }
    void set_alpha(float v) { set_value(v); }

    // The factor is clamped to 0..1.
    void OnUpdate(float factor, bool isFinished) override;
    void SetStartToCurrentValue() override { from = value(); }
    void SetEndToCurrentValue() override { to = value(); }

    // Starts a one-shot tween from the current alpha; a duration of 0 or less ends it at once.
    static TweenAlpha* Begin(ZemraEngine::GameObject* go, float duration, float alpha);

private:
    void Cache();
};
