#pragma once
// Tweens its object's world position, world rotation (the shortest way) and local scale from one
// transform's to another's. Without `from`, the object's own values, taken on the first update
// that has a `to`, stand in. With `parentWhenFinished`, the finished object is re-parented to
// `to`. Main thread only.

#include "scripting-api/ZemraEngine/Quaternion.h"
#include "toolkit/Interaction/Tweens/UITweener.h"

class TweenTransform : public UITweener
{
    ZRT_CLASS(TweenTransform, UITweener)
public:
    // Stored.
    ZemraEngine::Transform* from = nullptr;
    ZemraEngine::Transform* to = nullptr;
    bool parentWhenFinished = false;

    ZemraEngine::Transform* mTrans = nullptr;
    ZemraEngine::Vector3 mPos;
    ZemraEngine::Quaternion mRot;
    ZemraEngine::Vector3 mScale;

    void OnUpdate(float factor, bool isFinished) override;

    // Starts a one-shot tween from the object's own values (or from `from`) to `to`; a duration
    // of 0 or less ends it at once.
    static TweenTransform* Begin(ZemraEngine::GameObject* go, float duration, ZemraEngine::Transform* to);
    static TweenTransform* Begin(ZemraEngine::GameObject* go, float duration, ZemraEngine::Transform* from,
                                 ZemraEngine::Transform* to);
};
