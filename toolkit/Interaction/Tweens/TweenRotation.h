#pragma once
// Tweens the local rotation of its object by blending Euler angles (degrees), so a tween from
// (0, 0, 0) to (0, 0, 360) spins a full turn. Main thread only.

#include "scripting-api/ZemraEngine/Quaternion.h"
#include "toolkit/Interaction/Tweens/UITweener.h"

class TweenRotation : public UITweener
{
    ZRT_CLASS(TweenRotation, UITweener)
public:
    // Stored: Euler angles, degrees.
    ZemraEngine::Vector3 from;
    ZemraEngine::Vector3 to;

    ZemraEngine::Transform* mTrans = nullptr;

    ZemraEngine::Transform* cachedTransform() { return OwnTransform(mTrans); }
    ZemraEngine::Quaternion value() { return cachedTransform()->localRotation(); }
    void set_value(const ZemraEngine::Quaternion& value) { cachedTransform()->set_localRotation(value); }
    ZemraEngine::Quaternion rotation() { return value(); }
    void set_rotation(const ZemraEngine::Quaternion& v) { set_value(v); }

    // The factor is clamped to 0..1.
    void OnUpdate(float factor, bool isFinished) override;
    void SetStartToCurrentValue() override { from = value().eulerAngles(); }
    void SetEndToCurrentValue() override { to = value().eulerAngles(); }
    void SetCurrentValueToStart() { set_value(ZemraEngine::Quaternion::Euler(from)); }
    void SetCurrentValueToEnd() { set_value(ZemraEngine::Quaternion::Euler(to)); }

    // Starts a one-shot tween from the current rotation; a duration of 0 or less ends it at once.
    static TweenRotation* Begin(ZemraEngine::GameObject* go, float duration,
                                const ZemraEngine::Quaternion& rot);
};
