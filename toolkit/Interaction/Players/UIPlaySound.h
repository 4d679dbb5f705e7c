#pragma once
// Plays an audio clip through the toolkit's sound player on one event of its object: a click,
// hovering in or out, a press or release, being enabled or disabled, or on demand (Play).
// Keyboard and controller selection sound like hovering. Main thread only.
//
// Pointer events are silent while the behaviour or a button on the object is disabled.

#include "scripting-api/ZemraEngine/Audio.h"
#include "scripting-api/ZemraEngine/ObjectModel.h"

#include <cstdint>

class UIPlaySound : public ZemraEngine::MonoBehaviour
{
    ZRT_CLASS(UIPlaySound, ZemraEngine::MonoBehaviour)
public:
    enum class Trigger : int32_t
    {
        OnClick = 0,
        OnMouseOver = 1,
        OnMouseOut = 2,
        OnPress = 3,
        OnRelease = 4,
        Custom = 5,
        OnEnable = 6,
        OnDisable = 7,
    };

    // Stored. volume 0..1, pitch 0..2 (a factor of the playback rate).
    ZemraEngine::AudioClip* audioClip = nullptr;
    Trigger trigger = Trigger::OnClick;
    float volume = 1.0f;
    float pitch = 1.0f;

    // The last hover or press state seen.
    bool mIsOver = false;

    [[nodiscard]] bool canPlay();

    void OnEnable();
    void OnDisable();
    void OnHover(bool isOver);
    void OnPress(bool isPressed);
    void OnClick();
    void OnSelect(bool isSelected);
    void Play();
};
ZRT_ENUM(UIPlaySound::Trigger);
