#pragma once
// The subscribers of a static engine event (Canvas.willRenderCanvases,
// RectTransform.reapplyDrivenProperties): plain functions, so nothing here needs the collector.
// Subscribers run in the order added; adding one twice runs it twice; removing takes the last
// subscription of the function, as removing a delegate does. A subscriber added while the event
// runs is first called by the next raise. Main thread only.

#include "platform/script-runtime/Exception.h"

#include <algorithm>
#include <array>
#include <cstddef>

namespace ZemraEngine
{
template <class Function, size_t Capacity> class StaticEvent
{
public:
    // A null function is ignored; past Capacity subscribers raises InvalidOperationException
    // "Too many <eventName> subscribers (<Capacity>)".
    void Add(Function function, const char* eventName)
    {
        if (function == nullptr)
            return;
        if (m_Count == Capacity)
            zrt::RaiseInvalidOperationException("Too many %s subscribers (%zu)", eventName, Capacity);
        m_Functions[m_Count++] = function;
    }

    void Remove(Function function)
    {
        for (size_t i = m_Count; i-- > 0;)
        {
            if (m_Functions[i] == function)
            {
                std::copy(m_Functions.begin() + long(i) + 1, m_Functions.begin() + long(m_Count),
                          m_Functions.begin() + long(i));
                m_Functions[--m_Count] = nullptr;
                return;
            }
        }
    }

    template <class... A> void Raise(A... arguments)
    {
        const size_t count = m_Count;
        for (size_t i = 0; i < count && i < m_Count; ++i)
            m_Functions[i](arguments...);
    }

    size_t Count() const { return m_Count; }

    void Clear()
    {
        m_Functions.fill(nullptr);
        m_Count = 0;
    }

private:
    std::array<Function, Capacity> m_Functions{};
    size_t m_Count = 0;
};
} // namespace ZemraEngine
