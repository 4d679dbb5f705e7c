#pragma once
// The process-wide queue of GUI input events, oldest first. The device shell queues touches
// (as mouse events) and keys at any point of a frame; the GUI manager's dispatch reads them
// by index and removes those GUI code used; scripts may pop the rest; the player loop drops
// whatever is left at the end of the frame. The IMGUI start-up makes and frees the instance.
// Main thread only.

#include "Runtime/IMGUI/InputEvent.h"

#include <cstddef>
#include <cstdint>
#include <deque>

class InputEventQueue
{
public:
    // Appends a copy; an Ignore event is dropped.
    void QueueEvent(const InputEvent& event);
    // False, `out` untouched, when the queue is empty; else the oldest event moves to `out`.
    [[nodiscard]] bool PopEvent(InputEvent& out);
    int32_t GetCount() const { return static_cast<int32_t>(m_Events.size()); }
    // 0 = oldest; the index must be below GetCount().
    InputEvent& GetEvent(int32_t index) { return m_Events[static_cast<size_t>(index)]; }
    // Later events keep their order.
    void RemoveEvent(int32_t index);
    // Drops every queued event.
    void EndFrame() { m_Events.clear(); }

private:
    std::deque<InputEvent> m_Events;
};

// The instance; null before the IMGUI start-up step ran and after its clean-up.
InputEventQueue* GetInputEventQueuePtr();
InputEventQueue& GetInputEventQueue();

namespace Zemra
{
void CreateInputEventQueue();
void DestroyInputEventQueue();
} // namespace Zemra
