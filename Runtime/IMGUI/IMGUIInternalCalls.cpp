#include "Runtime/IMGUI/IMGUIInternalCalls.h"

#include "Runtime/IMGUI/GUIState.h"
#include "Runtime/IMGUI/IMGUIState.h"
#include "Runtime/IMGUI/InputEventQueue.h"
#include "Runtime/Mono/InternalCallRegistration.h"
#include "Runtime/Mono/ScriptingBackend.h"

#include <iterator>

namespace
{
// A managed Event keeps its native record in its first field.
InputEvent*& EventSlot(zrt::Object* self)
{
    Scripting::RaiseIfNull(self);
    return *reinterpret_cast<InputEvent**>(reinterpret_cast<char*>(self) + sizeof(zrt::Object));
}

// A missing event, or one without its record, raises NullReferenceException "GetRef".
InputEvent& NativeEvent(zrt::Object* self)
{
    InputEvent* event = self != nullptr ? EventSlot(self) : nullptr;
    if (event == nullptr)
        RaiseNullException("GetRef");
    return *event;
}

void Event_Init(zrt::Object* self)
{
    Zemra::IMGUIState* area = Zemra::GetIMGUIState();
    if (area == nullptr)
        RaiseNullException("GetRef");
    InputEvent*& slot = EventSlot(self);
    InputEvent*& record = area->liveEventRecords[self];
    delete record;
    record = new InputEvent();
    slot = record;
}

// The slot is cleared, so a second clean-up frees nothing twice.
void Event_Cleanup(zrt::Object* self)
{
    if (self == nullptr)
        return;
    InputEvent*& slot = EventSlot(self);
    if (GUIState* state = GetGUIStatePtr(); state != nullptr && state->m_CurrentEvent == slot)
        state->SetCurrentEvent(nullptr);
    // A wrapper of an earlier run finds no entry: its record went with that run's state.
    if (Zemra::IMGUIState* area = Zemra::GetIMGUIState())
    {
        if (auto found = area->liveEventRecords.find(self); found != area->liveEventRecords.end())
        {
            delete found->second;
            area->liveEventRecords.erase(found);
        }
    }
    slot = nullptr;
}

void Event_Internal_SetNativeEvent(void* event)
{
    if (GUIState* state = GetGUIStatePtr())
        state->SetCurrentEvent(static_cast<InputEvent*>(event));
}

int32_t Event_PopEvent(zrt::Object* outEvent)
{
    InputEventQueue* queue = GetInputEventQueuePtr();
    InputEvent& out = NativeEvent(outEvent);
    return queue != nullptr && queue->PopEvent(out) ? 1 : 0;
}

int32_t Event_get_type(zrt::Object* self)
{
    const InputEvent& event = NativeEvent(self);
    GUIState* state = GetGUIStatePtr();
    return static_cast<int32_t>(state != nullptr ? event.GetTypeForCurrentState(*state) : event.type);
}

int32_t Event_get_rawType(zrt::Object* self)
{
    return static_cast<int32_t>(NativeEvent(self).type);
}

void Event_Use(zrt::Object* self)
{
    NativeEvent(self).type = kInputUsed;
}

void Event_Internal_GetMousePosition(zrt::Object* self, Vector2f* value)
{
    *value = NativeEvent(self).mousePosition;
}

int32_t Event_get_modifiers(zrt::Object* self)
{
    return NativeEvent(self).modifiers;
}

// One UTF-16 code unit.
uint16_t Event_get_character(zrt::Object* self)
{
    return NativeEvent(self).character;
}

// The empty string for an event without a command.
zrt::String* Event_get_commandName(zrt::Object* self)
{
    const char* name = NativeEvent(self).commandName;
    return Scripting::StringNew(name != nullptr ? name : "");
}

int32_t Event_get_keyCode(zrt::Object* self)
{
    return NativeEvent(self).keycode;
}

int32_t GUIUtility_GetControlID(int32_t hint, int32_t focusType)
{
    return GetGUIState().GetControlID(hint, focusType);
}

int32_t GUIUtility_Internal_GetGUIDepth()
{
    return GetGUIState().m_OnGUIDepth;
}

// The script side ends the GUI pass by its own exception; nothing is left to do here.
void GUIUtility_Internal_ExitGUI() {}

const EngineInternalCall kIMGUICalls[] = {
    ZEMRA_ENGINE_CALL(Event, Init),
    ZEMRA_ENGINE_CALL(Event, Cleanup),
    ZEMRA_ENGINE_CALL(Event, Internal_SetNativeEvent),
    ZEMRA_ENGINE_CALL(Event, PopEvent),
    ZEMRA_ENGINE_CALL(Event, get_type),
    ZEMRA_ENGINE_CALL(Event, get_rawType),
    ZEMRA_ENGINE_CALL(Event, Use),
    ZEMRA_ENGINE_CALL(Event, Internal_GetMousePosition),
    ZEMRA_ENGINE_CALL(Event, get_modifiers),
    ZEMRA_ENGINE_CALL(Event, get_character),
    ZEMRA_ENGINE_CALL(Event, get_commandName),
    ZEMRA_ENGINE_CALL(Event, get_keyCode),
    ZEMRA_ENGINE_CALL(GUIUtility, GetControlID),
    ZEMRA_ENGINE_CALL(GUIUtility, Internal_GetGUIDepth),
    ZEMRA_ENGINE_CALL(GUIUtility, Internal_ExitGUI),
};
} // namespace

namespace Zemra
{
void AddIMGUIInternalCalls()
{
    AddEngineInternalCallList(kIMGUICalls, std::size(kIMGUICalls));
}
} // namespace Zemra
