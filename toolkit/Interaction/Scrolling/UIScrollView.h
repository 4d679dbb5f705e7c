#pragma once
// Moves the content of the clipping panel on its own object: it follows the drag that the
// draggable children forward (UIDragScrollView), keeps momentum after the release, pulls the
// content back inside the clip region (at once, or by a SpringPanel of strength 8), turns the
// wheel into momentum, and drives its scroll bars and is driven by them. Moving the content
// shifts the panel's transform and its clip offset by opposite amounts, so the clip region
// stays where it is on screen. A guard keeps the bars and the view from updating each other in
// a loop. Times are unscaled seconds (RealTime), distances the panel's local units.
// Main thread only.

#include "scripting-api/ZemraEngine/Geometry.h"
#include "scripting-api/ZemraEngine/ObjectModel.h"
#include "toolkit/Core/Events/MulticastCallback.h"
#include "toolkit/Core/Tools/BetterList.h"
#include "toolkit/Core/Widgets/UIWidget.h"

#include <cstdint>

class UIPanel;
class UIProgressBar;
class UICenterOnChild;

class UIScrollView : public ZemraEngine::MonoBehaviour
{
    ZRT_CLASS(UIScrollView, ZemraEngine::MonoBehaviour)
public:
    enum class Movement : int32_t
    {
        Horizontal = 0,
        Vertical = 1,
        Unrestricted = 2,
        Custom = 3,
    };
    enum class DragEffect : int32_t
    {
        None = 0,
        Momentum = 1,
        MomentumAndSpring = 2,
    };
    enum class ShowCondition : int32_t
    {
        Always = 0,
        OnlyIfNeeded = 1,
        WhenDragging = 2,
    };

    class OnDragNotification : public MulticastCallback<OnDragNotification>
    {
        ZRT_CLASS(OnDragNotification, zrt::MulticastDelegate)
    };

    // Every enabled scroll view in the order of enabling.
    static BetterList<UIScrollView*>* list();

    // Stored.
    Movement movement = Movement::Horizontal;
    DragEffect dragEffect = DragEffect::MomentumAndSpring;
    bool restrictWithinPanel = true;
    // Content that fits inside the clip region cannot be dragged.
    bool disableDragIfFits = false;
    // The content does not jump by the drag threshold when a drag starts.
    bool smoothDragStart = true;
    // Content dragged past an edge follows at half speed (MomentumAndSpring only).
    bool iOSDragEmulation = true;
    // Wheel delta to scroll amount; 0 switches the wheel off.
    float scrollWheelFactor = 0.25f;
    float momentumAmount = 35.0f;
    UIProgressBar* horizontalScrollBar = nullptr;
    UIProgressBar* verticalScrollBar = nullptr;
    ShowCondition showScrollBars = ShowCondition::OnlyIfNeeded;
    // Per-axis factor of the drag under Custom movement.
    ZemraEngine::Vector2 customMovement = ZemraEngine::Vector2(1.0f, 0.0f);
    // The side of the content that ResetPosition aligns with the clip region.
    UIWidget::Pivot contentPivot = UIWidget::Pivot::TopLeft;
    OnDragNotification* onDragStarted = nullptr;
    // The press ended (whether or not a drag started).
    OnDragNotification* onDragFinished = nullptr;
    OnDragNotification* onMomentumMove = nullptr;
    OnDragNotification* onStoppedMoving = nullptr;
    // Older data: the movement as per-axis factors, and the reset point as fractions.
    ZemraEngine::Vector3 scale = ZemraEngine::Vector3(1.0f, 0.0f, 0.0f);
    ZemraEngine::Vector2 relativePositionOnReset = ZemraEngine::Vector2(0.0f, 0.0f);
    // Run time: the centring behaviour working on this view, if any.
    UICenterOnChild* centerOnChild = nullptr;

    ZemraEngine::Transform* mTrans = nullptr;
    UIPanel* mPanel = nullptr;
    // The plane along which drags are measured.
    ZemraEngine::Plane mPlane;
    // The drag's last world point on that plane.
    ZemraEngine::Vector3 mLastPos;
    bool mPressed = false;
    // World-space momentum.
    ZemraEngine::Vector3 mMomentum;
    // Wheel amount not yet turned into momentum.
    float mScroll = 0.0f;
    // Content bounds in the view's space, valid while mCalculatedBounds holds.
    ZemraEngine::Bounds mBounds;
    bool mCalculatedBounds = false;
    bool mShouldMove = false;
    // Set while the view writes its bars or a bar moves the view.
    bool mIgnoreCallbacks = false;
    // Touch id of the drag in progress; kNoDrag when none.
    int32_t mDragID = kNoDrag;
    ZemraEngine::Vector2 mDragStartOffset;
    bool mDragStarted = false;

    static constexpr int32_t kNoDrag = -10;

    UIPanel* panel() { return mPanel; }
    [[nodiscard]] bool isDragging() { return mPressed && mDragStarted; }
    // Content bounds relative to the view's transform, cached until invalidated.
    virtual ZemraEngine::Bounds bounds();
    [[nodiscard]] bool canMoveHorizontally();
    [[nodiscard]] bool canMoveVertically();
    // The content is wider (higher) than the view, soft borders counted.
    [[nodiscard]] virtual bool shouldMoveHorizontally();
    [[nodiscard]] virtual bool shouldMoveVertically();
    // True unless disableDragIfFits holds and the content fits the clip region.
    [[nodiscard]] virtual bool shouldMove();
    ZemraEngine::Vector3 currentMomentum() { return mMomentum; }
    // Also lets the following frames carry the content along.
    void set_currentMomentum(const ZemraEngine::Vector3& value);

    // True when the content had to be moved back inside the clip region.
    [[nodiscard]] bool RestrictWithinBounds(bool instant);
    [[nodiscard]] bool RestrictWithinBounds(bool instant, bool horizontal, bool vertical);
    void DisableSpring();
    void UpdateScrollbars() { UpdateScrollbars(true); }
    virtual void UpdateScrollbars(bool recalculateBounds);
    // Places the content at a fraction 0..1 of its scroll range per axis: (0, 0) shows the
    // left and top edges, (1, 1) the right and bottom ones.
    virtual void SetDragAmount(float x, float y, bool updateScrollbars);
    void InvalidateBounds() { mCalculatedBounds = false; }
    // Aligns the content's contentPivot side with the clip region.
    void ResetPosition();
    // Keeps the scrolled position (the bars' values) after the content changed.
    void UpdatePosition();
    // The bars' onChange entry.
    void OnScrollBar();
    virtual void MoveRelative(const ZemraEngine::Vector3& relative);
    // A world-space offset.
    void MoveAbsolute(const ZemraEngine::Vector3& absolute);

    // Forwarded by UIDragScrollView.
    void Press(bool pressed);
    void Drag();
    void Scroll(float delta);

    void Awake();
    void OnEnable();
    void OnDisable();
    void LateUpdate();

protected:
    void UpdateScrollbars(UIProgressBar* slider, float contentMin, float contentMax, float contentSize,
                          float viewSize, bool inverted);

private:
    [[nodiscard]] bool ActiveAndEnabled();
    // The panel's constraint offset for the current bounds.
    ZemraEngine::Vector3 ConstrainOffset();
    // Fades a bar toward needed (alpha 1) or not (alpha 0).
    static void FadeBar(UIProgressBar* bar, bool needed, float dt);
    static BetterList<UIScrollView*>*& s_List();
};
ZRT_ENUM(UIScrollView::Movement);
ZRT_ENUM(UIScrollView::DragEffect);
ZRT_ENUM(UIScrollView::ShowCondition);

// Hands the scroll views to the core's panels through ScrollViewHooks, and takes them back.
void InstallScrollViewHooks();
void RemoveScrollViewHooks();
