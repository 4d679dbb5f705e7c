// Packets as a network manager receives them, from a peer over the in-process kit, through the
// manager's own frame (its receive loop and HandlePacket: player set-up, remove-RPCs, state
// updates, relayed messages, NAT and proxy notices, the view-ID batch calls and any other
// remote call). Byte 0: bit 0 the manager is the server (the peer a client connected to it)
// or a client (connected to the peer as its server); bit 1 the peer is the manager's proxy;
// bit 2 a network view of the scene (scene view ID byte 1) on a game object beside it. The
// rest: packets, each a length byte and that many bytes, sent by the peer, with the manager's
// frame run after each. A new manager, peer and view per input; all gone after it.

#include "Runtime/GameCode/ComponentRequirements.h"
#include "Runtime/GameCode/GameObject.h"
#include "Runtime/GameCode/GameObjectUtility.h"
#include "Runtime/Input/InputManager.h"
#include "Runtime/Network/NetworkManager.h"
#include "Runtime/Network/NetworkStartup.h"
#include "Runtime/Network/NetworkState.h"
#include "Runtime/Network/NetworkView.h"
#include "base/Utilities/Settings.h"
#include "base/Utilities/StartupDriver.h"
#include "fuzz/FuzzTarget.h"
#include "platform/net-kit/Peer.h"
#include "testing/SettingOverrides.h"

#include <cstdlib>

namespace
{
void StartOnce()
{
    static const bool s_Started = []
    {
        SettingsTesting::Set(kNetworkTransportKey, "in-process");
        RegisterNetworkStartup();
        Zemra::RegisterInputClasses();
        return StartupDriver::Run(StartupLevel::GameCode);
    }();
    if (!s_Started)
        std::abort();
}

// What the manager sent the peer is read and dropped.
void Drain(NetKit::Peer& peer)
{
    while (NetKit::Packet* packet = peer.Receive())
        peer.DeallocatePacket(packet);
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 2)
        return -1;
    StartOnce();
    const bool server = (data[0] & 1) != 0;
    auto* manager = static_cast<NetworkManager*>(
        CreateObjectByClassId(ClassID(NetworkManager), 0, kMemBaseObject, CreateDefault));
    manager->AwakeAfterLoad(0);
    SetGameManager(ManagerContext_NetworkManager, manager);
    NetKit::Peer peer{GetNetworkState()->inProcessNetwork};
    if (server)
    {
        if (!manager->InitializeServer(4, 0) || !peer.Startup(0, 0) ||
            !peer.Connect("127.0.0.1", manager->GetPort(), nullptr, 0))
            std::abort();
    }
    else if (!peer.Startup(4, 0) || manager->ConnectToServer("127.0.0.1", peer.GetInternalID().port, "") != 0)
        std::abort();
    for (int round = 0; round < 3; ++round)
    {
        manager->PerFrameUpdate();
        Drain(peer);
    }
    if ((data[0] & 2) != 0)
        manager->SetProxyAddress(peer.GetInternalID());
    Zemra::GameObject* holder = nullptr;
    if ((data[0] & 4) != 0)
    {
        holder = Zemra::CreateGameObjectWithHideFlags("viewed", true, 0, {"Transform", "NetworkView"});
        if (auto* view =
                static_cast<NetworkView*>(holder->QueryComponentByExactClassId(ClassID(NetworkView))))
            view->SetViewID(NetworkViewID::MakeSceneID(data[1]));
    }

    const NetKit::SystemAddress target = manager->GetOwnAddress();
    size_t at = 2;
    while (at < size)
    {
        const size_t length = std::min<size_t>(data[at], size - at - 1);
        const std::vector<uint8_t> packet(data + at + 1, data + at + 1 + length);
        at += 1 + length;
        if (!packet.empty())
            (void)peer.Send(packet.data(), packet.size(), NetKit::kHighPriority, NetKit::kReliableOrdered, 0,
                            target, false);
        manager->PerFrameUpdate();
        Drain(peer);
    }

    if (holder != nullptr)
        Zemra::DestroyObjectHighLevel(holder, true);
    peer.Shutdown(0);
    manager->Disconnect(0, true);
    SetGameManager(ManagerContext_NetworkManager, nullptr);
    DeleteObject(manager);
    return 0;
}
