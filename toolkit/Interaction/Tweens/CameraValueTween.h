#pragma once
// What TweenFOV and TweenOrthoSize share: a tween of one value of the camera on its object, not
// clamped. A tween T derives from CameraValueTween<T> and declares the stored fields from, to and
// mCam (script fields are registered by the class that declares them) and kGet / kSet, the
// camera's accessors of its value. Main thread only.

#include "scripting-api/ZemraEngine/Camera.h"
#include "scripting-api/ZemraEngine/CoreTypes.h"
#include "toolkit/Interaction/Tweens/UITweener.h"

template <class T> class CameraValueTween : public UITweener
{
public:
    ZemraEngine::Camera* cachedCamera() { return OwnComponent(Self().mCam); }
    // 0 without a camera, which is then not written.
    float value() { return ReadOr(cachedCamera(), T::kGet, 0.0f); }
    void set_value(float value) { WriteIfThere(cachedCamera(), T::kSet, value); }

    void OnUpdate(float factor, bool) override
    {
        set_value(Self().from * (1.0f - factor) + Self().to * factor);
    }
    void SetStartToCurrentValue() override { Self().from = value(); }
    void SetEndToCurrentValue() override { Self().to = value(); }
    void SetCurrentValueToStart() { set_value(Self().from); }
    void SetCurrentValueToEnd() { set_value(Self().to); }

    // Starts a one-shot tween from the current value; a duration of 0 or less ends it at once.
    static T* Begin(ZemraEngine::GameObject* go, float duration, float to)
    {
        return BeginFromCurrent<T>(go, duration, to);
    }

    // The script members both tweens register, in this order; `getName` and `setName` name the
    // value's own property accessors.
    static void DescribeMembers(zrt::ClassBuilder<T>& builder, const char* getName, const char* setName)
    {
        ZemraEngine::RequireComponent::On<ZemraEngine::Camera>(builder);
        builder.Field("from", &T::from);
        builder.Field("to", &T::to);
        builder.Field("mCam", &T::mCam).Private().NotSerialized();
        builder.template Method<&T::cachedCamera>("get_cachedCamera");
        DescribeValueAccessors(builder, getName, setName);
        builder.template Method<&T::Begin>("Begin");
    }

private:
    T& Self() { return static_cast<T&>(*this); }
};
