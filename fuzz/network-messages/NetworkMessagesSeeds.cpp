// State messages written by the state packer (a first exchange against the empty baseline
// and a second one against the first's image, with and without changes) and the engine's
// set-up messages and a remote call, with and without a time-stamp prefix.

#include "Runtime/Network/NetworkMessages.h"
#include "fuzz/FuzzTarget.h"
#include "fuzz/network-messages/NetworkMessagesFuzz.h"
#include "platform/net-kit/BitStream.h"
#include "platform/net-kit/Peer.h"

#include <vector>

namespace
{
std::vector<uint8_t> WriteFuzzStateMessage(const NetworkViewID& target, FuzzNetworkState& state,
                                           std::vector<uint8_t>& baseline)
{
    NetKit::BitStream stream;
    target.Write(stream);
    std::vector<uint8_t> next;
    StatePacker packer(stream, &next, baseline.data(), static_cast<int32_t>(baseline.size()), false);
    state.Serialize(packer);
    next.resize(static_cast<size_t>(packer.GetNewBaselineSize()));
    baseline.swap(next);
    return std::vector<uint8_t>(stream.GetData(), stream.GetData() + stream.GetNumberOfBytesUsed());
}
} // namespace

void AddFuzzSeeds(FuzzSeeds& seeds)
{
    const NetworkViewID targets[] = {NetworkViewID::MakeSceneID(5), NetworkViewID::MakeSceneID(2000),
                                     NetworkViewID::MakeAllocatedID(30),
                                     NetworkViewID::MakeAllocatedID(70000)};
    int index = 0;
    for (const NetworkViewID& target : targets)
    {
        FuzzNetworkState state;
        state.flag = true;
        state.small = static_cast<uint8_t>(index * 40);
        state.number = -1000 * index;
        state.real = 0.25f;
        state.viewID = targets[(index + 1) % 4];
        state.position = Vector3f(1.0f, 2.0f, 3.0f);
        state.block[index] = 0x5A;
        std::vector<uint8_t> baseline;
        std::vector<uint8_t> first = WriteFuzzStateMessage(target, state, baseline);
        if (index % 2 == 1)
            state.position.y += 1.0f;
        const std::vector<uint8_t> second = WriteFuzzStateMessage(target, state, baseline);
        std::vector<uint8_t> input = {0, static_cast<uint8_t>(first.size())};
        input.insert(input.end(), first.begin(), first.end());
        input.insert(input.end(), second.begin(), second.end());
        seeds.Add("state-" + std::to_string(index++), std::move(input));
    }

    PlayerSetupMessage setup;
    setup.playerID = 2;
    setup.batchSize = 50;
    setup.batches = {2, 3};
    RemoveRPCsMessage remove;
    remove.viewID = NetworkViewID::MakeAllocatedID(120);
    remove.groupMask = 5;
    ProxyInitMessage proxy;
    proxy.serverAddress = NetKit::SystemAddress(0x7F000001, 25000);
    proxy.hasPassword = true;
    proxy.password = "secret";
    for (bool stamped : {false, true})
    {
        const std::string suffix = stamped ? "-stamped" : "";
        auto message = [&](uint8_t id, auto write)
        {
            NetKit::BitStream stream;
            stream.Write(uint8_t{1});
            if (stamped)
                WriteTimestamp(stream, 12500);
            stream.Write(id);
            write(stream);
            return std::vector<uint8_t>(stream.GetData(), stream.GetData() + stream.GetNumberOfBytesUsed());
        };
        seeds.Add("player-setup" + suffix,
                  message(kIDClientInit, [&](NetKit::BitStream& stream) { setup.Write(stream); }));
        seeds.Add("remove-rpcs" + suffix,
                  message(kIDRemoveRPCs, [&](NetKit::BitStream& stream) { remove.Write(stream); }));
        seeds.Add("proxy-init" + suffix,
                  message(kIDProxyInit, [&](NetKit::BitStream& stream) { proxy.Write(stream); }));
        NetKit::BitStream call;
        call.Write(uint8_t{1});
        NetKit::BitStream batch;
        batch.Write(uint32_t{4});
        const uint64_t callTime = 12500;
        NetKit::WriteRPCMessage(call, "Fuzz", &batch, stamped ? &callTime : nullptr);
        seeds.Add("remote-call" + suffix,
                  std::vector<uint8_t>(call.GetData(), call.GetData() + call.GetNumberOfBytesUsed()));
        seeds.Add("relayed" + suffix, message(kIDProxyMessage,
                                              [&](NetKit::BitStream& stream)
                                              {
                                                  WriteWireAddress(stream, proxy.serverAddress);
                                                  stream.Write(uint8_t{kIDRequestClientInit});
                                                  stream.Write(kNetworkProtocolVersion);
                                              }));
    }
}
