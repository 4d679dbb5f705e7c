#pragma once
// Activates the objects of `activate` and deactivates those of `deactivate` while the toggle on
// the same object is checked, and the opposite while it is not. Main thread only.

#include "scripting-api/ZemraEngine/ObjectModel.h"

class UIToggledObjects : public ZemraEngine::MonoBehaviour
{
    ZRT_CLASS(UIToggledObjects, ZemraEngine::MonoBehaviour)
public:
    // Stored.
    zrt::List<ZemraEngine::GameObject*>* activate = zrt::List<ZemraEngine::GameObject*>::New();
    zrt::List<ZemraEngine::GameObject*>* deactivate = zrt::List<ZemraEngine::GameObject*>::New();
    // The older single entry: moved into a list when both are empty, with `inverse` choosing
    // which.
    ZemraEngine::GameObject* target = nullptr;
    bool inverse = false;

    // Converts the older entry and hooks Toggle to the toggle's onChange.
    void Awake();
    // Reads UIToggle::current().
    void Toggle();
    // A missing object is skipped.
    void Set(ZemraEngine::GameObject* go, bool state);
};
