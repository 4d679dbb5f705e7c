#include "Runtime/IMGUI/GUIManager.h"

#include "Runtime/IMGUI/IMGUIState.h"

#include "Runtime/IMGUI/GUIWindows.h"
#include "Runtime/IMGUI/InputEventQueue.h"
#include "Runtime/Mono/CoreScriptingClasses.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Mono/MonoScriptCache.h"
#include "Runtime/Mono/ScriptingBackend.h"
#include "Runtime/Mono/ScriptingInvocation.h"
#include "base/Utilities/CurrentThread.h"

#include <algorithm>

namespace
{

// Tab moves focus forward, back-tab (or Shift-Tab) backward.
constexpr uint16_t kTabCharacter = 9;
constexpr uint16_t kBackTabCharacter = 25;
// Skin mode of every GUI call in this player.
constexpr int32_t kGUISkinMode = 0;

MonoBehaviour* ListenerAt(const Zemra::BehaviourList& list, size_t slot)
{
    const Zemra::BehaviourList::Entry& entry = list.At(slot);
    return entry.node != nullptr ? static_cast<MonoBehaviour*>(entry.owner) : nullptr;
}

void InvokeGUIUtility(ScriptingMethodPtr method, std::initializer_list<int32_t> arguments)
{
    if (method == nullptr)
        return;
    ScriptingInvocation invocation(method);
    for (int32_t argument : arguments)
        invocation.Arguments().AddInt(argument);
    invocation.Invoke();
}

// True when the script side took the exception as the end of the GUI pass.
bool EndGUIFromException(zrt::Object* exception)
{
    ScriptingMethodPtr method =
        Scripting::GetMethodByNames("ZemraEngine.dll", "ZemraEngine", "GUIUtility", "EndGUIFromException");
    if (method == nullptr)
        return false;
    ScriptingInvocation invocation(method);
    invocation.Arguments().AddObject(exception);
    return invocation.InvokeBool();
}

void AddGUIScriptToManager(Zemra::BehaviourListNode& node)
{
    if (GUIManager* manager = GetGUIManagerPtr())
        manager->AddGUIScript(node);
}
} // namespace

void SetUserAuthorizationDialogUpdater(UserAuthorizationDialogUpdater updater)
{
    if (Zemra::IMGUIState* area = Zemra::GetIMGUIState())
        area->dialogUpdater = updater;
}

bool HasUserAuthorizationDialogUpdater()
{
    Zemra::IMGUIState* area = Zemra::GetIMGUIState();
    return area != nullptr && area->dialogUpdater != nullptr;
}

void GUIManager::AddGUIScript(Zemra::BehaviourListNode& node)
{
    if (node.list == &m_Listeners && m_Listeners.GetSlotCount() - m_Listeners.GetClearedCount() == 1)
        return;
    node.RemoveFromList();
    m_Listeners.Append(node);
}

ObjectGUIState& GUIManager::GetObjectGUIState(const MonoBehaviour& behaviour)
{
    return m_ObjectStates[behaviour.GetInstanceID()];
}

void GUIManager::DropStaleObjectStates()
{
    if (m_ObjectStates.empty())
        return;
    std::map<int32_t, ObjectGUIState> kept;
    for (size_t slot = 0; slot < m_Listeners.GetSlotCount(); ++slot)
    {
        MonoBehaviour* behaviour = ListenerAt(m_Listeners, slot);
        if (behaviour == nullptr)
            continue;
        auto found = m_ObjectStates.find(behaviour->GetInstanceID());
        if (found != m_ObjectStates.end())
            kept.insert(m_ObjectStates.extract(found));
    }
    m_ObjectStates.swap(kept);
}

bool GUIManager::CallGUI(int32_t behaviourId, bool useGUILayout)
{
    auto* live = static_cast<MonoBehaviour*>(FindObjectNoLock(behaviourId));
    if (live == nullptr)
        return false;
    MonoBehaviour& behaviour = *live;
    zrt::Object* instance = behaviour.GetInstance();
    ScriptingMethodPtr onGUI = behaviour.GetMethod(kOnGUISlot);
    if (instance == nullptr || onGUI == kScriptingMethodNone)
        return false;
    behaviour.CallLazyStart();
    // Start may have destroyed the behaviour.
    if (GetCachedPtrFromScriptingWrapper(instance) == nullptr)
        return false;

    const int32_t instanceID = behaviour.GetInstanceID();
    const int32_t layoutType = useGUILayout ? 1 : 0;
    GUIState& state = GetGUIState();
    state.m_ClipState.BeginOnGUI(state.GetCurrentEvent());
    state.BeginOnGUI(GetObjectGUIState(behaviour));
    const CoreScriptingClasses& core = GetCoreScriptingClasses();
    InvokeGUIUtility(core.beginGUI, {kGUISkinMode, instanceID, layoutType});

    zrt::Object* exception = nullptr;
    ScriptingInvocationNoArgs call(onGUI);
    call.object = instance;
    call.logException = false;
    call.InvokeWithExceptionOut(&exception);
    if (exception == nullptr)
    {
        InvokeGUIUtility(core.endGUI, {layoutType});
        state.EndOnGUI();
        state.m_ClipState.EndOnGUI(state.GetCurrentEvent());
        return state.GetCurrentEvent().type == kInputUsed;
    }
    const bool ended = EndGUIFromException(exception);
    state.m_ClipState.Reset();
    state.EndOnGUI();
    if (ended)
        return state.GetCurrentEvent().type == kInputUsed;
    LogScriptingException(exception, instanceID, "");
    return false;
}

void GUIManager::SendQueuedEvents()
{
    ASSERT_MAIN_THREAD("GUIManager::SendQueuedEvents");
    InputEventQueue* queue = GetInputEventQueuePtr();
    if (queue == nullptr || queue->GetCount() == 0)
        return;
    m_LastEvent = queue->GetEvent(queue->GetCount() - 1);
    std::vector<int32_t> used;
    const int32_t count = queue->GetCount();
    for (int32_t i = 0; i < count; ++i)
    {
        InputEvent event = queue->GetEvent(i);
        if (event.type == kInputMouseMove)
            continue;
        DoGUIEvent(event, true);
        if (event.type == kInputUsed)
            used.push_back(i);
    }
    for (auto it = used.rbegin(); it != used.rend(); ++it)
        queue->RemoveEvent(*it);
}

void GUIManager::Repaint()
{
    ASSERT_MAIN_THREAD("GUIManager::Repaint");
    InputEvent repaint = m_LastEvent;
    repaint.type = kInputRepaint;
    repaint.button = 0;
    DoGUIEvent(repaint, false);
}

void GUIManager::DoGUIEvent(InputEvent& callerEvent, bool frontToBack)
{
    GUIState& state = GetGUIState();
    state.SetEvent(callerEvent);
    state.LoadKeyboardState(m_KeyboardState);
    m_Listeners.CloseUp();
    DropStaleObjectStates();
    // A pending user-authorization request shows its dialog, which then takes every event.
    Zemra::IMGUIState* area = Zemra::GetIMGUIState();
    MonoBehaviour* dialog =
        area != nullptr && area->dialogUpdater != nullptr ? area->dialogUpdater() : nullptr;
    if (m_Listeners.GetSlotCount() == 0 && dialog == nullptr)
    {
        m_MouseUsed = false;
        state.SaveKeyboardState(m_KeyboardState);
        return;
    }

    const int64_t originalType = state.GetCurrentEvent().type;
    int32_t tabDirection = 0;
    {
        const InputEvent& event = state.GetCurrentEvent();
        if (event.type == kInputKeyDown &&
            (event.character == kTabCharacter || event.character == kBackTabCharacter))
            tabDirection = (event.modifiers & kInputModifierShift) != 0 ? -1 : 1;
    }

    // Behaviours without automatic layout are called at once, without a layout pass.
    std::vector<int32_t> layoutListeners;
    layoutListeners.reserve(m_Listeners.GetSlotCount());
    bool used = false;
    if (dialog != nullptr)
        layoutListeners.push_back(dialog->GetInstanceID());
    for (size_t slot = 0; dialog == nullptr && slot < m_Listeners.GetSlotCount(); ++slot)
    {
        MonoBehaviour* behaviour = ListenerAt(m_Listeners, slot);
        if (behaviour == nullptr)
            continue;
        if (behaviour->GetUseGUILayout())
            layoutListeners.push_back(behaviour->GetInstanceID());
        else if (!used)
            used = CallGUI(behaviour->GetInstanceID(), false);
    }

    m_DispatchList.clear();
    const bool ignoreModal = !IMGUI::HasModalWindow(state);
    if (!layoutListeners.empty())
    {
        state.GetCurrentEvent().type = kInputLayout;
        IMGUI::BeginWindows(state, true, ignoreModal);
        for (int32_t behaviour : layoutListeners)
        {
            (void)CallGUI(behaviour, true);
            m_DispatchList.push_back(DispatchRecord{state.m_Depth, behaviour});
        }
        // Lays out the windows and drops those this pass did not declare.
        state.m_ClipState.BeginOnGUI(state.GetCurrentEvent());
        IMGUI::EndWindows(state, ignoreModal);
        state.m_ClipState.EndOnGUI(state.GetCurrentEvent());
        // Lower depth is nearer the viewer; equal depths keep the listener order.
        std::stable_sort(m_DispatchList.begin(), m_DispatchList.end(),
                         [](const DispatchRecord& a, const DispatchRecord& b) { return a.depth < b.depth; });
        state.GetCurrentEvent().type = originalType;
    }

    if (frontToBack)
    {
        state.m_MouseUsed = m_MouseUsed ? 1 : 0;
        if (!used && !m_DispatchList.empty())
        {
            // The windows take their turn around one record: the first with a modal window,
            // else the first of depth 1 or more (behind the windows), else the last.
            size_t windowsTurn = m_DispatchList.size() - 1;
            if (!ignoreModal)
                windowsTurn = 0;
            else
                for (size_t i = 0; i < m_DispatchList.size(); ++i)
                    if (m_DispatchList[i].depth >= 1)
                    {
                        windowsTurn = i;
                        break;
                    }
            for (size_t i = 0; i < m_DispatchList.size() && !used; ++i)
            {
                if (i == windowsTurn)
                    IMGUI::BeginWindows(state, true, ignoreModal);
                used = CallGUI(m_DispatchList[i].behaviour, true);
                if (i == windowsTurn)
                    IMGUI::EndWindows(state, ignoreModal);
            }
        }
        // A click on empty space removes keyboard focus.
        if (originalType == kInputMouseDown && !used)
            state.m_KeyboardControl = 0;
        if ((originalType == kInputMouseDown || originalType == kInputMouseUp) && used)
            state.m_MouseUsed = 1;
    }
    else
    {
        state.m_MouseUsed = 0;
        m_MouseUsed = false;
        IMGUI::BeginWindows(state, true, ignoreModal);
        // Windows are drawn above the listeners of depth 1 or more and below those of depth
        // 0 or less; with only the latter, right after the back-most one.
        const size_t count = m_DispatchList.size();
        bool windowsDrawn = false;
        for (size_t step = 0; step < count; ++step)
        {
            const size_t i = count - 1 - step;
            (void)CallGUI(m_DispatchList[i].behaviour, true);
            const bool last = step + 1 == count;
            const bool nextIsFront = !last && m_DispatchList[i - 1].depth <= 0;
            if ((last || nextIsFront) && !windowsDrawn)
            {
                state.m_ClipState.BeginOnGUI(state.GetCurrentEvent());
                IMGUI::EndWindows(state, ignoreModal);
                state.m_ClipState.EndOnGUI(state.GetCurrentEvent());
                windowsDrawn = true;
            }
        }
        if (!ignoreModal)
        {
            state.m_ClipState.BeginOnGUI(state.GetCurrentEvent());
            IMGUI::RepaintModalWindow(state);
            state.m_ClipState.EndOnGUI(state.GetCurrentEvent());
        }
    }

    if (tabDirection != 0 && state.GetCurrentEvent().type != kInputUsed && !m_DispatchList.empty())
    {
        std::vector<ObjectGUIState*> states;
        if (GUIWindow* focused = IMGUI::GetFocusedWindow(state))
            states.push_back(&focused->m_ObjectGUIState);
        else
            for (const DispatchRecord& record : m_DispatchList)
                if (auto* behaviour = static_cast<MonoBehaviour*>(FindObjectNoLock(record.behaviour)))
                    states.push_back(&GetObjectGUIState(*behaviour));
        state.CycleKeyboardFocus(states, tabDirection > 0);
    }

    state.SaveKeyboardState(m_KeyboardState);
    m_KeyboardState.EndFrame();
    m_MouseUsed = state.m_MouseUsed != 0;
    callerEvent.type = state.GetCurrentEvent().type;
}

GUIManager* GetGUIManagerPtr()
{
    Zemra::IMGUIState* area = Zemra::GetIMGUIState();
    return area != nullptr ? area->manager.get() : nullptr;
}

GUIManager& GetGUIManager()
{
    return *GetGUIManagerPtr();
}

namespace Zemra
{
void InitGUIManager()
{
    IMGUIState* area = GetIMGUIState();
    if (area != nullptr && area->manager == nullptr)
        area->manager = std::make_unique<GUIManager>();
    SetGUIScriptAdder(&AddGUIScriptToManager);
}

void CleanupGUIManager()
{
    SetGUIScriptAdder(nullptr);
    if (IMGUIState* area = GetIMGUIState())
        area->manager.reset();
}
} // namespace Zemra
