#include "Runtime/IMGUI/InputEventQueue.h"

#include "Runtime/IMGUI/IMGUIState.h"

void InputEventQueue::QueueEvent(const InputEvent& event)
{
    if (event.type == kInputIgnore)
        return;
    m_Events.push_back(event);
}

bool InputEventQueue::PopEvent(InputEvent& out)
{
    if (m_Events.empty())
        return false;
    out = m_Events.front();
    m_Events.pop_front();
    return true;
}

void InputEventQueue::RemoveEvent(int32_t index)
{
    if (index < 0 || index >= GetCount())
        return;
    m_Events.erase(m_Events.begin() + index);
}

InputEventQueue* GetInputEventQueuePtr()
{
    Zemra::IMGUIState* area = Zemra::GetIMGUIState();
    return area != nullptr ? area->inputEvents.get() : nullptr;
}

InputEventQueue& GetInputEventQueue()
{
    return *GetInputEventQueuePtr();
}

namespace Zemra
{
void CreateInputEventQueue()
{
    IMGUIState* area = GetIMGUIState();
    if (area != nullptr && area->inputEvents == nullptr)
        area->inputEvents = std::make_unique<InputEventQueue>();
}

void DestroyInputEventQueue()
{
    if (IMGUIState* area = GetIMGUIState())
        area->inputEvents.reset();
}
} // namespace Zemra
