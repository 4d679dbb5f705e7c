#pragma once
// Places its own transform at a side, corner or the centre of a reference area (a container
// widget, panel or object, else the camera's pixel rectangle), plus an offset relative to the
// area's size and one in the area's units (pixels for a camera or the screen). It fits every
// frame, or once and again on each screen-size change with runOnlyOnce. A playing animation on
// the object postpones the fit. Main thread only.

#include "scripting-api/ZemraEngine/Animation.h"
#include "scripting-api/ZemraEngine/Camera.h"
#include "scripting-api/ZemraEngine/Geometry.h"
#include "scripting-api/ZemraEngine/ObjectModel.h"

#include <cstdint>

class UIRoot;
class UIWidget;

class UIAnchor : public ZemraEngine::MonoBehaviour
{
    ZRT_CLASS(UIAnchor, ZemraEngine::MonoBehaviour)
public:
    enum class Side : int32_t
    {
        BottomLeft = 0,
        Left = 1,
        TopLeft = 2,
        Top = 3,
        TopRight = 4,
        Right = 5,
        BottomRight = 6,
        Bottom = 7,
        Center = 8,
    };

    // Stored. uiCamera is found by the object's layer at start when empty; widgetContainer
    // moves into container at start.
    ZemraEngine::Camera* uiCamera = nullptr;
    ZemraEngine::GameObject* container = nullptr;
    Side side = Side::Center;
    bool runOnlyOnce = true;
    // Fractions of the area's width and height.
    ZemraEngine::Vector2 relativeOffset;
    // Units of the area.
    ZemraEngine::Vector2 pixelOffset;
    UIWidget* widgetContainer = nullptr;

    ZemraEngine::Transform* mTrans = nullptr;
    ZemraEngine::Animation* mAnim = nullptr;
    ZemraEngine::Rect mRect;
    UIRoot* mRoot = nullptr;
    bool mStarted = false;

    void Awake();
    void OnDestroy();
    void Start();
    void Update();
    // Fits again after a screen-size change when runOnlyOnce has disabled the behaviour.
    void ScreenSizeChanged();
};
ZRT_ENUM(UIAnchor::Side);
