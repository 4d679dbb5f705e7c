#pragma once
// Tweens the position of its object, local or in the world. An anchored widget is moved in local
// space by whole units with its anchors shifted along. Main thread only.

#include "toolkit/Core/Widgets/UIRect.h"
#include "toolkit/Interaction/Tweens/UITweener.h"

class TweenPosition : public UITweener
{
    ZRT_CLASS(TweenPosition, UITweener)
public:
    // Stored.
    ZemraEngine::Vector3 from;
    ZemraEngine::Vector3 to;
    bool worldSpace = false;

    ZemraEngine::Transform* mTrans = nullptr;
    UIRect* mRect = nullptr;

    ZemraEngine::Transform* cachedTransform() { return OwnTransform(mTrans); }
    void Awake();
    ZemraEngine::Vector3 value();
    void set_value(const ZemraEngine::Vector3& value);
    ZemraEngine::Vector3 position() { return value(); }
    void set_position(const ZemraEngine::Vector3& v) { set_value(v); }

    void OnUpdate(float factor, bool isFinished) override;
    void SetStartToCurrentValue() override { from = value(); }
    void SetEndToCurrentValue() override { to = value(); }
    void SetCurrentValueToStart() { set_value(from); }
    void SetCurrentValueToEnd() { set_value(to); }

    // Starts a one-shot tween from the current position; a duration of 0 or less ends it at once.
    static TweenPosition* Begin(ZemraEngine::GameObject* go, float duration, const ZemraEngine::Vector3& pos);
    static TweenPosition* Begin(ZemraEngine::GameObject* go, float duration, const ZemraEngine::Vector3& pos,
                                bool worldSpace);

private:
    void Aim(float duration, const ZemraEngine::Vector3& pos);
};
