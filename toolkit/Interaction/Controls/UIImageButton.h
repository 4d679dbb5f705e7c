#pragma once
// A light button that only swaps the sprite of a UISprite per state (normal, hover, pressed,
// disabled), by names in the sprite's atlas; a name the atlas lacks is ignored. Enabled
// through its 3D collider. Main thread only.

#include "scripting-api/ZemraEngine/ObjectModel.h"

class UISprite;

class UIImageButton : public ZemraEngine::MonoBehaviour
{
    ZRT_CLASS(UIImageButton, ZemraEngine::MonoBehaviour)
public:
    // Stored. The first sprite on the object or its active children when empty.
    UISprite* target = nullptr;
    zrt::String* normalSprite = nullptr;
    zrt::String* hoverSprite = nullptr;
    zrt::String* pressedSprite = nullptr;
    zrt::String* disabledSprite = nullptr;
    bool pixelSnap = true;

    [[nodiscard]] bool isEnabled();
    void set_isEnabled(bool value);
    // Disabled, else hover while highlighted, else normal.
    void UpdateImage();
    void SetSprite(zrt::String* name);

    void OnEnable();
    // Editor time: fills the empty names with the sprite shown.
    void OnValidate();
    void OnHover(bool isOver);
    void OnPress(bool pressed);
};
