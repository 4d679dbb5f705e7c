#pragma once
// What the networking keeps while it runs outside its managers: the cloner Network.Instantiate
// uses, the script remote-call names the script bridge has reported and the in-process network
// the managers' peers use when the setting asks for it. One object that the area's first step
// ("network state", at the core level) makes and its clean-up ends, so a second start finds
// nothing of the first (no name, no peer's port).
//
// Threads: the object is made before and ended after every thread that reports names runs; the
// names are read and written under their own mutex (the bridge reports them from any thread).

#include "Runtime/Network/NetworkInstantiate.h"
#include "base/Threads/Mutex.h"
#include "platform/net-kit/LoopbackNetwork.h"
#include "platform/net-kit/Peer.h"

#include <memory>
#include <string>
#include <vector>

struct NetworkState
{
    NetworkInstantiateCloner cloner = nullptr;
    Mutex scriptRPCNamesMutex;
    std::vector<std::string> scriptRPCNames GUARDED_BY(scriptRPCNamesMutex); // in the order heard, each once
    // Made before and ended after every manager's peer on it (the managers end with the object
    // model, above this step).
    NetKit::LoopbackNetwork inProcessNetwork;
};

// Null while the area is not started.
NetworkState* GetNetworkState();
void RegisterNetworkStateStartup();

// The setting that chooses the transport of the managers' peers: "udp" (the default) or
// "in-process" (the running area's in-process network).
constexpr const char* kNetworkTransportKey = "network.transport";
// A peer for a manager, over the transport the setting names. In-process outside a run of the
// area there is no network to join: the error is logged and the peer uses UDP.
std::unique_ptr<NetKit::Peer> NewNetworkPeer();
