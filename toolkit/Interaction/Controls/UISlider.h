#pragma once
// A progress bar the user drives: a press or drag on the background jumps the value to the
// pointer, a drag on the thumb moves it by the pointer's travel (the grab point stays under the
// pointer), and the arrow keys of the bar's axis step it. Pointer input is ignored while the
// controller drives the UI. Main thread only.

#include "scripting-api/ZemraEngine/Input.h"
#include "toolkit/Interaction/Controls/UIProgressBar.h"

class UISlider : public UIProgressBar
{
    ZRT_CLASS(UISlider, UIProgressBar)
public:
    // Older data's orientation; Upgraded once converted into the fill direction.
    enum class Direction : int32_t
    {
        Horizontal = 0,
        Vertical = 1,
        Upgraded = 2,
    };

    // Older data, read once by Upgrade.
    ZemraEngine::Transform* foreground = nullptr;
    float rawValue = 1.0f;
    Direction direction = Direction::Upgraded;
    bool mInverted = false;

    float sliderValue() { return value(); }
    void set_sliderValue(float v) { set_value(v); }
    [[nodiscard]] bool inverted() { return isInverted(); }
    // The fill direction decides; kept for older callers.
    void set_inverted(bool) {}

    void Upgrade() override;
    void OnStart() override;

    // Event listener handlers of the background and the thumb.
    void OnPressBackground(ZemraEngine::GameObject* go, bool isPressed);
    void OnDragBackground(ZemraEngine::GameObject* go, ZemraEngine::Vector2 delta);
    void OnPressForeground(ZemraEngine::GameObject* go, bool isPressed);
    void OnDragForeground(ZemraEngine::GameObject* go, ZemraEngine::Vector2 delta);
    // Arrow keys while the slider is selected.
    void OnKey(ZemraEngine::KeyCode key);

protected:
    // False while the controller drives the UI; otherwise takes the event's camera.
    [[nodiscard]] bool TakePointerEvent();
    // The value under the event system's last touch position.
    float PointerValue();
    // A 3D or 2D collider on the component's object.
    [[nodiscard]] static bool HasAnyCollider(ZemraEngine::Component* component);
    // Adds the press and drag handlers of the thumb to go's listener.
    void ListenForeground(ZemraEngine::GameObject* go);
};
ZRT_ENUM(UISlider::Direction);
