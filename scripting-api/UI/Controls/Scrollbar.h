#pragma once
// The selectable that holds a value in 0..1 (in steps when it has two or more) and shows it by a
// handle whose length along the bar is the `size` fraction of its container, along one of four
// directions. The handle follows drags from where it was grabbed; holding the track outside the
// handle pages the value one size towards the pointer at once and then at the end of every frame
// until the press ends, a drag begins or the handle reaches the pointer; the arrow keys along the
// bar's axis step it (by one step, or a tenth without steps) while nothing lies that way to
// navigate to (with automatic navigation never). Every change of the value can be reported
// through its event; a scroll view keeps its scrollbars and its content in step this way. Main
// thread only.

#include "scripting-api/UI/Controls/ControlAxis.h"
#include "scripting-api/UI/Controls/Selectable.h"
#include "scripting-api/UI/Graphics/CanvasUpdateRegistry.h"
#include "scripting-api/ZemraEngine/Events.h"
#include "scripting-api/ZemraEngine/RectTransform.h"

#include <cstdint>

namespace ZemraEngine::UI
{
class Scrollbar : public AxisSelectable<Scrollbar>
{
    ZRT_CLASS(Scrollbar, Selectable)
public:
    enum class Direction : int32_t
    {
        LeftToRight = 0,
        RightToLeft = 1,
        BottomToTop = 2,
        TopToBottom = 3,
    };
    enum class Axis : int32_t
    {
        Horizontal = 0,
        Vertical = 1,
    };

    class ScrollEvent : public Events::ZemraEvent<float>
    {
        ZRT_CLASS(ScrollEvent, Events::ZemraEvent<float>)
    public:
        static ScrollEvent* New() { return zrt::New<ScrollEvent>(); }
    };

    // Stored, in this order. Editing tools offer 0..1 for the value and the size and 0..11 for
    // the steps; at run time the setters clamp the value and the size, and the steps are not
    // bounded.
    RectTransform* m_HandleRect = nullptr;
    Direction m_Direction = Direction::LeftToRight;
    float m_Value = 1.0f;
    float m_Size = 0.2f;
    // 0 (or 1): continuous.
    int32_t m_NumberOfSteps = 0;
    ScrollEvent* m_OnValueChanged = ScrollEvent::New();
    // Run time: the handle's parent, where in the handle (from its centre, in its own space) a
    // drag grabbed it, and the held track's paging.
    RectTransform* m_ContainerRect = nullptr;
    Vector2 m_Offset{};
    DrivenRectTransformTracker m_Tracker{};
    Coroutine* m_PointerDownRepeat = nullptr;
    bool isPointerDownAndNotDragging = false;

    // The setters store only a different value and show it again.
    RectTransform* handleRect() { return m_HandleRect; }
    void set_handleRect(RectTransform* value);
    Direction direction() { return m_Direction; }
    void set_direction(Direction value);
    // The stored value, moved to the nearest step (halves away from zero) with two or more steps.
    float value();
    void set_value(float input) { Set(input, true); }
    void Set(float input) { Set(input, true); }
    float size() { return m_Size; }
    // Clamped to 0..1.
    void set_size(float value);
    int32_t numberOfSteps() { return m_NumberOfSteps; }
    // A new count also steps the value again (reporting a change).
    void set_numberOfSteps(int32_t value);
    ScrollEvent* onValueChanged() { return m_OnValueChanged; }
    void set_onValueChanged(ScrollEvent* value) { m_OnValueChanged = value; }
    // One step with two or more steps, else a tenth.
    float stepSize() { return m_NumberOfSteps > 1 ? 1.0f / float(m_NumberOfSteps - 1) : 0.1f; }
    Axis axis() { return Axis(ControlAxis::AxisOf(int32_t(m_Direction))); }
    [[nodiscard]] bool reverseValue() { return ControlAxis::IsReversed(int32_t(m_Direction)); }
    // With includeRectLayouts the own rect transform's layout (and its children's) is mirrored
    // to the new axis or end, keeping its placement.
    void SetDirection(Direction direction, bool includeRectLayouts);

    void OnEnable() override;
    void OnDisable() override;
    void OnRectTransformDimensionsChange() override;
    // Left presses while active and interactable start paging towards the pointer.
    void OnPointerDown(EventSystems::PointerEventData* eventData) override;
    void OnPointerUp(EventSystems::PointerEventData* eventData) override;

    // The virtual operations after Selectable's, in order.
    // The canvas element's stage: nothing to rebuild.
    virtual void Rebuild(CanvasUpdate) {}
    // Ends the paging; a left drag remembers where the handle was grabbed.
    virtual void OnBeginDrag(EventSystems::PointerEventData* eventData);
    virtual void OnDrag(EventSystems::PointerEventData* eventData);
    // Drags start without the threshold.
    virtual void OnInitializePotentialDrag(EventSystems::PointerEventData* eventData);
    [[nodiscard]] virtual bool IsDestroyed() { return UIBehaviour::IsDestroyed(); }
    virtual Transform* get_transform() { return transform(); }

private:
    // The value clamped to 0..1 is stored even when its step stays; a change from the old stored
    // value to the new stepped one is shown and (when asked) reported. A null event raises
    // NullReferenceException.
    void Set(float input, bool sendCallback);
    void UpdateCachedReferences();
    // The handle's anchors: `size` of the container along the axis, at the value.
    void UpdateVisuals();
    [[nodiscard]] bool MayDrag(EventSystems::PointerEventData* eventData);
    // The value at which the grabbed handle sits under the pointer; nothing when the handle fills
    // the bar or the point misses the container's plane.
    void UpdateDrag(EventSystems::PointerEventData* eventData);
    // While the press holds and no drag began: one size towards the pointer when it lies outside
    // the handle, then again at the end of each frame.
    zrt::Enumerator ClickRepeat(EventSystems::PointerEventData* eventData);
};
ZRT_ENUM(Scrollbar::Direction);
ZRT_ENUM(Scrollbar::Axis);

void RegisterScrollbarClasses();
} // namespace ZemraEngine::UI
