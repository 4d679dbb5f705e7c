#include "Runtime/IMGUI/InputEventQueue.h"

namespace
{
InputEventQueue* gInputEventQueue = nullptr;
}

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
    return gInputEventQueue;
}

InputEventQueue& GetInputEventQueue()
{
    return *gInputEventQueue;
}

namespace Zemra
{
void CreateInputEventQueue()
{
    if (gInputEventQueue == nullptr)
        gInputEventQueue = new InputEventQueue();
}

void DestroyInputEventQueue()
{
    delete gInputEventQueue;
    gInputEventQueue = nullptr;
}
} // namespace Zemra
