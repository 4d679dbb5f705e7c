#pragma once
// Tweens the orthographic size of the camera on its object, not clamped. Main thread only.

#include "scripting-api/ZemraEngine/Camera.h"
#include "toolkit/Interaction/Tweens/UITweener.h"

class TweenOrthoSize : public UITweener
{
    ZRT_CLASS(TweenOrthoSize, UITweener)
public:
    // Stored.
    float from = 1.0f;
    float to = 1.0f;

    ZemraEngine::Camera* mCam = nullptr;

    ZemraEngine::Camera* cachedCamera() { return OwnComponent(mCam); }
    // 0 without a camera, which is then not written.
    float value() { return ReadOr(cachedCamera(), &ZemraEngine::Camera::orthographicSize, 0.0f); }
    void set_value(float value)
    {
        WriteIfThere(cachedCamera(), &ZemraEngine::Camera::set_orthographicSize, value);
    }
    float orthoSize() { return value(); }
    void set_orthoSize(float v) { set_value(v); }

    void OnUpdate(float factor, bool isFinished) override;
    void SetStartToCurrentValue() override { from = value(); }
    void SetEndToCurrentValue() override { to = value(); }
    void SetCurrentValueToStart() { set_value(from); }
    void SetCurrentValueToEnd() { set_value(to); }

    // Starts a one-shot tween from the current value; a duration of 0 or less ends it at once.
    static TweenOrthoSize* Begin(ZemraEngine::GameObject* go, float duration, float to);
};
