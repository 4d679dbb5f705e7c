#pragma once
// Keeps an option in the player preferences: the selection of the popup list on its object
// (stored at each report; restored only when one was stored), the state of the toggle on its
// object (an integer, 1 or 0; a toggle never saved starts checked), or, without either, which
// of the toggles below it is checked (the checked toggle's object name, stored when the option
// is disabled). Restored when the option is enabled. Main thread only.

#include "scripting-api/ZemraEngine/ObjectModel.h"

#include <string>

class UIPopupList;
class UIToggle;

class UISavedOption : public ZemraEngine::MonoBehaviour
{
    ZRT_CLASS(UISavedOption, ZemraEngine::MonoBehaviour)
public:
    // Stored. The preference key; "Tolk State: " and the object's name when empty.
    zrt::String* keyName = nullptr;

    UIPopupList* mList = nullptr;
    UIToggle* mCheck = nullptr;

    std::string key();

    void Awake();
    void OnEnable();
    void OnDisable();
    // onChange callback of the popup list: stores UIPopupList::current()'s selection.
    void SaveSelection();
    // onChange callback of the toggle: stores UIToggle::current()'s state.
    void SaveState();
};
