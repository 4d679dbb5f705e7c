#pragma once
// Tweens the local scale of its object. Main thread only.

#include "toolkit/Interaction/Tweens/UITweener.h"

class TweenScale : public UITweener
{
    ZRT_CLASS(TweenScale, UITweener)
public:
    // Stored.
    ZemraEngine::Vector3 from = ZemraEngine::Vector3(1.0f, 1.0f, 1.0f);
    ZemraEngine::Vector3 to = ZemraEngine::Vector3(1.0f, 1.0f, 1.0f);
    // Lays the table above out again while the tween runs.
    bool updateTable = false;

    ZemraEngine::Transform* mTrans = nullptr;
    UITable* mTable = nullptr;

    ZemraEngine::Transform* cachedTransform() { return OwnTransform(mTrans); }
    ZemraEngine::Vector3 value() { return cachedTransform()->localScale(); }
    void set_value(const ZemraEngine::Vector3& value) { cachedTransform()->set_localScale(value); }
    ZemraEngine::Vector3 scale() { return value(); }
    void set_scale(const ZemraEngine::Vector3& v) { set_value(v); }

    void OnUpdate(float factor, bool isFinished) override;
    void SetStartToCurrentValue() override { from = value(); }
    void SetEndToCurrentValue() override { to = value(); }
    void SetCurrentValueToStart() { set_value(from); }
    void SetCurrentValueToEnd() { set_value(to); }

    // Starts a one-shot tween from the current scale; a duration of 0 or less ends it at once.
    static TweenScale* Begin(ZemraEngine::GameObject* go, float duration, const ZemraEngine::Vector3& scale);
};
