#include "Runtime/SerializedFile/ThreadedActivationQueue.h"

#include <algorithm>
#include <iterator>

namespace
{
// Instance IDs are even, so two odd values mark the table's empty and erased slots.
constexpr int32_t kEmptyKey = -1;
constexpr int32_t kErasedKey = -3;
// The records before the front are dropped once there are this many and they are at
// least half of the array (a queue that never empties does not grow without bound).
constexpr size_t kCompactAfter = 4096;
} // namespace

ThreadedActivationQueue::ThreadedActivationQueue()
{
    m_Index.set_empty_key(kEmptyKey);
    m_Index.set_deleted_key(kErasedKey);
}

void ThreadedActivationQueue::Reserve(size_t more)
{
    // Geometric growth still: files queued one after another without a hand-over between.
    const size_t needed = m_Records.size() + more;
    if (needed > m_Records.capacity())
        m_Records.reserve(std::max(needed, 2 * m_Records.capacity()));
    m_Index.resize(m_Index.size() + more);
}

void ThreadedActivationQueue::Queue(int32_t instanceId)
{
    const auto [slot, inserted] = m_Index.insert({instanceId, 0});
    if (!inserted && !At(slot->second).loaded)
        return;
    m_Records.push_back(Record{instanceId, nullptr, false, false});
    slot->second = m_Base + m_Records.size() - 1;
    ++m_Live;
}

ThreadedActivationQueue::Record* ThreadedActivationQueue::Find(int32_t instanceId)
{
    const auto it = m_Index.find(instanceId);
    return it != m_Index.end() ? &At(it->second) : nullptr;
}

void ThreadedActivationQueue::PopFront()
{
    m_Index.erase(m_Records[m_Head].instanceId);
    ++m_Head;
    --m_Live;
    SkipErasedAndCompact();
}

bool ThreadedActivationQueue::Erase(int32_t instanceId)
{
    const auto it = m_Index.find(instanceId);
    if (it == m_Index.end())
        return false;
    At(it->second).erased = true;
    m_Index.erase(it);
    --m_Live;
    SkipErasedAndCompact();
    return true;
}

void ThreadedActivationQueue::SkipErasedAndCompact()
{
    while (m_Head < m_Records.size() && m_Records[m_Head].erased)
        ++m_Head;
    if (m_Head == m_Records.size())
    {
        m_Base += m_Records.size();
        m_Records.clear();
        m_Head = 0;
    }
    else if (m_Head >= kCompactAfter && 2 * m_Head >= m_Records.size())
    {
        m_Records.erase(m_Records.begin(), m_Records.begin() + static_cast<std::ptrdiff_t>(m_Head));
        m_Base += m_Head;
        m_Head = 0;
    }
}

void ThreadedActivationQueue::Clear()
{
    m_Base += m_Records.size();
    m_Records.clear();
    m_Head = 0;
    m_Live = 0;
    m_Index.clear();
}
