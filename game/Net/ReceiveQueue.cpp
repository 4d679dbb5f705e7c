#include "game/Net/ReceiveQueue.h"

#include "game/Net/SocketCalculate.h"

#include <algorithm>
#include <cstring>

namespace SocketClass
{
ReceiveQueue::ReceiveQueue(size_t maxHeldBytes)
    : m_MaxHeldBytes(std::max(maxHeldBytes, kBlockSize + kBlockOverhead))
{
}

bool ReceiveQueue::Push(const uint8_t* frame, size_t size)
{
    const size_t room = m_Blocks.empty() ? 0 : kBlockSize - m_Tail;
    const size_t newBlocks = size > room ? (size - room + kBlockSize - 1) / kBlockSize : 0;
    if ((m_Blocks.size() + newBlocks) * (kBlockSize + kBlockOverhead) > m_MaxHeldBytes)
        return false;
    size_t copied = 0;
    while (copied < size)
    {
        if (m_Blocks.empty() || m_Tail == kBlockSize)
        {
            m_Blocks.push_back(std::make_unique_for_overwrite<uint8_t[]>(kBlockSize));
            m_Tail = 0;
        }
        const size_t take = std::min(kBlockSize - m_Tail, size - copied);
        std::memcpy(m_Blocks.back().get() + m_Tail, frame + copied, take);
        m_Tail += take;
        copied += take;
    }
    ++m_Frames;
    ++m_Pushed;
    return true;
}

void ReceiveQueue::CopyOut(size_t offset, uint8_t* out, size_t size) const
{
    size_t block = offset / kBlockSize;
    size_t within = offset % kBlockSize;
    while (size > 0)
    {
        const size_t take = std::min(kBlockSize - within, size);
        std::memcpy(out, m_Blocks[block].get() + within, take);
        out += take;
        size -= take;
        ++block;
        within = 0;
    }
}

size_t ReceiveQueue::FrontSize() const
{
    uint8_t field[4];
    CopyOut(m_Head, field, sizeof(field));
    return static_cast<size_t>(static_cast<uint32_t>(ReadInt32LE(field)));
}

bool ReceiveQueue::Front(ByteArray& frame) const
{
    if (m_Frames == 0)
        return false;
    frame.resize(FrontSize());
    CopyOut(m_Head, frame.data(), frame.size());
    return true;
}

void ReceiveQueue::Pop()
{
    if (m_Frames == 0)
        return;
    m_Head += FrontSize();
    --m_Frames;
    ++m_Popped;
    if (m_Frames == 0)
    {
        m_Blocks.clear();
        m_Head = 0;
        m_Tail = 0;
        return;
    }
    while (m_Head >= kBlockSize)
    {
        m_Blocks.pop_front();
        m_Head -= kBlockSize;
    }
}

void ReceiveQueue::Clear()
{
    m_Popped += m_Frames;
    m_Frames = 0;
    m_Blocks.clear();
    m_Head = 0;
    m_Tail = 0;
}
} // namespace SocketClass
