#pragma once
// Enables the behaviours of `activate` and disables those of `deactivate` while the toggle on
// the same object is checked, and the opposite while it is not. Main thread only.

#include "scripting-api/ZemraEngine/ObjectModel.h"

class UIToggledComponents : public ZemraEngine::MonoBehaviour
{
    ZRT_CLASS(UIToggledComponents, ZemraEngine::MonoBehaviour)
public:
    // Stored.
    zrt::List<ZemraEngine::MonoBehaviour*>* activate = zrt::List<ZemraEngine::MonoBehaviour*>::New();
    zrt::List<ZemraEngine::MonoBehaviour*>* deactivate = zrt::List<ZemraEngine::MonoBehaviour*>::New();
    // The older single entry: moved into a list when both are empty, with `inverse` choosing
    // which.
    ZemraEngine::MonoBehaviour* target = nullptr;
    bool inverse = false;

    // Converts the older entry and hooks Toggle to the toggle's onChange.
    void Awake();
    // Reads UIToggle::current(); a missing entry is skipped.
    void Toggle();
};
