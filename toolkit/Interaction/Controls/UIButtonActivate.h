#pragma once
// Activates (or, with `state` false, deactivates) a target object when its own object is
// clicked. Main thread only.

#include "scripting-api/ZemraEngine/ObjectModel.h"

class UIButtonActivate : public ZemraEngine::MonoBehaviour
{
    ZRT_CLASS(UIButtonActivate, ZemraEngine::MonoBehaviour)
public:
    // Stored.
    ZemraEngine::GameObject* target = nullptr;
    bool state = true;

    // Nothing without a target.
    void OnClick();
};
