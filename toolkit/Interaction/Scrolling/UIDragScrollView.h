#pragma once
// Sits on a draggable child (with a collider) of a scroll view and hands the press, drag and
// wheel messages the event system sends it to that view. The view is the one set in
// `scrollView`, else the nearest one above, looked up again after each release while it was
// found that way. Main thread only.

#include "scripting-api/ZemraEngine/ObjectModel.h"

class UIScrollView;

class UIDragScrollView : public ZemraEngine::MonoBehaviour
{
    ZRT_CLASS(UIDragScrollView, ZemraEngine::MonoBehaviour)
public:
    UIScrollView* scrollView = nullptr;
    // Older data's name for scrollView, moved over when enabled.
    UIScrollView* draggablePanel = nullptr;

    ZemraEngine::Transform* mTrans = nullptr;
    // The view last found or set.
    UIScrollView* mScroll = nullptr;
    // scrollView came from the parents and is looked up again after each release.
    bool mAutoFind = false;
    bool mStarted = false;

    void OnEnable();
    void Start();
    void FindScrollView();
    void OnPress(bool pressed);
    void OnDrag(ZemraEngine::Vector2 delta);
    void OnScroll(float delta);

private:
    [[nodiscard]] bool CanForward();
};
