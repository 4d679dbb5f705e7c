#include "Runtime/Network/NetworkState.h"

#include "base/Utilities/AreaState.h"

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
