#pragma once
// Binds the slider on the same object to the toolkit-wide sound volume: the slider starts at
// the volume and every change of its value becomes the new volume. Main thread only.

#include "scripting-api/ZemraEngine/ObjectModel.h"

class UISlider;

class UISoundVolume : public ZemraEngine::MonoBehaviour
{
    ZRT_CLASS(UISoundVolume, ZemraEngine::MonoBehaviour)
public:
    UISlider* mSlider = nullptr;

    void Awake();
    // The slider's onChange handler: the reporting bar's value becomes the volume.
    void OnChange();
};
