#pragma once
// The dispatcher of the immediate-mode GUI: every behaviour whose class has OnGUI is called
// once per GUI event. Once per frame the queued input events are handed to the listeners
// (after a layout pass, front to back by GUI depth, Tab navigation between keyboard-focusable
// controls) and the events GUI code used leave the queue; after the cameras the repaint runs
// back to front. Whether the GUI used the mouse is kept for the mouse-message sender.
// One per process (made by the IMGUI start-up); main thread only.

#include "Runtime/GameCode/Behaviour.h"
#include "Runtime/IMGUI/GUIState.h"
#include "Runtime/IMGUI/InputEvent.h"

#include <cstdint>
#include <map>
#include <vector>

class MonoBehaviour;

// The behaviour of the user-authorization dialog while a request is pending (null otherwise);
// while there is one, each GUI event goes to it alone. Filled by the player's start-up; empty:
// no dialog.
using UserAuthorizationDialogUpdater = MonoBehaviour* (*)();
void SetUserAuthorizationDialogUpdater(UserAuthorizationDialogUpdater updater);
[[nodiscard]] bool HasUserAuthorizationDialogUpdater();

class GUIManager
{
public:
    GUIManager() = default;
    // Unlinks the listeners' nodes.
    ~GUIManager() { m_Listeners.Clear(); }
    GUIManager(const GUIManager&) = delete;
    GUIManager& operator=(const GUIManager&) = delete;

    // Appends the behaviour's OnGUI node (first unlinking it from any list).
    void AddGUIScript(Zemra::BehaviourListNode& node);
    // Dispatches the frame's queued events; the used ones leave the queue.
    void SendQueuedEvents();
    // A repaint made from the frame's newest input event.
    void Repaint();
    // The dispatch of one event: input events front to back, the repaint back to front.
    // The caller's event takes the current event's type afterwards (Used when GUI code used it).
    void DoGUIEvent(InputEvent& event, bool frontToBack);

    [[nodiscard]] bool GetMouseUsed() const { return m_MouseUsed; }
    const InputEvent& GetLastEvent() const { return m_LastEvent; }
    // The control IDs of a listener, made on first use.
    ObjectGUIState& GetObjectGUIState(const MonoBehaviour& behaviour);

private:
    // Behaviours are held by instance ID during a pass: an OnGUI may destroy one at once.
    struct DispatchRecord
    {
        int32_t depth;
        int32_t behaviour;
    };

    // One OnGUI call of the behaviour of the instance ID, none when it is gone: true when the
    // event was used afterwards.
    [[nodiscard]] bool CallGUI(int32_t behaviourId, bool useGUILayout);
    // Forgets the control IDs of behaviours that are no longer listeners.
    void DropStaleObjectStates();

    Zemra::BehaviourList m_Listeners;
    bool m_MouseUsed = false;
    std::vector<DispatchRecord> m_DispatchList;
    InputEvent m_LastEvent;
    GUIKeyboardState m_KeyboardState;
    std::map<int32_t, ObjectGUIState> m_ObjectStates; // by the behaviour's instance ID
};

// Null before the IMGUI start-up step and after its clean-up.
GUIManager* GetGUIManagerPtr();
GUIManager& GetGUIManager();

namespace Zemra
{
void InitGUIManager();
void CleanupGUIManager();
} // namespace Zemra
