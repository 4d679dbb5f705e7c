#include "game/Bridge/BridgeState.h"

#include "base/Utilities/AreaState.h"

namespace
{
// The one pointer to the running bridge's state: set by the start-up step, cleared by its
// clean-up.
BridgeState* s_Bridge = nullptr;
using BridgeStateSteps = AreaStateSteps<BridgeState, s_Bridge>;
} // namespace

BridgeState* GetBridgeState()
{
    return s_Bridge;
}

void RegisterBridgeStateStartup()
{
    BridgeStateSteps::Register(StartupLevel::Scripting, "bridge state");
}
