#include "scripting-api/UI/Controls/ControlAxis.h"

#include "scripting-api/UI/Controls/Selectable.h"

namespace ZemraEngine::UI
{
void ControlAxis::DriveAnchors(DrivenRectTransformTracker& tracker, Object* driver, RectTransform* part,
                               int32_t axis, float from, float to)
{
    tracker.Add(driver, part, DrivenTransformProperties::Anchors);
    Vector2 anchorMin = Vector2::zero();
    Vector2 anchorMax = Vector2::one();
    anchorMin[axis] = from;
    anchorMax[axis] = to;
    zrt::RaiseIfNull(part);
    part->set_anchorMin(anchorMin);
    part->set_anchorMax(anchorMax);
}

bool ControlAxis::MayDrag(Selectable* control, EventSystems::PointerEventData* eventData)
{
    return control->IsActive() && control->IsInteractable() &&
           eventData->button == EventSystems::InputButton::Left;
}

bool ControlAxis::StepsAlong(const Navigation& navigation, int32_t direction, int32_t along)
{
    return navigation.mode() == Navigation::Mode::Automatic && AxisOf(direction) == along;
}

bool ControlAxis::ArrowStep(Selectable* control, EventSystems::MoveDirection moveDir, int32_t direction,
                            float step, float& delta)
{
    using EventSystems::MoveDirection;
    if (!control->IsActive() || !control->IsInteractable())
        return false;
    const bool horizontal = AxisOf(direction) == 0;
    bool along = false;
    bool rightOrUp = false;
    switch (moveDir)
    {
    case MoveDirection::Left:
        along = horizontal && control->FindSelectableOnLeft() == nullptr;
        break;
    case MoveDirection::Right:
        along = horizontal && control->FindSelectableOnRight() == nullptr;
        rightOrUp = true;
        break;
    case MoveDirection::Up:
        along = !horizontal && control->FindSelectableOnUp() == nullptr;
        rightOrUp = true;
        break;
    case MoveDirection::Down:
        along = !horizontal && control->FindSelectableOnDown() == nullptr;
        break;
    default:
        break;
    }
    if (!along)
        return false;
    delta = rightOrUp != IsReversed(direction) ? step : -step;
    return true;
}

void ControlAxis::MirrorLayouts(Transform* own, int32_t oldDirection, int32_t newDirection)
{
    auto* rect = zrt::Cast<RectTransform>(own);
    if (AxisOf(newDirection) != AxisOf(oldDirection))
        RectTransformUtility::FlipLayoutAxes(rect, true, true);
    if (IsReversed(newDirection) != IsReversed(oldDirection))
        RectTransformUtility::FlipLayoutOnAxis(rect, AxisOf(newDirection), true, true);
}
} // namespace ZemraEngine::UI
