#pragma once
// The selectable that holds a value between a minimum and a maximum (whole numbers only when
// asked) and shows it by the anchors of its fill rectangle (or the fill amount of a filled fill
// image) and of its handle, along one of four directions. A press on the track moves the value
// to the pointer, a press on the handle keeps it and remembers where the handle was grabbed, a
// drag moves it with the pointer, and the arrow keys along the slider's axis step it (by 1 with
// whole numbers, else a tenth of the range) while nothing lies that way to navigate to (with
// automatic navigation never). Every change of the value can be reported through its event.
// Values are clamped to the range (the minimum first) and rounded halves away from zero.
// Main thread only.

#include "scripting-api/UI/Controls/ControlAxis.h"
#include "scripting-api/UI/Controls/Selectable.h"
#include "scripting-api/UI/Graphics/CanvasUpdateRegistry.h"
#include "scripting-api/ZemraEngine/Events.h"
#include "scripting-api/ZemraEngine/RectTransform.h"

#include <cstdint>

namespace ZemraEngine
{
class Camera;
}

namespace ZemraEngine::UI
{
class Slider : public AxisSelectable<Slider>
{
    ZRT_CLASS(Slider, Selectable)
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

    class SliderEvent : public Events::ZemraEvent<float>
    {
        ZRT_CLASS(SliderEvent, Events::ZemraEvent<float>)
    public:
        static SliderEvent* New() { return zrt::New<SliderEvent>(); }
    };

    // Stored, in this order.
    RectTransform* m_FillRect = nullptr;
    RectTransform* m_HandleRect = nullptr;
    Direction m_Direction = Direction::LeftToRight;
    float m_MinValue = 0.0f;
    float m_MaxValue = 1.0f;
    bool m_WholeNumbers = false;
    float m_Value = 1.0f;
    SliderEvent* m_OnValueChanged = SliderEvent::New();
    // Run time: the fill's and the handle's parts and containers, found from the two rects.
    Image* m_FillImage = nullptr;
    Transform* m_FillTransform = nullptr;
    RectTransform* m_FillContainerRect = nullptr;
    Transform* m_HandleTransform = nullptr;
    RectTransform* m_HandleContainerRect = nullptr;
    // Where in the handle (its own space) the pointer grabbed it.
    Vector2 m_Offset{};
    DrivenRectTransformTracker m_Tracker{};

    // The setters store only a different value; the range's setters re-clamp the value (which
    // reports a change) and all of them show it again.
    RectTransform* fillRect() { return m_FillRect; }
    void set_fillRect(RectTransform* value);
    RectTransform* handleRect() { return m_HandleRect; }
    void set_handleRect(RectTransform* value);
    Direction direction() { return m_Direction; }
    void set_direction(Direction value);
    float minValue() { return m_MinValue; }
    void set_minValue(float value);
    float maxValue() { return m_MaxValue; }
    void set_maxValue(float value);
    [[nodiscard]] bool wholeNumbers() { return m_WholeNumbers; }
    void set_wholeNumbers(bool value);
    // Rounded with whole numbers.
    float value();
    void set_value(float input) { Set(input, true); }
    void Set(float input) { Set(input, true); }
    // 0..1 across the range (0 when the ends are about equal).
    float normalizedValue();
    void set_normalizedValue(float value);
    SliderEvent* onValueChanged() { return m_OnValueChanged; }
    void set_onValueChanged(SliderEvent* value) { m_OnValueChanged = value; }
    // 1 with whole numbers, else a tenth of max - min.
    float stepSize() { return m_WholeNumbers ? 1.0f : (m_MaxValue - m_MinValue) * 0.1f; }
    Axis axis() { return Axis(ControlAxis::AxisOf(int32_t(m_Direction))); }
    [[nodiscard]] bool reverseValue() { return ControlAxis::IsReversed(int32_t(m_Direction)); }
    // With includeRectLayouts the own rect transform's layout (and its children's) is mirrored
    // to the new axis or end, keeping its placement.
    void SetDirection(Direction direction, bool includeRectLayouts);

    void OnEnable() override;
    void OnDisable() override;
    void OnRectTransformDimensionsChange() override;
    // Left presses while active and interactable: on the handle it keeps the value, elsewhere the
    // value jumps to the pointer.
    void OnPointerDown(EventSystems::PointerEventData* eventData) override;

    // The virtual operations after Selectable's, in order.
    // The canvas element's stage: nothing to rebuild.
    virtual void Rebuild(CanvasUpdate) {}
    virtual void OnDrag(EventSystems::PointerEventData* eventData);
    // Drags start without the threshold.
    virtual void OnInitializePotentialDrag(EventSystems::PointerEventData* eventData);
    [[nodiscard]] virtual bool IsDestroyed() { return UIBehaviour::IsDestroyed(); }
    virtual Transform* get_transform() { return transform(); }

private:
    // Stores a different range setting, then re-clamps and shows the value.
    template <class T> void SetRangeSetting(T& setting, T value);
    // Clamped, rounded with whole numbers; a new value is shown and (when asked) reported. A null
    // event raises NullReferenceException.
    void Set(float input, bool sendCallback);
    void UpdateCachedReferences();
    // The fill's and the handle's anchors (or the fill amount) from the value.
    void UpdateVisuals();
    [[nodiscard]] bool MayDrag(EventSystems::PointerEventData* eventData);
    // The value at the pointer within the handle's container (else the fill's), less the grab
    // offset; nothing when the container has no length along the axis or the point misses its
    // plane.
    void UpdateDrag(EventSystems::PointerEventData* eventData, Camera* cam);
};
ZRT_ENUM(Slider::Direction);
ZRT_ENUM(Slider::Axis);

void RegisterSliderClasses();
} // namespace ZemraEngine::UI
