#pragma once
// The older form of key navigation: its links are other UIButtonKeys, converted into the
// navigation's object links when it is enabled. Main thread only.

#include "toolkit/Interaction/Events/UIKeyNavigation.h"

class UIButtonKeys : public UIKeyNavigation
{
    ZRT_CLASS(UIButtonKeys, UIKeyNavigation)
public:
    // Stored; cleared once converted.
    UIButtonKeys* selectOnClick = nullptr;
    UIButtonKeys* selectOnUp = nullptr;
    UIButtonKeys* selectOnDown = nullptr;
    UIButtonKeys* selectOnLeft = nullptr;
    UIButtonKeys* selectOnRight = nullptr;

    void OnEnable() override;
    // Each older link fills the matching object link when that is empty.
    void Upgrade();
};
