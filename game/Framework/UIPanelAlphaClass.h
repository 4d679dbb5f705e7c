#pragma once
// Holds a toolkit panel's alpha at PanelAlpha, a value an animation can drive: each frame the
// panel on the same object takes it when it differs. Without a panel it removes itself.

#include "scripting-api/ZemraEngine/ObjectModel.h"
#include "toolkit/Core/Widgets/UIPanel.h"

class UIPanelAlphaClass : public ZemraEngine::MonoBehaviour
{
    ZRT_CLASS(UIPanelAlphaClass, ZemraEngine::MonoBehaviour)
public:
    float PanelAlpha = 1.0f;
    UIPanel* uiP = nullptr;

    void Awake();
    void Update();
};
