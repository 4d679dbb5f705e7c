// What comes from other systems over UDP outside the engine's messages: the UDP transport's
// control messages and punch datagrams (read, written again and read back the same), the header
// it reads of the UDP library's datagrams, and the packets of the master server's directory and
// of the connection tester (byte 0 picks, NetworkDatagramsFuzz.h). The directory and the tester answer
// through a peer that is not started (their answers go nowhere); the directory's tables are emptied after
// each input by a disconnection notice from every sender the inputs use.

#include "fuzz/network-datagrams/NetworkDatagramsFuzz.h"
#include "fuzz/FuzzTarget.h"
#include "platform/net-kit/LoopbackNetwork.h"
#include "platform/net-kit/Peer.h"
#include "platform/net-kit/UdpMessages.h"
#include "tools/network-services/ConnectionTesterService.h"
#include "tools/network-services/MasterServerService.h"

#include <cstdio>
#include <cstdlib>
#include <vector>

namespace
{
// The senders of the packets, by the input's second byte.
const NetKit::SystemAddress kSenders[2] = {NetKit::SystemAddress(0x7F000001, 5000),
                                           NetKit::SystemAddress(0x0A000002, 6000)};

struct Services
{
    // The services' reports of each request go nowhere.
    std::FILE* quiet = std::fopen("/dev/null", "w");
    NetKit::LoopbackNetwork network;
    NetKit::Peer peer{network};
    NetworkServices::MasterServerService directory{peer, quiet};
    NetworkServices::ConnectionTesterService tester{peer, quiet};
};

Services& GetServices()
{
    static Services* s_Services = new Services;
    return *s_Services;
}

NetKit::Packet PacketOf(const std::vector<uint8_t>& bytes, const NetKit::SystemAddress& sender)
{
    NetKit::Packet packet;
    packet.systemAddress = sender;
    packet.guid.g = sender.port;
    packet.bytes = bytes;
    packet.data = packet.bytes.data();
    packet.length = static_cast<uint32_t>(packet.bytes.size());
    return packet;
}

void ControlMessage(const std::vector<uint8_t>& bytes)
{
    NetKit::BitStream stream(bytes.data(), bytes.size());
    NetKit::UdpControlMessage message;
    if (const Status read = message.Read(stream); !read)
    {
        if (read.Error().empty())
            __builtin_trap(); // a refusal always says why
        return;
    }
    NetKit::BitStream written;
    message.Write(written);
    NetKit::UdpControlMessage again;
    if (!again.Read(written) || again.type != message.type || again.guid != message.guid ||
        again.password != message.password || again.other != message.other || again.result != message.result)
        __builtin_trap();
}

void Punch(const std::vector<uint8_t>& bytes)
{
    NetKit::PunchDatagram punch;
    if (const Status read = punch.Read(bytes.data(), bytes.size()); !read)
    {
        if (read.Error().empty())
            __builtin_trap(); // a refusal always says why
        return;
    }
    const std::vector<uint8_t> written = punch.Bytes();
    NetKit::PunchDatagram again;
    if (!again.Read(written.data(), written.size()) || again.kind != punch.kind ||
        again.sender != punch.sender || again.addressee != punch.addressee)
        __builtin_trap();
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 2)
        return -1;
    const auto reader = static_cast<FuzzDatagramReader>(data[0] % kFuzzDatagramReaders);
    const NetKit::SystemAddress& sender = kSenders[data[1] % 2];
    // Its own allocation of exactly its size, so that reads past it are caught.
    const std::vector<uint8_t> bytes(data + 2, data + size);
    switch (reader)
    {
    case FuzzDatagramReader::kUdpControl:
        ControlMessage(bytes);
        break;
    case FuzzDatagramReader::kPunch:
        Punch(bytes);
        break;
    case FuzzDatagramReader::kMasterServer:
    {
        Services& services = GetServices();
        // Every message of the input, one after another: a 16-bit length, then the message.
        for (size_t at = 0; at + 2 <= bytes.size();)
        {
            const size_t length = std::min<size_t>(bytes[at] << 8 | bytes[at + 1], bytes.size() - at - 2);
            services.directory.Handle(PacketOf(
                std::vector<uint8_t>(bytes.begin() + at + 2, bytes.begin() + at + 2 + length), sender));
            at += 2 + length;
        }
        for (const NetKit::SystemAddress& anyone : kSenders)
            services.directory.Handle(PacketOf({NetKit::kPeerConnectionLost}, anyone));
        break;
    }
    case FuzzDatagramReader::kConnectionTester:
        if (!bytes.empty())
            GetServices().tester.Handle(PacketOf(bytes, sender));
        break;
    case FuzzDatagramReader::kDatagramHeader:
    {
        NetKit::DatagramHeader header;
        const Status read = header.Read(bytes.data(), bytes.size());
        if (read ? bytes.size() < 2 || header.slot > NetKit::kDatagramSlotMask || header.session > 3
                 : bytes.size() >= 2 || read.Error().empty())
            __builtin_trap();
        break;
    }
    }
    return 0;
}
