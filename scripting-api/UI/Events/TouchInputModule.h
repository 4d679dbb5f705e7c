#pragma once
// The input module for touches: each touch of the frame becomes a pointer record (kept while
// its finger stays down) with its press, release, enter, exit and drag events; it sends no
// navigation events. Where the engine reports no touch support it fakes one touch from the left
// mouse button (a hovering mouse then sends nothing). It is supported where touches are
// (always on the device), or anywhere when allowActivationOnStandalone is set.

#include "scripting-api/UI/Events/PointerInputModule.h"

namespace ZemraEngine::EventSystems
{
class TouchInputModule : public PointerInputModule
{
    ZRT_CLASS(TouchInputModule, PointerInputModule)
public:
    // Stored.
    bool m_AllowActivationOnStandalone = false;
    // Run time, in fake-touch mode only: the mouse position of the previous and current frame.
    Vector2 m_LastMousePosition{};
    Vector2 m_MousePosition{};

    [[nodiscard]] bool allowActivationOnStandalone() { return m_AllowActivationOnStandalone; }
    void set_allowActivationOnStandalone(bool value) { m_AllowActivationOnStandalone = value; }

    void UpdateModule() override;
    [[nodiscard]] bool IsModuleSupported() override;
    [[nodiscard]] bool ShouldActivateModule() override;
    void DeactivateModule() override;
    void Process() override;
    std::string ToText() override;

    // No touch support: the left mouse button stands for one finger.
    [[nodiscard]] bool UseFakeInput();
    // The press and release sequence of one touch record.
    void ProcessTouchPress(PointerEventData* pointerEvent, bool pressed, bool released);

private:
    void FakeTouches();
    void ProcessTouchEvents();
};

void RegisterTouchInputModuleClasses();
} // namespace ZemraEngine::EventSystems
