#pragma once
// The newbie guide's texture scroller: each frame the main texture of its object's material is
// offset along u by the engine's time times `scrollSpeed`, so a repeating texture runs
// sideways (a negative speed lowers the offset, and the picture drifts to the right). An object
// without a renderer or material is left alone. Main thread only.

#include "scripting-api/ZemraEngine/ObjectModel.h"

class NewBie : public ZemraEngine::MonoBehaviour
{
    ZRT_CLASS(NewBie, ZemraEngine::MonoBehaviour)
public:
    // Texture widths per second.
    float scrollSpeed = -0.1f;
    // The offset set last.
    float offset = 0.0f;

    void Update();
};
