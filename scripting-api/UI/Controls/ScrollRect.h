#pragma once
// The scroll view: a behaviour on the view object that moves its content rectangle (by the
// content's anchored position) inside the view's rectangle when the view is dragged with the left
// button or scrolled with the wheel, on the axes it allows. Past the content's edges it moves
// freely (Unrestricted), follows the pointer with a growing resistance and springs back with a
// smoothing time of `elasticity` seconds (Elastic), or stops at them (Clamped). Released, the
// content coasts at the speed the drag had, which keeps the fraction `decelerationRate` of itself
// per second and ends below 1 unit per second. Optional horizontal and vertical scrollbars show
// the view's place and size in the content and move the content when they are moved; each
// change of the place is reported with the normalized position (0 shows the content's left or
// bottom end, 1 its right or top end). Content smaller than the view counts as exactly as large
// as the view, placed at its pivot. Positions and speeds are in the view's units; timing is
// unscaled. Without content the view does nothing. Main thread only.

#include "scripting-api/UI/Events/EventData.h"
#include "scripting-api/UI/Graphics/CanvasUpdateRegistry.h"
#include "scripting-api/UI/Support/UIBehaviour.h"
#include "scripting-api/ZemraEngine/Events.h"
#include "scripting-api/ZemraEngine/Geometry.h"
#include "scripting-api/ZemraEngine/RectTransform.h"

#include <cstdint>

namespace ZemraEngine::UI
{
class Scrollbar;

class ScrollRect : public EventSystems::UIBehaviour
{
    ZRT_CLASS(ScrollRect, EventSystems::UIBehaviour)
public:
    enum class MovementType : int32_t
    {
        Unrestricted = 0,
        Elastic = 1,
        Clamped = 2,
    };

    class ScrollRectEvent : public Events::ZemraEvent<Vector2>
    {
        ZRT_CLASS(ScrollRectEvent, Events::ZemraEvent<Vector2>)
    public:
        static ScrollRectEvent* New() { return zrt::New<ScrollRectEvent>(); }
    };

    // Stored, in this order.
    RectTransform* m_Content = nullptr;
    bool m_Horizontal = true;
    bool m_Vertical = true;
    MovementType m_MovementType = MovementType::Elastic;
    // Seconds: the smoothing time of the spring back.
    float m_Elasticity = 0.1f;
    bool m_Inertia = true;
    // The fraction of the speed kept after one second.
    float m_DecelerationRate = 0.135f;
    float m_ScrollSensitivity = 1.0f;
    Scrollbar* m_HorizontalScrollbar = nullptr;
    Scrollbar* m_VerticalScrollbar = nullptr;
    ScrollRectEvent* m_OnValueChanged = ScrollRectEvent::New();
    // Run time: the pointer (in the view's space) and the content's anchored position when the
    // drag began; the view (the own rect transform once asked for); the content's and the view's
    // bounds in the view's space; the speed in units per second; the values at the last report.
    Vector2 m_PointerStartLocalCursor{};
    Vector2 m_ContentStartPosition{};
    RectTransform* m_ViewRect = nullptr;
    Bounds m_ContentBounds{};
    Bounds m_ViewBounds{};
    Vector2 m_Velocity{};
    bool m_Dragging = false;
    Vector2 m_PrevPosition{};
    Bounds m_PrevContentBounds{};
    Bounds m_PrevViewBounds{};
    bool m_HasRebuiltLayout = false;
    // Reused by every bounds computation.
    zrt::Array<Vector3>* m_Corners = zrt::Array<Vector3>::New(4);

    // Plain settings: setting them does nothing else.
    RectTransform* content() { return m_Content; }
    void set_content(RectTransform* value) { m_Content = value; }
    [[nodiscard]] bool horizontal() { return m_Horizontal; }
    void set_horizontal(bool value) { m_Horizontal = value; }
    [[nodiscard]] bool vertical() { return m_Vertical; }
    void set_vertical(bool value) { m_Vertical = value; }
    MovementType movementType() { return m_MovementType; }
    void set_movementType(MovementType value) { m_MovementType = value; }
    float elasticity() { return m_Elasticity; }
    void set_elasticity(float value) { m_Elasticity = value; }
    [[nodiscard]] bool inertia() { return m_Inertia; }
    void set_inertia(bool value) { m_Inertia = value; }
    float decelerationRate() { return m_DecelerationRate; }
    void set_decelerationRate(float value) { m_DecelerationRate = value; }
    float scrollSensitivity() { return m_ScrollSensitivity; }
    void set_scrollSensitivity(float value) { m_ScrollSensitivity = value; }
    ScrollRectEvent* onValueChanged() { return m_OnValueChanged; }
    void set_onValueChanged(ScrollRectEvent* value) { m_OnValueChanged = value; }
    Vector2 velocity() { return m_Velocity; }
    void set_velocity(Vector2 value) { m_Velocity = value; }
    // The old scrollbar stops moving the content, the new one (when not null) moves it.
    Scrollbar* horizontalScrollbar() { return m_HorizontalScrollbar; }
    void set_horizontalScrollbar(Scrollbar* value);
    Scrollbar* verticalScrollbar() { return m_VerticalScrollbar; }
    void set_verticalScrollbar(Scrollbar* value);
    // The own transform, which must be a rect transform (InvalidCastException otherwise).
    RectTransform* viewRect();

    // (horizontal, vertical) normalized position.
    Vector2 normalizedPosition();
    void set_normalizedPosition(Vector2 value);
    // 0 shows the left (bottom) end of the content, 1 its right (top) end; content no larger
    // than the view reads 1 when the view's minimum lies past the content's, else 0. Setting
    // moves the content's local position (and stops the axis's speed) unless it moves by 0.01
    // or less, which ends the feedback between a scrollbar and the view.
    float horizontalNormalizedPosition();
    void set_horizontalNormalizedPosition(float value) { SetNormalizedPosition(value, 0); }
    float verticalNormalizedPosition();
    void set_verticalNormalizedPosition(float value) { SetNormalizedPosition(value, 1); }
    // The scrollbars' listeners: the same as the setters.
    void SetHorizontalNormalizedPosition(float value) { SetNormalizedPosition(value, 0); }
    void SetVerticalNormalizedPosition(float value) { SetNormalizedPosition(value, 1); }

    // Active, with content.
    [[nodiscard]] bool IsActive() override;
    void OnEnable() override;
    void OnDisable() override;

    // The virtual operations after UIBehaviour's, in order.
    // After the layout: the bounds and the scrollbars from the laid-out rectangles.
    virtual void Rebuild(CanvasUpdate executing);
    virtual void StopMovement() { m_Velocity = Vector2::zero(); }
    // The wheel's delta (up moves the content down) times the sensitivity; with one axis
    // allowed the larger component scrolls along it; Clamped stops at the edges.
    virtual void OnScroll(EventSystems::PointerEventData* data);
    // Any button: the coasting stops.
    virtual void OnInitializePotentialDrag(EventSystems::PointerEventData* eventData);
    // The left button only.
    virtual void OnBeginDrag(EventSystems::PointerEventData* eventData);
    virtual void OnEndDrag(EventSystems::PointerEventData* eventData);
    virtual void OnDrag(EventSystems::PointerEventData* eventData);
    // On the allowed axes only; a different position updates the bounds.
    virtual void SetContentAnchoredPosition(Vector2 position);
    // The spring back or the coasting, the speed a drag gives, and the report of a change.
    virtual void LateUpdate();
    [[nodiscard]] virtual bool IsDestroyed() { return UIBehaviour::IsDestroyed(); }
    virtual Transform* get_transform() { return transform(); }

    // How far the content shows past its edge when pulled `overStretching` past it in a view of
    // `viewSize`: less than the pull, approaching viewSize; the sign of the pull (+ for 0).
    static float RubberDelta(float overStretching, float viewSize);

protected:
    // What moves the content, moved by `delta`, back inside the view on the allowed axes
    // (nothing when Unrestricted).
    Vector2 CalculateOffset(Vector2 delta);
    void UpdateBounds();
    // The content's corners in the view's space; all zero without content.
    Bounds GetBounds();
    // Each scrollbar's size (the part of the content in view, less an over-stretch) and value.
    void UpdateScrollbars(Vector2 offset);
    void UpdatePrevData();
    // Forces a canvas update until the first post-layout rebuild, unless one runs now.
    void EnsureLayoutHasRebuilt();

private:
    void SetNormalizedPosition(float value, int32_t axis);
    float NormalizedPosition(int32_t axis);
    // The scrollbar's value-changed listeners.
    static void HorizontalScrollbarMoved(zrt::Object* target, float value);
    static void VerticalScrollbarMoved(zrt::Object* target, float value);
};
ZRT_ENUM(ScrollRect::MovementType);

void RegisterScrollRectClasses();
} // namespace ZemraEngine::UI
