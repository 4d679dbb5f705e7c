#pragma once
// Tweens the volume of the audio source on its object, not clamped; the source plays only while
// its volume is above 0.01. Without a source the tween logs an error and disables itself.
// Main thread only.

#include "scripting-api/ZemraEngine/Audio.h"
#include "toolkit/Interaction/Tweens/UITweener.h"

class TweenVolume : public UITweener
{
    ZRT_CLASS(TweenVolume, UITweener)
public:
    // Stored, 0..1.
    float from = 1.0f;
    float to = 1.0f;

    ZemraEngine::AudioSource* mSource = nullptr;

    // Null, with the error, when the object has none.
    ZemraEngine::AudioSource* audioSource();
    // 0 without a source.
    float value();
    void set_value(float value);
    float volume() { return value(); }
    void set_volume(float v) { set_value(v); }

    void OnUpdate(float factor, bool isFinished) override;
    void SetStartToCurrentValue() override { from = value(); }
    void SetEndToCurrentValue() override { to = value(); }

    // Starts a one-shot tween from the current volume; it never samples at once, so even a
    // duration of 0 or less ends at the first update.
    static TweenVolume* Begin(ZemraEngine::GameObject* go, float duration, float targetVolume);
};
