#pragma once
// The common base of the toolkit's controls and containers (buttons, toggles, grids, tables,
// progress bars, popup lists): no state and no operations of its own, it marks them as one
// type for look-ups.

#include "scripting-api/ZemraEngine/ObjectModel.h"

class UIWidgetContainer : public ZemraEngine::MonoBehaviour
{
    ZRT_CLASS(UIWidgetContainer, ZemraEngine::MonoBehaviour)
};
