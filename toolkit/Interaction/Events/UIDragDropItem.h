#pragma once
// Drag and drop of UI objects. UIDragDropItem sits on the draggable object (with a collider):
// once a drag starts (subject to its restriction) it leaves its parent for the drag root,
// follows the finger of the touch that picked it up and, released, moves into the container
// under the finger or back where it came from; the grids and tables it leaves and joins lay
// out again. With cloneOnDrag a copy is carried instead and destroyed on release. Its steps are
// virtual for derived items. UIDragDropContainer marks where items may be dropped;
// UIDragDropRoot the object carried items move under. Main thread only.

#include "scripting-api/ZemraEngine/ObjectModel.h"

#include <cstdint>

class UIButton;
class UIDragScrollView;
class UIGrid;
class UIRoot;
class UITable;

namespace ZemraEngine
{
class Collider;
class Collider2D;
} // namespace ZemraEngine

class UIDragDropItem : public ZemraEngine::MonoBehaviour
{
    ZRT_CLASS(UIDragDropItem, ZemraEngine::MonoBehaviour)
public:
    enum class Restriction : int32_t
    {
        None = 0,
        Horizontal = 1,
        Vertical = 2,
        PressAndHold = 3,
    };

    // The touch id that means "no drag".
    static constexpr int32_t kNoDrag = INT32_MIN;

    Restriction restriction = Restriction::None;
    // Drag a copy, leaving the item in place.
    bool cloneOnDrag = false;
    // Hold time before a PressAndHold item is picked up, seconds.
    float pressAndHoldDelay = 1.0f;

    ZemraEngine::Transform* mTrans = nullptr;
    // The parent before the drag; after a drop, the new one.
    ZemraEngine::Transform* mParent = nullptr;
    ZemraEngine::Collider* mCollider = nullptr;
    ZemraEngine::Collider2D* mCollider2D = nullptr;
    UIButton* mButton = nullptr;
    UIRoot* mRoot = nullptr;
    UIGrid* mGrid = nullptr;
    UITable* mTable = nullptr;
    int32_t mTouchID = kNoDrag;
    // Unscaled time from which a press-and-hold starts the drag.
    float mDragStartTime = 0.0f;
    UIDragScrollView* mDragScrollView = nullptr;
    bool mPressed = false;
    bool mDragging = false;
    // The pointer that pressed the item: a press-and-hold picks the item up for it, outside the
    // event system's delivery.
    int32_t mPressTouchID = kNoDrag;

    virtual void Start();
    virtual void Update();
    void OnPress(bool isPressed);
    void OnDragStart();
    void OnDrag(ZemraEngine::Vector2 delta);
    void OnDragEnd();
    virtual void StartDragging();
    // Drops the item on go (the object under the finger, may be null).
    void StopDragging(ZemraEngine::GameObject* go);

protected:
    virtual void OnDragDropStart();
    virtual void OnDragDropMove(ZemraEngine::Vector3 delta);
    virtual void OnDragDropRelease(ZemraEngine::GameObject* surface);
    virtual void OnDragDropEnd() {}
    // Waits for the end of the frame, then switches the drag-scroll forwarder on again.
    zrt::Enumerator EnableDragScrollView();

private:
    // Switches the item's event catching: its button, else its 3D collider, else its 2D one.
    void SetCatchingEvents(bool on);
    // The table and then the grid lay out on the next frame.
    void RepositionLayouts();
    void FindLayouts();
};
ZRT_ENUM(UIDragDropItem::Restriction);

// Marks an object and everything under it as a place where items may be dropped.
class UIDragDropContainer : public ZemraEngine::MonoBehaviour
{
    ZRT_CLASS(UIDragDropContainer, ZemraEngine::MonoBehaviour)
public:
    // Where dropped items go; the container's own transform when empty.
    ZemraEngine::Transform* reparentTarget = nullptr;

    virtual void Start();
};

// Marks the object carried items move under; `root()` names the one enabled last.
class UIDragDropRoot : public ZemraEngine::MonoBehaviour
{
    ZRT_CLASS(UIDragDropRoot, ZemraEngine::MonoBehaviour)
public:
    static ZemraEngine::Transform*& root();

    void OnEnable();
    void OnDisable();
};
