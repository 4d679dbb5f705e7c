#include "Runtime/Network/NetworkState.h"

#include "base/Utilities/AreaState.h"
#include "base/Utilities/Log.h"
#include "base/Utilities/Settings.h"

namespace
{
// The one pointer to the running area's state: set by the start-up step, cleared by its clean-up.
NetworkState* gNetworkState = nullptr;
using NetworkStateSteps = AreaStateSteps<NetworkState, gNetworkState>;
} // namespace

NetworkState* GetNetworkState()
{
    return gNetworkState;
}

void RegisterNetworkStateStartup()
{
    NetworkStateSteps::Register(StartupLevel::Core, "network state");
}

std::unique_ptr<NetKit::Peer> NewNetworkPeer()
{
    if (Settings::GetString(kNetworkTransportKey, "udp") == "in-process")
    {
        if (gNetworkState != nullptr)
            return std::make_unique<NetKit::Peer>(gNetworkState->inProcessNetwork);
        ErrorString("Network peer: the in-process network exists only while the networking runs; using UDP");
    }
    return std::make_unique<NetKit::Peer>();
}
