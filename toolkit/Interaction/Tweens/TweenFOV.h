#pragma once
// Tweens the field of view of the camera on its object, not clamped. Main thread only.

#include "scripting-api/ZemraEngine/Camera.h"
#include "toolkit/Interaction/Tweens/CameraValueTween.h"

class TweenFOV : public CameraValueTween<TweenFOV>
{
    ZRT_CLASS(TweenFOV, UITweener)
public:
    static constexpr auto kGet = &ZemraEngine::Camera::fieldOfView;
    static constexpr auto kSet = &ZemraEngine::Camera::set_fieldOfView;

    // Stored.
    float from = 45.0f;
    float to = 45.0f;

    ZemraEngine::Camera* mCam = nullptr;
};
