#include "Runtime/IMGUI/InputEvent.h"

#include "Runtime/IMGUI/GUIState.h"

#include <cstring>

namespace
{
char* DuplicateCommandName(const char* name)
{
    if (name == nullptr)
        return nullptr;
    const size_t length = std::strlen(name);
    char* copy = new char[length + 1];
    std::memcpy(copy, name, length + 1);
    return copy;
}

bool IsClickOrDrop(int64_t type)
{
    return type == kInputMouseDown || type == kInputMouseUp || type == kInputDragUpdated ||
           type == kInputDragPerform;
}
} // namespace

InputEvent::InputEvent(const InputEvent& other)
    : type(other.type), mousePosition(other.mousePosition), delta(other.delta), button(other.button),
      modifiers(other.modifiers), pressure(other.pressure), clickCount(other.clickCount),
      character(other.character), keycode(other.keycode), commandName(DuplicateCommandName(other.commandName))
{
}

InputEvent& InputEvent::operator=(const InputEvent& other)
{
    if (this == &other)
        return *this;
    type = other.type;
    mousePosition = other.mousePosition;
    delta = other.delta;
    button = other.button;
    modifiers = other.modifiers;
    pressure = other.pressure;
    clickCount = other.clickCount;
    character = other.character;
    keycode = other.keycode;
    SetCommandName(other.commandName);
    return *this;
}

InputEvent::~InputEvent()
{
    delete[] commandName;
}

void InputEvent::SetCommandName(const char* name)
{
    char* copy = DuplicateCommandName(name);
    delete[] commandName;
    commandName = copy;
}

int64_t InputEvent::GetTypeForCurrentState(const GUIState& state) const
{
    if (state.m_Enabled)
    {
        if (IsClickOrDrop(type) && state.m_ClipState.m_InsideClip == 0)
            return kInputIgnore;
        return type;
    }
    if (type == kInputRepaint || type == kInputLayout || type == kInputUsed)
        return type;
    return kInputIgnore;
}

int64_t InputEvent::GetTypeForControl(const GUIState& state, int32_t controlID) const
{
    const int32_t hot = state.m_EternalState->m_HotControl;
    if (hot == 0)
        return GetTypeForCurrentState(state);
    if (type >= kInputRepaint)
        return type;
    if (!state.m_Enabled)
        return kInputIgnore;
    const bool inside = state.m_ClipState.m_InsideClip != 0;
    if (type == kInputKeyDown || type == kInputKeyUp || type == kInputScrollWheel)
        return inside || controlID == hot || controlID == state.m_KeyboardControl ? type : kInputIgnore;
    return inside || controlID == hot ? type : kInputIgnore;
}
