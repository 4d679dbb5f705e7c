// Messages as a peer receives them. Byte 0 even: two state messages for one view, byte 1 the
// length of the first; each is a view ID followed by a delta-compressed state read against
// the baseline the message before left (empty for the first); the second is then read again
// without a baseline, as remote-call arguments are. Byte 0 odd: one engine message, read by
// its ID behind the optional time-stamp prefix (a remote call goes to the kit's dispatch).

#include "fuzz/network-messages/NetworkMessagesFuzz.h"
#include "Runtime/Network/NetworkMessages.h"
#include "fuzz/FuzzTarget.h"
#include "platform/net-kit/BitStream.h"
#include "platform/net-kit/Peer.h"

#include <vector>

namespace
{
void ReadFuzzStateMessage(const std::vector<uint8_t>& message, std::vector<uint8_t>& baseline)
{
    NetKit::BitStream stream(message.data(), message.size());
    NetworkViewID target;
    if (!target.Read(stream))
        return;
    std::vector<uint8_t> next;
    FuzzNetworkState state;
    StatePacker packer(stream, &next, baseline.data(), static_cast<int32_t>(baseline.size()), true);
    state.Serialize(packer);
    if (packer.GetNewBaselineSize() > static_cast<int32_t>(next.size()))
        __builtin_trap();
    next.resize(static_cast<size_t>(packer.GetNewBaselineSize()));
    baseline.swap(next);
}

void ReadFuzzEngineMessage(const std::vector<uint8_t>& message)
{
    NetKit::BitStream stream(message.data(), message.size());
    uint8_t id = 0;
    double time = 0.0;
    if (!ReadMessageHeader(stream, id, time))
        return;
    switch (id)
    {
    case kIDClientInit:
    {
        PlayerSetupMessage setup;
        if (setup.Read(stream) && setup.batches.size() * 32 > message.size() * 8)
            __builtin_trap();
        break;
    }
    case kIDRemoveRPCs:
    {
        RemoveRPCsMessage remove;
        remove.Read(stream);
        break;
    }
    case kIDProxyInit:
    {
        ProxyInitMessage proxy;
        if (proxy.Read(stream) && proxy.password.size() > message.size())
            __builtin_trap();
        break;
    }
    case kIDRemoteProcedureCall:
    {
        static NetKit::Peer* s_Peer = []
        {
            auto* peer = new NetKit::Peer();
            peer->RegisterRPC("Fuzz",
                              [](NetKit::RPCParameters& call)
                              {
                                  volatile uint8_t sink = 0;
                                  for (size_t i = 0; i < (call.numberOfBitsOfData + 7) / 8; ++i)
                                      sink = sink + call.input[i];
                              });
            return peer;
        }();
        s_Peer->HandleRPCPacket(message.data(), message.size(), NetKit::SystemAddress(0x7F000001, 1));
        break;
    }
    case kIDProxyMessage:
    {
        NetKit::SystemAddress client;
        if (ReadWireAddress(stream, client))
            GetRelayedMessageID(message.data(), message.size());
        break;
    }
    default:
        break;
    }
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 2)
        return 0;
    if (data[0] % 2 == 1)
    {
        ReadFuzzEngineMessage(std::vector<uint8_t>(data + 1, data + size));
        return 0;
    }
    const size_t firstSize = std::min<size_t>(data[1], size - 2);
    const std::vector<uint8_t> first(data + 2, data + 2 + firstSize);
    const std::vector<uint8_t> second(data + 2 + firstSize, data + size);
    std::vector<uint8_t> baseline;
    ReadFuzzStateMessage(first, baseline);
    ReadFuzzStateMessage(second, baseline);

    NetKit::BitStream plain(second.data(), second.size());
    FuzzNetworkState arguments;
    StatePacker packer(plain, true);
    arguments.Serialize(packer);
    return 0;
}
