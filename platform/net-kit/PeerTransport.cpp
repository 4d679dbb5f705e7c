#include "platform/net-kit/PeerTransport.h"
#include "base/Threads/Mutex.h"

namespace NetKit
{
std::unique_ptr<Packet> PeerTransport::Receive()
{
    Mutex::AutoLock lock(m_InboxMutex);
    if (m_Inbox.empty())
        return nullptr;
    std::unique_ptr<Packet> packet = std::move(m_Inbox.front());
    m_Inbox.pop_front();
    packet->data = packet->bytes.data();
    return packet;
}

void PeerTransport::Deliver(const SystemAddress& from, const PeerGUID& guid, const uint8_t* data,
                            size_t length)
{
    auto packet = std::make_unique<Packet>();
    packet->systemAddress = from;
    packet->guid = guid;
    packet->bytes.assign(data, data + length);
    packet->length = static_cast<uint32_t>(length);
    Mutex::AutoLock lock(m_InboxMutex);
    m_Inbox.push_back(std::move(packet));
}

void PeerTransport::Notify(const SystemAddress& from, const PeerGUID& guid, uint8_t id)
{
    Deliver(from, guid, &id, 1);
}

void PeerTransport::DropQueuedPackets()
{
    Mutex::AutoLock lock(m_InboxMutex);
    m_Inbox.clear();
}
} // namespace NetKit
