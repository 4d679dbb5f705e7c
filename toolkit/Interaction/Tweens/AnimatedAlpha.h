#pragma once
// Copies `alpha`, which an animation clip animates, into the widget and the panel on its object
// every frame after the updates. Main thread only.

#include "scripting-api/ZemraEngine/ObjectModel.h"
#include "toolkit/Core/Widgets/UIPanel.h"
#include "toolkit/Core/Widgets/UIWidget.h"

class AnimatedAlpha : public ZemraEngine::MonoBehaviour
{
    ZRT_CLASS(AnimatedAlpha, ZemraEngine::MonoBehaviour)
public:
    // Stored, 0..1.
    float alpha = 1.0f;

    UIWidget* mWidget = nullptr;
    UIPanel* mPanel = nullptr;

    void OnEnable();
    void LateUpdate();
};
