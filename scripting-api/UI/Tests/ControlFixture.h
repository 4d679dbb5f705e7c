#pragma once
// The controls' tests: the input modules' player (mouse and keys injected, a standalone input
// module running) with an overlay canvas over the whole 400 x 300 screen whose graphic
// raycaster finds the controls' target graphics, and the scripting manager listing the scripted
// UI's image, so that copies carry the controls' nested stored settings. A listener component
// records what the controls' events call into UITesting::Events().

#include "scripting-api/UI/Controls/Selectable.h"
#include "scripting-api/UI/Tests/GraphicTestClasses.h"
#include "scripting-api/UI/Tests/InputModuleFixture.h"

#include <string>

// Records "Clicked", "on <value>" (Switched) and "value <value>" (Moved), which stored data may
// call, and "Hidden", which it may not. When selected, selects `selectOnSelect` (from inside
// the event system's selection change).
class ControlListener : public ZemraEngine::MonoBehaviour
{
    ZRT_CLASS(ControlListener, ZemraEngine::MonoBehaviour)
public:
    ZemraEngine::UI::Selectable* selectOnSelect = nullptr;

    void Clicked();
    void Switched(bool on);
    void Moved(float value);
    void Hidden();
    void OnSelect(ZemraEngine::EventSystems::BaseEventData* eventData);
};

namespace ControlTesting
{
// Normal white, highlighted red, pressed green, disabled half-transparent blue; multiplier 1.
ZemraEngine::UI::ColorBlock DistinctColors(float fadeDuration = 0.0f);
// A run-time listener of a float event: records "<value>".
void RecordValue(zrt::Object*, float value);
// "Normal", "Highlighted", "Pressed", "Disabled".
std::string StateName(ZemraEngine::UI::Selectable::SelectionState state);

class ControlTest : public UITesting::InputModuleTest
{
protected:
    void RegisterScriptClasses() override;
    void SetUp() override;

    // A control of type T with a graphic of type G (its target graphic) and a canvas renderer, on
    // a new rect transform of the canvas centred at the screen point (under a parent: at that
    // anchored position in it), of that size in pixels. Draws a frame, so the raycaster finds
    // the graphic.
    template <class T, class G = TestGraphic>
    T* NewControl(const char* name, const ZemraEngine::Vector2& centre,
                  const ZemraEngine::Vector2& size = ZemraEngine::Vector2(100, 100),
                  ZemraEngine::Transform* parent = nullptr)
    {
        ZemraEngine::GameObject* go = NewRenderedRect(name, centre, size, parent);
        go->AddComponent<G>();
        T* control = go->AddComponent<T>();
        Frame();
        return control;
    }
    // A rect transform placed as NewControl places it, with a canvas renderer.
    ZemraEngine::GameObject* NewRenderedRect(const char* name, const ZemraEngine::Vector2& centre,
                                             const ZemraEngine::Vector2& size,
                                             ZemraEngine::Transform* parent);
    // The colour the target graphic's canvas renderer shows.
    static ZemraEngine::Color Tint(ZemraEngine::UI::Selectable* control);
    // The mouse moved to the point, then one frame.
    void PointerTo(float x, float y)
    {
        MouseTo(x, y);
        Step();
    }
    // The left button pressed or released, then one frame.
    void LeftButton(bool down)
    {
        MouseButton(0, down);
        Step();
    }
    // A key pressed for one frame, then released for one.
    void Tap(ZemraEngine::KeyCode key)
    {
        Key(key, true);
        Step();
        Key(key, false);
        Step();
    }
    // The same, answering the events of the frame the key went down.
    UITesting::Strings KeyStep(ZemraEngine::KeyCode key)
    {
        Key(key, true);
        const UITesting::Strings events = Step();
        Key(key, false);
        Step();
        return events;
    }
    // The mouse moved to the point for a frame, then the left button pressed: that frame's events.
    UITesting::Strings PressAt(const ZemraEngine::Vector2& point)
    {
        PointerTo(point.x, point.y);
        MouseButton(0, true);
        return Step();
    }
    // The mouse moved to the point: that frame's events.
    UITesting::Strings DragTo(const ZemraEngine::Vector2& point)
    {
        MouseTo(point.x, point.y);
        return Step();
    }
    UITesting::Strings Release()
    {
        MouseButton(0, false);
        return Step();
    }
    // A rect transform under the parent spanning it.
    static ZemraEngine::RectTransform* Stretched(const char* name, ZemraEngine::Transform* parent);

    ZemraEngine::Canvas* m_Canvas = nullptr;
    ZemraEngine::EventSystems::StandaloneInputModule* m_Module = nullptr;
};
} // namespace ControlTesting
