#pragma once
// Pans the camera it sits on by dragging (against the finger, so the content follows it), with
// momentum, wheel input and a position spring (strength 13, world space, real time) that keeps
// the camera's view over the widgets under `rootForBounds`. UIDragCamera sits on objects with
// colliders and hands their press, drag and wheel messages to it. Drag deltas are screen pixels,
// scaled by the UI root's pixel size; times are unscaled seconds. Main thread only.

#include "scripting-api/ZemraEngine/Camera.h"
#include "scripting-api/ZemraEngine/Geometry.h"
#include "scripting-api/ZemraEngine/ObjectModel.h"
#include "toolkit/Interaction/Scrolling/UIScrollView.h"

class UIRoot;

class UIDraggableCamera : public ZemraEngine::MonoBehaviour
{
    ZRT_CLASS(UIDraggableCamera, ZemraEngine::MonoBehaviour)
public:
    // Required: the content whose widget bounds the view must stay over.
    ZemraEngine::Transform* rootForBounds = nullptr;
    // Per-axis factor of the drag.
    ZemraEngine::Vector2 scale = ZemraEngine::Vector2(1.0f, 1.0f);
    // Wheel input to scroll amount; 0 switches the wheel off.
    float scrollWheelFactor = 0.0f;
    UIScrollView::DragEffect dragEffect = UIScrollView::DragEffect::MomentumAndSpring;
    // The first drag message after a press only arms the drag.
    bool smoothDragStart = true;
    float momentumAmount = 35.0f;

    ZemraEngine::Camera* mCam = nullptr;
    ZemraEngine::Transform* mTrans = nullptr;
    bool mPressed = false;
    // In the camera's local units.
    ZemraEngine::Vector2 mMomentum;
    // World bounds of rootForBounds' widgets.
    ZemraEngine::Bounds mBounds;
    float mScroll = 0.0f;
    UIRoot* mRoot = nullptr;
    bool mDragStarted = false;

    ZemraEngine::Vector2 currentMomentum() { return mMomentum; }
    void set_currentMomentum(const ZemraEngine::Vector2& value) { mMomentum = value; }

    void Start();
    void Update();
    void Press(bool isPressed);
    void Drag(ZemraEngine::Vector2 delta);
    void Scroll(float delta);
    // Brings the view back over the content, at once or by the spring; false when it was over.
    [[nodiscard]] bool ConstrainToBounds(bool immediate);

private:
    ZemraEngine::Vector3 CalculateConstrainOffset();
    void DisableSpring();
};

// Hands its object's press, drag and wheel messages to the draggable camera (the one set, else
// the nearest above).
class UIDragCamera : public ZemraEngine::MonoBehaviour
{
    ZRT_CLASS(UIDragCamera, ZemraEngine::MonoBehaviour)
public:
    UIDraggableCamera* draggableCamera = nullptr;

    void Awake();
    void OnPress(bool isPressed);
    void OnDrag(ZemraEngine::Vector2 delta);
    void OnScroll(float delta);

private:
    [[nodiscard]] bool CanForward();
};
