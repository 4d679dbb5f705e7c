#include "Runtime/IMGUI/GUIState.h"

#include "Runtime/IMGUI/IMGUIState.h"

#include "Runtime/IMGUI/GUIWindows.h"
#include "Runtime/Mono/CoreScriptingClasses.h"
#include "Runtime/Mono/ScriptingInvocation.h"

namespace
{

const ColorRGBAf kGUIWhite{1.0f, 1.0f, 1.0f, 1.0f};

bool IsKeyboardFocusable(int32_t focusType)
{
    return focusType == kGUIFocusKeyboard || focusType > kGUIFocusPassive;
}

template <class String> void ReplaceOwned(String*& slot, const String& value)
{
    delete slot;
    slot = new String(value);
}
} // namespace

void ObjectGUIState::ResetForEvent()
{
    m_Position = 0;
    m_TabState = kKeyboardControlNotMet;
    m_FirstKeyboardControl = -1;
    m_LastKeyboardControl = -1;
    m_PreviousKeyboardControl = -1;
    m_NextKeyboardControl = -1;
    m_HasKeyboardFocus = false;
}

int32_t ObjectGUIState::FindOrAddID(int32_t hint, bool keyboardFocusable, GUIEternalState& eternal)
{
    const int32_t count = static_cast<int32_t>(m_IDs.size());
    for (int32_t i = m_Position; i < count; ++i)
    {
        if (m_IDs[static_cast<size_t>(i)].hint != hint)
            continue;
        m_Position = i + 1;
        if (m_IDs[static_cast<size_t>(i)].controlID != 0)
            return m_IDs[static_cast<size_t>(i)].controlID;
        break;
    }
    IDListEntry entry;
    entry.hint = hint;
    entry.controlID = eternal.TakeNextControlID();
    entry.keyboardFocusable = keyboardFocusable;
    m_IDs.push_back(entry);
    m_Position = static_cast<int32_t>(m_IDs.size());
    return entry.controlID;
}

GUIState::GUIState()
    : m_EternalState(Zemra::GetIMGUIState() != nullptr ? Zemra::GetIMGUIState()->eternalState.get()
                                                       : nullptr),
      m_CurrentEvent(&m_OwnEvent)
{
}

GUIKeyboardState::~GUIKeyboardState()
{
    delete m_Windows;
    delete m_NamedControls;
}

void GUIKeyboardState::EndFrame()
{
    if (m_Windows != nullptr)
        m_Windows->ReleaseScriptReferences();
}

GUIState::~GUIState()
{
    delete m_Windows;
    delete m_NamedControls;
    delete m_NextControlName;
    delete m_MouseTooltip;
    delete m_KeyboardTooltip;
}

void GUIState::SetCurrentEvent(InputEvent* event)
{
    m_CurrentEvent = event != nullptr ? event : &m_OwnEvent;
}

void GUIState::SetEvent(const InputEvent& event)
{
    if (ScriptingMethodPtr method = GetCoreScriptingClasses().makeMasterEventCurrent)
        ScriptingInvocation(method).Invoke();
    *m_CurrentEvent = event;
}

void GUIState::BeginOnGUI(ObjectGUIState& objectState)
{
    m_ObjectGUIState = &objectState;
    m_Color = kGUIWhite;
    m_BackgroundColor = kGUIWhite;
    m_ContentColor = kGUIWhite;
    m_Enabled = 1;
    m_Changed = 0;
    m_Depth = 1;
    objectState.ResetForEvent();
    ++m_OnGUIDepth;
}

void GUIState::EndOnGUI()
{
    delete m_NextControlName;
    m_NextControlName = nullptr;
    delete m_MouseTooltip;
    m_MouseTooltip = nullptr;
    delete m_KeyboardTooltip;
    m_KeyboardTooltip = nullptr;
    m_ObjectGUIState = nullptr;
    --m_OnGUIDepth;
}

int32_t GUIState::GetControlID(int32_t hint, int32_t focusType, const Rectf* rect)
{
    if (m_ObjectGUIState == nullptr)
        return m_EternalState->TakeNextControlID();

    ObjectGUIState& object = *m_ObjectGUIState;
    const int64_t type = m_CurrentEvent->type;
    int32_t id = -1;
    if (type != kInputUsed)
    {
        const bool focusable = IsKeyboardFocusable(focusType);
        id = object.FindOrAddID(hint, focusable, *m_EternalState);
        if (type == kInputKeyDown && m_Enabled == 1 && focusable)
        {
            if (object.m_TabState == ObjectGUIState::kKeyboardControlJustMet)
            {
                object.m_NextKeyboardControl = id;
                object.m_TabState = ObjectGUIState::kKeyboardControlMetEarlier;
            }
            else if (object.m_TabState == ObjectGUIState::kKeyboardControlNotMet)
            {
                if (object.m_FirstKeyboardControl == -1)
                    object.m_FirstKeyboardControl = id;
                if (id == m_KeyboardControl)
                {
                    object.m_TabState = ObjectGUIState::kKeyboardControlJustMet;
                    object.m_HasKeyboardFocus = true;
                }
                else
                    object.m_PreviousKeyboardControl = id;
            }
            object.m_LastKeyboardControl = id;
        }
        // The entry just found or added is the one before the search position.
        if (rect != nullptr && type != kInputLayout && focusable && object.m_Position > 0)
            object.m_IDs[static_cast<size_t>(object.m_Position - 1)].rect = *rect;
    }
    if (focusType != kGUIFocusPassive && m_NextControlName != nullptr)
    {
        const GUIWindow* window = m_Windows != nullptr ? m_Windows->m_CurrentWindow : nullptr;
        SetNameOfControl(*m_NextControlName, id, window != nullptr ? window->m_ID : -1);
        delete m_NextControlName;
        m_NextControlName = nullptr;
    }
    return id;
}

void GUIState::CycleKeyboardFocus(const std::vector<ObjectGUIState*>& states, bool forward)
{
    const int32_t n = static_cast<int32_t>(states.size());
    if (n == 0)
        return;
    int32_t k = -1;
    for (int32_t i = 0; i < n; ++i)
    {
        if (states[static_cast<size_t>(i)]->m_HasKeyboardFocus)
        {
            k = i;
            break;
        }
    }
    const ObjectGUIState* focused = k >= 0 ? states[static_cast<size_t>(k)] : nullptr;
    int32_t answer = 0;
    if (forward)
    {
        if (focused != nullptr && focused->m_NextKeyboardControl != -1)
            answer = focused->m_NextKeyboardControl;
        else
        {
            const int32_t start = focused != nullptr ? (k + 1) % n : 0;
            for (int32_t step = 0; step < n; ++step)
            {
                const ObjectGUIState* s = states[static_cast<size_t>((start + step) % n)];
                if (s->m_FirstKeyboardControl != -1)
                {
                    answer = s->m_FirstKeyboardControl;
                    break;
                }
            }
        }
    }
    else
    {
        if (focused != nullptr && focused->m_PreviousKeyboardControl != -1)
            answer = focused->m_PreviousKeyboardControl;
        else
        {
            // From one below k (or the last) downwards with wrap-around, down to k itself.
            const int32_t start = focused != nullptr ? (k - 1 + n) % n : n - 1;
            for (int32_t step = 0; step < n; ++step)
            {
                const ObjectGUIState* s = states[static_cast<size_t>((start - step + n) % n)];
                if (s->m_LastKeyboardControl != -1)
                {
                    answer = s->m_LastKeyboardControl;
                    break;
                }
            }
        }
    }
    m_KeyboardControl = answer;
}

void GUIState::SetNextControlName(const std::string& name)
{
    ReplaceOwned(m_NextControlName, name);
}

void GUIState::SetMouseTooltip(const std::u16string& tooltip)
{
    ReplaceOwned(m_MouseTooltip, tooltip);
}

void GUIState::SetKeyboardTooltip(const std::u16string& tooltip)
{
    ReplaceOwned(m_KeyboardTooltip, tooltip);
}

void GUIState::SetNameOfControl(const std::string& name, int32_t controlID, int32_t windowID)
{
    if (m_NamedControls == nullptr)
        m_NamedControls = new NamedControlMap();
    (*m_NamedControls)[name] = NamedControl{controlID, windowID};
}

const NamedControl* GUIState::FindNamedControl(const std::string& name) const
{
    if (m_NamedControls == nullptr)
        return nullptr;
    auto found = m_NamedControls->find(name);
    return found != m_NamedControls->end() ? &found->second : nullptr;
}

void GUIState::LoadKeyboardState(GUIKeyboardState& keyboard)
{
    m_KeyboardControl = keyboard.m_KeyboardControl;
    m_ViewHasKeyboardFocus = keyboard.m_ViewHasKeyboardFocus;
    delete m_NamedControls;
    m_NamedControls = keyboard.m_NamedControls;
    keyboard.m_NamedControls = nullptr;
    delete m_Windows;
    m_Windows = keyboard.m_Windows;
    keyboard.m_Windows = nullptr;
}

void GUIState::SaveKeyboardState(GUIKeyboardState& keyboard)
{
    keyboard.m_KeyboardControl = m_KeyboardControl;
    keyboard.m_ViewHasKeyboardFocus = m_ViewHasKeyboardFocus;
    delete keyboard.m_NamedControls;
    keyboard.m_NamedControls = m_NamedControls;
    m_NamedControls = nullptr;
    delete keyboard.m_Windows;
    keyboard.m_Windows = m_Windows;
    m_Windows = nullptr;
}

GUIState* GetGUIStatePtr()
{
    Zemra::IMGUIState* area = Zemra::GetIMGUIState();
    return area != nullptr ? area->guiState.get() : nullptr;
}

GUIState& GetGUIState()
{
    return *GetGUIStatePtr();
}

namespace Zemra
{
void InitGUIState()
{
    IMGUIState* area = GetIMGUIState();
    if (area == nullptr)
        return;
    if (area->eternalState == nullptr)
        area->eternalState = std::make_unique<GUIEternalState>();
    if (area->guiState == nullptr)
        area->guiState = std::make_unique<GUIState>();
}

void CleanupGUIState()
{
    if (IMGUIState* area = GetIMGUIState())
        area->guiState.reset();
}
} // namespace Zemra
