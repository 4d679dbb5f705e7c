#pragma once
// Tweens the field of view of the camera on its object, not clamped. Main thread only.

#include "scripting-api/ZemraEngine/Camera.h"
#include "toolkit/Interaction/Tweens/UITweener.h"

class TweenFOV : public UITweener
{
    ZRT_CLASS(TweenFOV, UITweener)
public:
    // Stored.
    float from = 45.0f;
    float to = 45.0f;

    ZemraEngine::Camera* mCam = nullptr;

    ZemraEngine::Camera* cachedCamera() { return OwnComponent(mCam); }
    // 0 without a camera, which is then not written.
    float value() { return ReadOr(cachedCamera(), &ZemraEngine::Camera::fieldOfView, 0.0f); }
    void set_value(float value)
    {
        WriteIfThere(cachedCamera(), &ZemraEngine::Camera::set_fieldOfView, value);
    }
    float fov() { return value(); }
    void set_fov(float v) { set_value(v); }

    void OnUpdate(float factor, bool isFinished) override;
    void SetStartToCurrentValue() override { from = value(); }
    void SetEndToCurrentValue() override { to = value(); }
    void SetCurrentValueToStart() { set_value(from); }
    void SetCurrentValueToEnd() { set_value(to); }

    // Starts a one-shot tween from the current value; a duration of 0 or less ends it at once.
    static TweenFOV* Begin(ZemraEngine::GameObject* go, float duration, float to);
};
