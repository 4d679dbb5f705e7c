#pragma once
// Resizes its own sprite, widget, panel clip region or, lacking those, its transform's scale to
// a fraction of a reference area (as the anchor's), or to keep the aspect ratio of initialSize
// while covering (FillKeepingRatio) or fitting inside (FitInternalKeepingRatio) it, minus a
// border padding. It fits every frame, or once and again on each screen-size change with
// runOnlyOnce; style None leaves the object alone. Main thread only.

#include "scripting-api/ZemraEngine/Animation.h"
#include "scripting-api/ZemraEngine/Camera.h"
#include "scripting-api/ZemraEngine/Geometry.h"
#include "scripting-api/ZemraEngine/ObjectModel.h"

#include <cstdint>

class UIPanel;
class UIRoot;
class UISprite;
class UIWidget;

class UIStretch : public ZemraEngine::MonoBehaviour
{
    ZRT_CLASS(UIStretch, ZemraEngine::MonoBehaviour)
public:
    enum class Style : int32_t
    {
        None = 0,
        Horizontal = 1,
        Vertical = 2,
        Both = 3,
        BasedOnHeight = 4,
        FillKeepingRatio = 5,
        FitInternalKeepingRatio = 6,
    };

    // Stored.
    ZemraEngine::Camera* uiCamera = nullptr;
    ZemraEngine::GameObject* container = nullptr;
    Style style = Style::None;
    bool runOnlyOnce = true;
    // Fractions of the area's width and height.
    ZemraEngine::Vector2 relativeSize = ZemraEngine::Vector2(1.0f, 1.0f);
    // The width : height ratio the ratio styles keep.
    ZemraEngine::Vector2 initialSize = ZemraEngine::Vector2(1.0f, 1.0f);
    // Taken off the width and height (times the atlas's pixel size for a sprite).
    ZemraEngine::Vector2 borderPadding;
    UIWidget* widgetContainer = nullptr;

    ZemraEngine::Transform* mTrans = nullptr;
    UIWidget* mWidget = nullptr;
    UISprite* mSprite = nullptr;
    UIPanel* mPanel = nullptr;
    UIRoot* mRoot = nullptr;
    ZemraEngine::Animation* mAnim = nullptr;
    ZemraEngine::Rect mRect;
    bool mStarted = false;

    void Awake();
    void OnDestroy();
    void Start();
    void Update();
    void ScreenSizeChanged();

private:
    // The target size for the style from the reference rectangle's size (UI units); the size
    // axes the style leaves alone keep their values.
    ZemraEngine::Vector3 StretchedSize(ZemraEngine::Vector3 size, float rectWidth, float rectHeight);
    // The size less the border padding goes to the sprite or widget, else the panel's clip
    // region; the answer is the scale the transform takes (the size itself without either).
    ZemraEngine::Vector3 ApplySize(ZemraEngine::Vector3 size);
};
ZRT_ENUM(UIStretch::Style);
