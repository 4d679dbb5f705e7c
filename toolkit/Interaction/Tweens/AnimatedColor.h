#pragma once
// Copies `color`, which an animation clip animates, into the widget on its object every frame
// after the updates. Main thread only.

#include "scripting-api/ZemraEngine/Color.h"
#include "scripting-api/ZemraEngine/ObjectModel.h"
#include "toolkit/Core/Widgets/UIWidget.h"

class AnimatedColor : public ZemraEngine::MonoBehaviour
{
    ZRT_CLASS(AnimatedColor, ZemraEngine::MonoBehaviour)
public:
    // Stored.
    ZemraEngine::Color color = ZemraEngine::Color(1.0f, 1.0f, 1.0f, 1.0f);

    UIWidget* mWidget = nullptr;

    void OnEnable();
    void LateUpdate();
};
