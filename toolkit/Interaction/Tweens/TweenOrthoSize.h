#pragma once
// Tweens the orthographic size of the camera on its object, not clamped. Main thread only.

#include "scripting-api/ZemraEngine/Camera.h"
#include "toolkit/Interaction/Tweens/CameraValueTween.h"

class TweenOrthoSize : public CameraValueTween<TweenOrthoSize>
{
    ZRT_CLASS(TweenOrthoSize, UITweener)
public:
    static constexpr auto kGet = &ZemraEngine::Camera::orthographicSize;
    static constexpr auto kSet = &ZemraEngine::Camera::set_orthographicSize;

    // Stored.
    float from = 1.0f;
    float to = 1.0f;

    ZemraEngine::Camera* mCam = nullptr;
};
