#include "game/Net/FrameReassembly.h"

#include "game/Net/SocketCalculate.h"

#include "base/Utilities/StringUtilities.h"

#include <algorithm>

namespace SocketClass
{
namespace
{
constexpr size_t kLengthFieldSize = 4;
}

FrameReassembly::FrameReassembly(int32_t maxFrameLength)
    : m_MaxFrameLength(std::max(maxFrameLength, SocketCalculate::kHeaderLength))
{
}

Status FrameReassembly::MsgAdd(const uint8_t* getMsg, size_t length, std::vector<ByteArray>& frames)
{
    if (m_Failed)
        return Failure("the stream already failed");
    size_t offset = 0;
    while (offset < length)
    {
        if (m_MsgLength == 0)
        {
            const size_t take = std::min(kLengthFieldSize - m_AllMsg.size(), length - offset);
            m_AllMsg.insert(m_AllMsg.end(), getMsg + offset, getMsg + offset + take);
            offset += take;
            if (m_AllMsg.size() < kLengthFieldSize)
                break;
            const int32_t msgLength = ReadInt32LE(m_AllMsg.data());
            if (msgLength < int32_t(kLengthFieldSize) || msgLength > m_MaxFrameLength)
            {
                m_Failed = true;
                m_AllMsg.clear();
                // A length the frame format cannot have, or one above the setting's bound: the
                // setting is named, as a bound set too small refuses every connection's large
                // replies and nothing else would point at it.
                if (msgLength < int32_t(kLengthFieldSize))
                    return Failure(FormatString("frame length %d outside %d..%d", msgLength,
                                                int32_t(kLengthFieldSize), m_MaxFrameLength));
                return Failure(
                    FormatString("frame length %d above the largest taken, %d (net.max_frame_length)",
                                 msgLength, m_MaxFrameLength));
            }
            m_MsgLength = msgLength;
            m_AllMsg.reserve(static_cast<size_t>(m_MsgLength));
        }
        const size_t take = std::min(static_cast<size_t>(m_MsgLength) - m_AllMsg.size(), length - offset);
        m_AllMsg.insert(m_AllMsg.end(), getMsg + offset, getMsg + offset + take);
        offset += take;
        if (m_AllMsg.size() == static_cast<size_t>(m_MsgLength))
        {
            frames.push_back(std::move(m_AllMsg));
            m_AllMsg = ByteArray();
            m_MsgLength = 0;
        }
    }
    return Done{};
}
} // namespace SocketClass
