#pragma once
// One GUI event: a device input (mouse, touch as mouse, key) or one the GUI manager makes
// (layout, repaint). Positions are GUI pixels from the screen's top-left corner, y downwards;
// inside OnGUI they are rewritten into the innermost clip's coordinates (GUIClipState).
// The type numbers are the script API's EventType values.

#include "base/Math/Vector2.h"

#include <cstdint>

struct GUIState;

enum InputEventType : int64_t
{
    kInputMouseDown = 0,
    kInputMouseUp = 1,
    kInputMouseMove = 2, // never handed to OnGUI
    kInputMouseDrag = 3,
    kInputKeyDown = 4, // Tab navigation runs on it
    kInputKeyUp = 5,
    kInputScrollWheel = 6, // its delta stays in screen units
    kInputRepaint = 7,
    kInputLayout = 8,
    kInputDragUpdated = 9,
    kInputDragPerform = 10,
    kInputIgnore = 11, // the default; never queued
    kInputUsed = 12,   // a control consumed the event
    kInputValidateCommand = 13,
    kInputExecuteCommand = 14,
    kInputDragExited = 15,
    kInputContextClick = 16,
};

// The script API's EventModifiers bits; the native GUI tests only Shift.
enum InputEventModifier : int32_t
{
    kInputModifierShift = 1,
    kInputModifierControl = 2,
    kInputModifierAlt = 4,
    kInputModifierCommand = 8,
    kInputModifierNumeric = 16,
    kInputModifierCapsLock = 32,
    kInputModifierFunctionKey = 64,
};

struct InputEvent
{
    int64_t type = kInputIgnore;
    Vector2f mousePosition;
    Vector2f delta;
    int32_t button = 0; // mouse button or touch index
    int32_t modifiers = 0;
    float pressure = 0.0f;
    int32_t clickCount = 0;
    uint16_t character = 0;      // UTF-16 code unit of a key event
    uint16_t keycode = 0;        // the script API's KeyCode
    char* commandName = nullptr; // owned; null when the event has none

    InputEvent() = default;
    InputEvent(const InputEvent& other);
    InputEvent& operator=(const InputEvent& other);
    ~InputEvent();

    // Replaces the command name with a copy (null clears it).
    void SetCommandName(const char* name);

    // The type as scripts see it: filtered by the GUI's enabled flag and, for clicks and
    // drops, by whether the mouse lies inside the current clip.
    int64_t GetTypeForCurrentState(const GUIState& state) const;
    // The type as the control `controlID` sees it: while a control holds the mouse, mouse
    // and key events outside the clip reach only the hot (or keyboard) control.
    int64_t GetTypeForControl(const GUIState& state, int32_t controlID) const;
};
