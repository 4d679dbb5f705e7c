#pragma once
// Tweens a colour of its object: the widget's; else the sprite renderer's; else the colour of
// its renderer's material; else its light's (switched off when tweened to black); else the first
// widget on the object or its children. The target is looked up once, on first use; without one
// nothing is written. Main thread only.

#include "scripting-api/ZemraEngine/Camera.h"
#include "scripting-api/ZemraEngine/Color.h"
#include "scripting-api/ZemraEngine/Rendering.h"
#include "scripting-api/ZemraEngine/Textures.h"
#include "toolkit/Core/Widgets/UIWidget.h"
#include "toolkit/Interaction/Tweens/UITweener.h"

class TweenColor : public UITweener
{
    ZRT_CLASS(TweenColor, UITweener)
public:
    // Stored.
    ZemraEngine::Color from = ZemraEngine::Color(1.0f, 1.0f, 1.0f, 1.0f);
    ZemraEngine::Color to = ZemraEngine::Color(1.0f, 1.0f, 1.0f, 1.0f);

    bool mCached = false;
    UIWidget* mWidget = nullptr;
    ZemraEngine::Material* mMat = nullptr;
    ZemraEngine::SpriteRenderer* mSr = nullptr;
    ZemraEngine::Light* mLight = nullptr;

    // Black without a target.
    ZemraEngine::Color value();
    void set_value(const ZemraEngine::Color& value);
    ZemraEngine::Color color() { return value(); }
    void set_color(const ZemraEngine::Color& v) { set_value(v); }

    // The factor is clamped to 0..1.
    void OnUpdate(float factor, bool isFinished) override;
    void SetStartToCurrentValue() override { from = value(); }
    void SetEndToCurrentValue() override { to = value(); }
    void SetCurrentValueToStart() { set_value(from); }
    void SetCurrentValueToEnd() { set_value(to); }

    // Starts a one-shot tween from the current colour; a duration of 0 or less ends it at once.
    static TweenColor* Begin(ZemraEngine::GameObject* go, float duration, const ZemraEngine::Color& color);

private:
    void Cache();
};
