#pragma once
// What makes immediate-mode controls behave like widgets: the colours and flags a script sets
// while drawing, the current event, the clip stack and the control IDs. A control asks for an
// ID with a hint each time its code runs; the per-script ObjectGUIState gives back the same ID
// for the same sequence of hints in every event, so the hot control (which holds the mouse)
// and the keyboard control stay attached to the same control across events.
// One GUIState per process (InitGUIState / CleanupGUIState); main thread only.

#include "Runtime/IMGUI/GUIClipState.h"
#include "Runtime/IMGUI/InputEvent.h"
#include "base/Math/ColorRGBAf.h"
#include "base/Math/Rectf.h"

#include <cstdint>
#include <map>
#include <string>
#include <vector>

struct GUIWindowState;

// The script API's FocusType.
enum GUIFocusType : int32_t
{
    kGUIFocusNative = 0,
    kGUIFocusKeyboard = 1,
    kGUIFocusPassive = 2,
};

// Lives for the process: the ID counter and the hot control outlast every GUIState.
struct GUIEternalState
{
    int32_t m_NextControlID = 1;
    int32_t m_HotControl = 0; // 0 = none
    bool m_AllowHover = true; // cleared while the mouse is over a window other than the one drawn

    int32_t TakeNextControlID() { return m_NextControlID++; }
};

struct IDListEntry
{
    int32_t hint = 0;
    int32_t controlID = 0;
    bool keyboardFocusable = false;
    Rectf rect{-1.0f, -1.0f, -1.0f, -1.0f};
};

struct NamedControl
{
    int32_t controlID = 0;
    int32_t windowID = -1;
};
using NamedControlMap = std::map<std::string, NamedControl>;

// The control IDs of one script (or one window) and its Tab bookkeeping for the current event.
struct ObjectGUIState
{
    enum TabState : int32_t
    {
        kKeyboardControlNotMet = 1,
        kKeyboardControlJustMet = 2,
        kKeyboardControlMetEarlier = 3,
    };

    int32_t m_TabState = kKeyboardControlNotMet;
    int32_t m_FirstKeyboardControl = -1;
    int32_t m_LastKeyboardControl = -1;
    int32_t m_PreviousKeyboardControl = -1;
    int32_t m_NextKeyboardControl = -1;
    bool m_HasKeyboardFocus = false;
    std::vector<IDListEntry> m_IDs; // kept across events, never shrunk
    int32_t m_Position = 0;         // where the next hint search starts

    // Before each event: the search starts over and no focusable control was met yet.
    void ResetForEvent();
    // The ID of the next control with this hint (see GUIState::GetControlID).
    int32_t FindOrAddID(int32_t hint, bool keyboardFocusable, GUIEternalState& eternal);
};

// Kept by the GUI manager between dispatches, lent to the GUIState during one.
struct GUIKeyboardState
{
    int32_t m_KeyboardControl = 0;
    int32_t m_ViewHasKeyboardFocus = 1;
    GUIWindowState* m_Windows = nullptr;
    NamedControlMap* m_NamedControls = nullptr;

    GUIKeyboardState() = default;
    GUIKeyboardState(const GUIKeyboardState&) = delete;
    GUIKeyboardState& operator=(const GUIKeyboardState&) = delete;
    ~GUIKeyboardState();
    // At the end of a dispatch: the windows' script references for it are released.
    void EndFrame();
};

struct GUIState
{
    int32_t m_KeyboardControl = 0; // 0 = no control has keyboard focus
    NamedControlMap* m_NamedControls = nullptr;
    GUIWindowState* m_Windows = nullptr; // made by the first window declaration
    ColorRGBAf m_Color{1.0f, 1.0f, 1.0f, 1.0f};
    ColorRGBAf m_BackgroundColor{1.0f, 1.0f, 1.0f, 1.0f};
    ColorRGBAf m_ContentColor{1.0f, 1.0f, 1.0f, 1.0f};
    int32_t m_Enabled = 1;
    int32_t m_Changed = 0;
    int32_t m_Depth = 0; // the running script's GUI depth
    int32_t m_ViewHasKeyboardFocus = 1;
    std::string* m_NextControlName = nullptr;
    std::u16string* m_MouseTooltip = nullptr;
    std::u16string* m_KeyboardTooltip = nullptr;
    ObjectGUIState* m_ObjectGUIState = nullptr; // null outside OnGUI
    GUIClipState m_ClipState;
    int32_t m_MouseUsed = 0;
    GUIEternalState* m_EternalState = nullptr;
    InputEvent* m_CurrentEvent = nullptr;
    int32_t m_OnGUIDepth = 0; // running OnGUI calls

    GUIState();
    ~GUIState();
    GUIState(const GUIState&) = delete;
    GUIState& operator=(const GUIState&) = delete;

    // Points the current event at a record the state does not own (the script master
    // event's); null goes back to the state's own event.
    void SetCurrentEvent(InputEvent* event);
    // Makes the script master event current (when scripting runs; its record then becomes the
    // current event) and copies `event` into the current event.
    void SetEvent(const InputEvent& event);
    InputEvent& GetCurrentEvent() { return *m_CurrentEvent; }

    void BeginOnGUI(ObjectGUIState& objectState);
    void EndOnGUI();

    // A control ID for the hint; `rect` (may be null) is remembered for keyboard-focusable
    // controls. Outside OnGUI every call answers a fresh number; in a Used event, -1.
    int32_t GetControlID(int32_t hint, int32_t focusType, const Rectf* rect = nullptr);
    // Tab navigation over the scripts' states in dispatch order (at least one).
    void CycleKeyboardFocus(const std::vector<ObjectGUIState*>& states, bool forward);

    void SetNextControlName(const std::string& name);
    void SetMouseTooltip(const std::u16string& tooltip);
    void SetKeyboardTooltip(const std::u16string& tooltip);
    // Creates the map entry when absent and points it at the control.
    void SetNameOfControl(const std::string& name, int32_t controlID, int32_t windowID);
    const NamedControl* FindNamedControl(const std::string& name) const;

    void LoadKeyboardState(GUIKeyboardState& keyboard);
    void SaveKeyboardState(GUIKeyboardState& keyboard);

private:
    InputEvent m_OwnEvent;
};

// The process's state; null before InitGUIState and after CleanupGUIState.
GUIState* GetGUIStatePtr();
GUIState& GetGUIState();

namespace Zemra
{
// The first call also makes the eternal state, which lives for the process.
void InitGUIState();
void CleanupGUIState();
} // namespace Zemra
