#pragma once
// Drags its `target` with the pointer along a plane facing the panel (or the camera), with
// momentum that coasts after release, wheel input, and an optional restriction that keeps the
// target's bounds inside the panel's clip region (at once, or by a spring back on release).
// Positions are world units on the drag plane; times are unscaled seconds. Main thread only.

#include "scripting-api/ZemraEngine/Geometry.h"
#include "scripting-api/ZemraEngine/ObjectModel.h"

class UIPanel;
class UIRect;

class UIDragObject : public ZemraEngine::MonoBehaviour
{
    ZRT_CLASS(UIDragObject, ZemraEngine::MonoBehaviour)
public:
    enum class DragEffect : int32_t
    {
        None = 0,
        Momentum = 1,
        MomentumAndSpring = 2,
    };

    ZemraEngine::Transform* target = nullptr;
    // Found from the target's parent when left empty.
    UIPanel* panelRegion = nullptr;
    // World movement per unit of wheel input.
    ZemraEngine::Vector3 scrollMomentum;
    bool restrictWithinPanel = false;
    // Its corners bound the target; the target's own widget when left empty.
    UIRect* contentRect = nullptr;
    DragEffect dragEffect = DragEffect::MomentumAndSpring;
    float momentumAmount = 35.0f;
    // Per-axis factor of the drag in the target's local axes.
    ZemraEngine::Vector3 scale = ZemraEngine::Vector3(1.0f, 1.0f, 0.0f);
    // Older wheel setting, turned into scrollMomentum on enable.
    float scrollWheelFactor = 0.0f;

    ZemraEngine::Plane mPlane;
    ZemraEngine::Vector3 mTargetPos;
    ZemraEngine::Vector3 mLastPos;
    ZemraEngine::Vector3 mMomentum;
    ZemraEngine::Vector3 mScroll;
    // In the panel's space.
    ZemraEngine::Bounds mBounds;
    int32_t mTouchID = 0;
    bool mStarted = false;
    bool mPressed = false;

    ZemraEngine::Vector3 dragMovement() { return scale; }
    void set_dragMovement(const ZemraEngine::Vector3& value) { scale = value; }

    void OnEnable();
    void OnDisable();
    void OnPress(bool pressed);
    void OnDrag(ZemraEngine::Vector2 delta);
    void LateUpdate();
    void OnScroll(float delta);

private:
    [[nodiscard]] bool ActiveWithTarget();
    void FindPanel();
    void UpdateBounds();
    void CancelMovement();
    void CancelSpring();
    void Move(const ZemraEngine::Vector3& worldDelta);
};

ZRT_ENUM(UIDragObject::DragEffect);
