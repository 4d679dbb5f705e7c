#pragma once
// What the slider and the scrollbar share: a value shown along one of four directions of the
// control's rectangle (the values of both controls' Direction: left to right 0, right to left 1,
// bottom to top 2, top to bottom 3), by the anchors the control drives on its parts, changed by
// left-button presses and drags, and stepped by the arrow keys along its axis while nothing lies
// that way to navigate to (with automatic navigation never). Main thread only.

#include "scripting-api/UI/Controls/ControlSettings.h"
#include "scripting-api/UI/Controls/Selectable.h"
#include "scripting-api/UI/Events/EventData.h"
#include "scripting-api/ZemraEngine/RectTransform.h"

#include <cstdint>

namespace ZemraEngine::UI
{
class ControlAxis
{
public:
    // 0 horizontal (the first two directions), 1 vertical.
    static int32_t AxisOf(int32_t direction) { return direction == 2 || direction == 3 ? 1 : 0; }
    // Right to left and top to bottom run the value against the axis.
    [[nodiscard]] static bool IsReversed(int32_t direction) { return direction == 1 || direction == 3; }

    // The part spans its container across the axis and `from`..`to` along it (fractions of the
    // container); the tracker records the driven anchors. A null part raises
    // NullReferenceException.
    static void DriveAnchors(DrivenRectTransformTracker& tracker, Object* driver, RectTransform* part,
                             int32_t axis, float from, float to);
    // What a press or a drag of the control needs: active, interactable, the left button.
    [[nodiscard]] static bool MayDrag(Selectable* control, EventSystems::PointerEventData* eventData);
    // With automatic navigation nothing lies along the control's axis, so that the arrow keys
    // along it always step.
    [[nodiscard]] static bool StepsAlong(const Navigation& navigation, int32_t direction, int32_t along);
    // OnMove of an active, interactable control running along its direction: a move along its
    // axis with no selectable found that way steps the value by the control's step (up the
    // value for right or up, down for left or down; the other way round when reversed);
    // otherwise the move is the selectable's navigation.
    template <class Control> static void Move(Control* control, EventSystems::AxisEventData* eventData)
    {
        float delta = 0.0f;
        if (ArrowStep(control, eventData->moveDir, int32_t(control->direction()), control->stepSize(), delta))
            control->Set(control->value() + delta);
        else
            control->Selectable::OnMove(eventData);
    }
    // SetDirection: the new direction, and with includeRectLayouts the own rect transform's
    // layout (and its children's) mirrored, keeping its placement: the axes swapped when the
    // axis changed, the new axis flipped when the reverse flag changed.
    template <class Control, class Direction>
    static void SetDirection(Control* control, Direction direction, bool includeRectLayouts)
    {
        const int32_t oldDirection = int32_t(control->direction());
        control->set_direction(direction);
        if (includeRectLayouts)
            MirrorLayouts(control->transform(), oldDirection, int32_t(control->direction()));
    }

private:
    // Whether the move steps the value, and by how much.
    [[nodiscard]] static bool ArrowStep(Selectable* control, EventSystems::MoveDirection moveDir,
                                        int32_t direction, float step, float& delta);
    static void MirrorLayouts(Transform* own, int32_t oldDirection, int32_t newDirection);
};
// The navigation both controls override: along the control's axis a move steps the value while
// nothing lies that way (see ControlAxis::Move), and with automatic navigation nothing lies along
// it. Control derives from AxisSelectable<Control> and has direction(), stepSize(), value() and
// Set(float).
template <class Control> class AxisSelectable : public Selectable
{
public:
    void OnMove(EventSystems::AxisEventData* eventData) override
    {
        ControlAxis::Move(static_cast<Control*>(this), eventData);
    }
    Selectable* FindSelectableOnLeft() override
    {
        return StepsAlong(kHorizontal) ? nullptr : Selectable::FindSelectableOnLeft();
    }
    Selectable* FindSelectableOnRight() override
    {
        return StepsAlong(kHorizontal) ? nullptr : Selectable::FindSelectableOnRight();
    }
    Selectable* FindSelectableOnUp() override
    {
        return StepsAlong(kVertical) ? nullptr : Selectable::FindSelectableOnUp();
    }
    Selectable* FindSelectableOnDown() override
    {
        return StepsAlong(kVertical) ? nullptr : Selectable::FindSelectableOnDown();
    }

private:
    static constexpr int32_t kHorizontal = 0;
    static constexpr int32_t kVertical = 1;

    [[nodiscard]] bool StepsAlong(int32_t along)
    {
        return ControlAxis::StepsAlong(m_Navigation, int32_t(static_cast<Control*>(this)->direction()),
                                       along);
    }
};
} // namespace ZemraEngine::UI
