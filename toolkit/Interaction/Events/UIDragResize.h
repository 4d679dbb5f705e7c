#pragma once
// Sits on a handle and resizes the target widget by dragging the corner or edge named by
// `pivot`, within the minimum and maximum sizes. Every drag message resizes from the widget's
// state at the drag's start, measured where the event system's ray meets the widget's plane.
// Main thread only.

#include "scripting-api/ZemraEngine/Geometry.h"
#include "scripting-api/ZemraEngine/ObjectModel.h"
#include "toolkit/Core/Widgets/UIWidget.h"

#include <cstdint>

class UIDragResize : public ZemraEngine::MonoBehaviour
{
    ZRT_CLASS(UIDragResize, ZemraEngine::MonoBehaviour)
public:
    UIWidget* target = nullptr;
    UIWidget::Pivot pivot = UIWidget::Pivot::BottomRight;
    int32_t minWidth = 100;
    int32_t minHeight = 100;
    int32_t maxWidth = 100000;
    int32_t maxHeight = 100000;

    ZemraEngine::Plane mPlane;
    ZemraEngine::Vector3 mRayPos;
    ZemraEngine::Vector3 mLocalPos;
    int32_t mWidth = 0;
    int32_t mHeight = 0;
    bool mDragging = false;

    void OnDragStart();
    void OnDrag(ZemraEngine::Vector2 delta);
    void OnDragEnd();
};
